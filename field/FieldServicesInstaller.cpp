/*
 * Registers the map scene's field services in a container and lists, in order, the ones the scene
 * has to start. Each binding made here is a factory that pulls its collaborators out of the same
 * container when it runs. Resolve is used for what a service has to have and TryResolve for what
 * may be absent; small lambdas then turn an absent one into a null, zero, false or empty answer.
 * Those lambdas read their value at each call, so the services follow later changes of the data.
 * Two thin wrapper classes give the location and field services the common start-up interface
 * through which FieldStartupServices returns them.
 */
#include "field/FieldServicesInstaller.hpp"
#include "features/discoveries/DiscoveriesService.hpp"

#include "app/localdata/GuidGenerator.hpp"
#include "app/scenes/GameScenes.hpp"
#include "app/time/ITimeProvider.hpp"
#include "backend/ApiRequestQueue.hpp"
#include "backend/profile/ProfileClientApis.hpp"
#include "data/profile/DronesDataModel.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/backend/Camera2D.hpp"
#include "features/drones/DroneService.hpp"
#include "field/FieldClientApi.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/FieldDataWriter.hpp"
#include "field/FieldInstaller.hpp"
#include "field/FieldSaveService.hpp"
#include "field/GameStateManager.hpp"
#include "field/CharacterItemsConvertService.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "app/infrastructure/MonoEvents.hpp"
#include "app/loading/LoadingStep.hpp"
#include "app/loading/ProfileSteps.hpp"
#include "backend/profile/ICurrencyClientApi.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "field/FieldService.hpp"
#include "field/ItemsCollectionDataModel.hpp"
#include "field/MapModelConstructor.hpp"
#include "field/MergeCalculationService.hpp"
#include "field/MergeService.hpp"
#include "field/locations/LocationService.hpp"
#include "data/economy/UserProgressService.hpp"
#include "data/economy/WalletService.hpp"
#include "data/profile/DiscoveriesDataModel.hpp"
#include "data/profile/LocationsDataModel.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "items/workers/WorkerDataProvider.hpp"

namespace Installers {

using engine::di::Container;
using namespace Game::Map;

namespace {

class StartupFieldService final : public FieldService, public Core::Scenes::IStartupInitializable {
public:
    using FieldService::FieldService;
    // The qualified name matters: an unqualified Initialize() would call this override again and
    // never return.
    void Initialize() override { FieldService::Initialize(); }
};

// The same adapter for the location service. The inherited constructors let the factory build it
// from the plain service's own Services bundle.
class StartupLocationService final : public Locations::LocationService, public Core::Scenes::IStartupInitializable {
public:
    using LocationService::LocationService;
    void Initialize() override { LocationService::Initialize(); }
};

}  // namespace

void BindMapSceneFieldServices(Container& container) {
    // Brings in the construction and merge services that the field service's factory resolves
    // further down.
    BindMapFieldServices(container);
    container.BindInterfacesAndSelfTo<Game::Drones::DroneService, Game::Drones::IDroneService>().FromFactory(
        [](Container& c) {
            // The drone service gets a function for the camera position, not a position, so it
            // reads where the camera is at the moment of the call. The camera itself is looked up
            // once, when this factory runs; if none is bound then, every call yields a default
            // vector.
            return std::make_shared<Game::Drones::DroneService>(
                *c.Resolve<Models::DronesDataModel>(), *c.Resolve<ClientApi::DronesClientApi>(),
                *c.Resolve<IFieldConfiguration>(), *c.Resolve<engine::SignalBus>(), [camera = c.TryResolve<engine::Camera2D>()] {
                    return camera ? camera->Position() : engine::Vector2{};
                });
        });
    container
        .BindInterfacesAndSelfTo<StartupLocationService, Locations::ILocationService, Locations::ILocationDataProvider>()
        .FromFactory([](Container& c) {
            // These three may be unbound. They are held as shared pointers and captured by value,
            // which keeps them alive as long as the location service holds the lambdas.
            std::shared_ptr<TitleData::TitleDataProvider> titleData = c.TryResolve<TitleData::TitleDataProvider>();
            std::shared_ptr<Services::Progression::IUserProgressionService> progress =
                c.TryResolve<Services::Progression::IUserProgressionService>();
            std::shared_ptr<Models::DiscoveriesDataModel> discoveries = c.TryResolve<Models::DiscoveriesDataModel>();
            // The bundle is filled by position, so the order here has to follow the struct's
            // declaration. The locations client goes in as a raw pointer that is null when unbound
            // and owns nothing. Without a progress service the level reads as 0, and without a
            // discoveries model no id counts as discovered.
            Locations::LocationService::Services services{
                *c.Resolve<engine::SignalBus>(),
                *c.Resolve<FieldDataModel>(),
                *c.Resolve<IItemsModelsCollection>(),
                *c.Resolve<Models::LocationsDataModel>(),
                *c.Resolve<Services::Wallet::IWalletService>(),
                c.TryResolve<ClientApi::LocationsClientApi>().get(),
                [titleData]() -> std::shared_ptr<const ConfigsData::LocationsConfig> {
                    // Asked anew on each call, so a config that arrives or is replaced after the
                    // service was built is still seen.
                    return titleData ? titleData->GetLocationsConfig() : nullptr;
                },
                [progress] { return progress ? progress->Level() : 0; },
                [discoveries](const std::string& id) { return discoveries && discoveries->GetInfo(id) != nullptr; }};
            return std::make_shared<StartupLocationService>(std::move(services));
        })
        .NonLazy();
    // The wrapper type has to be the one bound here: FieldStartupServices looks the service up as
    // StartupFieldService, and with a plain FieldService it would find nothing and silently leave
    // the field out of the start-up list.
    container.BindInterfacesAndSelfTo<StartupFieldService, IFieldService>()
        .FromFactory([](Container& c) {
        // Filled by position as well, in the order of FieldService::Services. Its members are
        // references and, for the last two, raw pointers, so the bundle keeps nothing alive: the
        // bound objects have to outlive the field service.
        FieldService::Services services{*c.Resolve<engine::SignalBus>(),
                                        *c.Resolve<FieldDataModel>(),
                                        *c.Resolve<IFieldDataProvider>(),
                                        *c.Resolve<IFieldDataWriter>(),
                                        *c.Resolve<IItemsModelsCollection>(),
                                        *c.Resolve<MapModelConstructor>(),
                                        *c.Resolve<Merge::IMergeService>(),
                                        *c.Resolve<Merge::IMergeCalculationService>(),
                                        *c.Resolve<Game::Workers::IWorkerDataProvider>(),
                                        *c.Resolve<IFieldConfiguration>(),
                                        c.Resolve<Core::Services::ITimeProvider>().get(),
                                        c.Resolve<Game::Drones::IDroneService>().get()};
        // The map's views report their items once they are linked (MapViewInstaller); until then
        // the load ends with the last model.
        return std::make_shared<StartupFieldService>(services, false);
        })
        .NonLazy();
    container.Bind<ClientApi::FieldClientApi>().FromFactory(
        [](Container& c) { return std::make_shared<ClientApi::FieldClientApi>(*c.Resolve<ClientApi::ApiRequestQueue>()); });
    container.BindInterfacesAndSelfTo<FieldSaveService>().FromFactory([](Container& c) {
        // The grid and the item collection are captured as shared pointers and converted only when
        // the save service calls the function, so a save describes the field as it is then and not
        // as it was at binding.
        std::shared_ptr<FieldDataModel> grid = c.Resolve<FieldDataModel>();
        std::shared_ptr<Models::IItemsCollectionDataModel> items = c.Resolve<Models::IItemsCollectionDataModel>();
        std::shared_ptr<engine::FrameLoop> loop = c.Resolve<engine::FrameLoop>();
        return std::make_shared<FieldSaveService>(
            *c.Resolve<ClientApi::FieldClientApi>(), *c.Resolve<engine::SignalBus>(), *c.Resolve<Models::TutorialDataModel>(),
            [grid, items] { return FieldExtensions::Convert(*grid, *items); },
            [loop] { return loop->Time().unscaledDeltaTime; });
    });
    container.BindInterfacesAndSelfTo<CharacterItemsConvertService, ICharacterItemsConverterService>().FromFactory(
        [](Container& c) {
            std::shared_ptr<TitleData::TitleDataProvider> titleData = c.TryResolve<TitleData::TitleDataProvider>();
            // May be null. The lambda below gives an empty string both when there is no progress
            // model and when the model has no active character, so the converter can't tell the
            // two apart.
            std::shared_ptr<const Models::ICharactersQuestsProgressDataModel> progress = CharactersProgressOf(c);
            return std::make_shared<CharacterItemsConvertService>(
                *c.Resolve<IItemsModelsCollection>(), *c.Resolve<IFieldDataProvider>(), *c.Resolve<IFieldConfiguration>(),
                *c.Resolve<engine::SignalBus>(),
                [progress] { return progress ? progress->ActiveCharacterProgressionId().value_or(std::string{}) : std::string{}; },
                [titleData]() -> std::shared_ptr<const ConfigsData::CharactersConfig> {
                    return titleData ? titleData->GetCharactersConfig() : nullptr;
                });
        });
    container.BindInterfacesAndSelfTo<GameStateManager>().FromFactory([](Container& c) {
        std::shared_ptr<engine::FrameLoop> loop = c.Resolve<engine::FrameLoop>();
        std::shared_ptr<TitleData::TitleDataProvider> titleData = c.TryResolve<TitleData::TitleDataProvider>();
        // The refresh's steps, made anew for each refresh over the project's services.
        Container* project = &c;
        // Nothing inside is resolved until a refresh is asked for; creating the manager therefore
        // doesn't require the profile and currency clients yet.
        auto steps = [project]() {
            Core::Loading::ProfileRequestStep::Services services{
                *project->Resolve<ClientApi::ApiRequestQueue>(),      *project->Resolve<ClientApi::UserProfileClientApi>(),
                *project->Resolve<Models::UserProfileModel>(),        *project->Resolve<ConfigsData::ConfigurationProvider>(),
                *project->Resolve<TitleData::TitleDataProvider>(),    *project->Resolve<Core::Services::ITimeProvider>(),
                *project->Resolve<engine::SignalBus>()};
            std::vector<std::shared_ptr<Core::Loading::ILoadingStep>> list;
            list.push_back(std::make_shared<Core::Loading::EmptyStep>(0.8f));
            list.push_back(std::make_shared<Core::Loading::RefreshUserProfileStep>(
                services, *project->Resolve<ClientApi::ICurrencyClientApi>(), 0.95f));
            return list;
        };
        return std::make_shared<GameStateManager>(
            *c.Resolve<Core::IMonoEvents>(), *c.Resolve<engine::SignalBus>(), *c.Resolve<FieldSaveService>(),
            [titleData] {
                // Read at each use. A missing title data service and a config that is not there
                // both fall back to the default value of a fresh AppConfig, so the manager gets a
                // delay in either case.
                const auto config = titleData ? titleData->GetAppConfig() : nullptr;
                return config ? config->DelayBeforeRefreshOnRefocus : ConfigsData::AppConfig{}.DelayBeforeRefreshOnRefocus;
            },
            [loop] { return loop->Clock().UtcSeconds(); }, std::move(steps));
    });
}

// Returns bare pointers: the local shared pointers end with each line, so the list is valid only
// while the container keeps the services. Unbound services are skipped without an error; with no
// discoveries service, for example, the list is the location service, then the field service.
std::vector<Core::Scenes::IStartupInitializable*> FieldStartupServices(Container& container) {
    std::vector<Core::Scenes::IStartupInitializable*> services;
    if (auto locations = container.TryResolve<StartupLocationService>()) services.push_back(locations.get());
    // Subscribed before the field places its saved items, which it announces as new ones.
    if (auto discoveries = container.TryResolve<Services::Discoveries::DiscoveriesService>()) services.push_back(discoveries.get());
    // Stays last, since starting the field earlier would let its item announcements pass before
    // the discoveries service listens.
    if (auto field = container.TryResolve<StartupFieldService>()) services.push_back(field.get());
    return services;
}

}  // namespace Installers
