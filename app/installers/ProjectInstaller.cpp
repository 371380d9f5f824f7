/*
 * Fills the project-wide container: the engine's objects go in first as ready instances, then the
 * root services, then the feature installers. Most services are registered as factories that look
 * up their dependencies when they run, so a factory may name a type that is bound further down.
 * Many services keep plain references to what they were given, so the container must keep those
 * dependencies alive for as long as their users.
 */
#include "app/installers/ProjectInstaller.hpp"

#include "app/audio/AudioInstaller.hpp"
#include "app/audio/GameSoundsInstaller.hpp"
#include "app/graphics/GraphicsInstaller.hpp"
#include "data/economy/NewLevelWindowModel.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "app/infrastructure/ExitButtonHandler.hpp"
#include "app/infrastructure/GameStateProvider.hpp"
#include "app/infrastructure/MonoEvents.hpp"
#include "app/infrastructure/QualityController.hpp"
#include "app/assets/AssetConfigSource.hpp"
#include "app/assets/AssetLoadService.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "app/installers/SignalInstaller.hpp"
#include "app/network/NetworkStatus.hpp"
#include "backend/ClientApiInstaller.hpp"
#include "backend/ReportJournal.hpp"
#include "field/FieldInstaller.hpp"
#include "goals/GoalsInstaller.hpp"
#include "guidance/hard_tutorials/TutorialStepIds.hpp"
#include "app/handlers/HandlersInstaller.hpp"
#include "data/profile/UserProfileInstaller.hpp"
#include "platform/backend/IBackendClient.hpp"
#include "app/prefabs/PrefabLoaderService.hpp"
#include "shop/store/StoreDataInstaller.hpp"
#include "telemetry/analytics/AnalyticsInstaller.hpp"
#include "shop/ads/AdsInstaller.hpp"
#include "ui/fpscounter/FPSCounter.hpp"
#include "telemetry/notifications/NotificationsInstaller.hpp"
#include "engine/assets/AssetLoader.hpp"
#include "app/localdata/LocalDataInstaller.hpp"
#include "app/localization/LocalizationInstaller.hpp"
#include "data/profile/DeviceSettingsModels.hpp"
#include "app/scenes/SceneLoader.hpp"
#include "app/time/TimeInstaller.hpp"
#include "data/remote/RemoteConfigInstaller.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/input/InputState.hpp"
#include "engine/backend/Backend.hpp"
#include "engine/backend/Camera2D.hpp"
#include "engine/input/InputRouter.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "ui/windows/quests/QuestWindows.hpp"

namespace Installers {

// The application owns the engine objects; the container only hands them out.
using engine::di::Unowned;

// Unowned pointers do not prolong a lifetime, so the application has to keep these objects until
// the container and its services are gone.
void ProjectInstaller::BindEngine(engine::di::Container& container) {
    container.Bind<engine::FrameLoop>().FromInstance(Unowned(engine_.Loop));
    container.Bind<engine::Scheduler>().FromInstance(Unowned(engine_.Scheduler));
    container.Bind<engine::TweenManager>().FromInstance(Unowned(engine_.Tweens));
    container.Bind<engine::InputState>().FromInstance(Unowned(engine_.Input));
    container.Bind<engine::SceneManager>().FromInstance(Unowned(engine_.Scenes));
    container.Bind<engine::IPreferences>().FromInstance(Unowned(engine_.Preferences));
    container.Bind<engine::AssetLoader>().FromInstance(Unowned(engine_.Assets));
    container.Bind<engine::TemplateRegistry>().FromInstance(Unowned(engine_.Templates));
    container.Bind<platform::backend::IBackendClient>().FromInstance(Unowned(engine_.Backend));
    // The camera, router, view and audio device may be missing. The binding is then left out, so
    // that no null pointer is handed out under these types.
    if (engine_.Camera) container.Bind<engine::Camera2D>().FromInstance(Unowned(engine_.Camera));
    if (engine_.Router) container.Bind<engine::InputRouter>().FromInstance(Unowned(engine_.Router));
    if (engine_.View) container.Bind<engine::IBackend>().FromInstance(Unowned(engine_.View));
    // Passed directly and not through Unowned, so the pointer's own ownership applies.
    if (engine_.Audio) container.Bind<engine::audio::IAudioDevice>().FromInstance(engine_.Audio);
    engine::device::BindDeviceServices(container, engine_.Device);
}

void ProjectInstaller::InstallBindings(engine::di::Container& container) {
    // Comes first because the factories and installers below look up these engine objects.
    BindEngine(container);

    using engine::di::Container;
    // Root services, in their order. Those of later features join here in their places.
    container.Bind<Core::Scenes::SceneLoader>().FromFactory([](Container& c) {
        return std::make_shared<Core::Scenes::SceneLoader>(*c.Resolve<engine::SceneManager>());
    });
    // Users ask for the interface, and the single instance serves them all, so their subscriptions
    // end up on the same events. Its factory needs just the frame loop, which is already bound, so
    // creating it early does not depend on later bindings.
    container.Bind<Core::IMonoEvents>()
        .To<Core::MonoEventsBroadcaster>()
        .FromFactory([](Container& c) {
            return std::make_shared<Core::MonoEventsBroadcaster>(*c.Resolve<engine::FrameLoop>());
        })
        .AsSingle()
        .NonLazy();
    // Bound through its interfaces, since its work is done by Initialize and no caller needs the
    // concrete type to set the frame rate at start.
    container.BindInterfacesTo<Core::QualityController>()
        .FromFactory([](Container& c) {
            return std::make_shared<Core::QualityController>(*c.Resolve<engine::FrameLoop>());
        })
        .AsSingle()
        .NonLazy();
    container.Bind<Services::AssetLoad::AssetLoadService>().FromFactory([](Container& c) {
        return std::make_shared<Services::AssetLoad::AssetLoadService>(*c.Resolve<engine::AssetLoader>());
    });
    BindGuidGenerator(container);
    // The view-template factory has no receiver yet.
    container.BindInterfacesAndSelfTo<Core::ExitButtonHandler>().FromFactory([](Container& c) {
        // The signal bus is bound further down, by SignalInstaller, so this factory must not run
        // before that step.
        return std::make_shared<Core::ExitButtonHandler>(
            *c.Resolve<engine::SignalBus>(), *c.Resolve<engine::InputState>(), *c.Resolve<engine::FrameLoop>());
    });
    container.BindInterfacesAndSelfTo<Core::Services::NetworkStatus>().FromFactory([](Container& c) {
        // Kept as a shared pointer because the time callback below outlives this factory call and
        // captures its own copy.
        auto loop = c.Resolve<engine::FrameLoop>();
        return std::make_shared<Core::Services::NetworkStatus>(
            Core::Services::NetworkStatus::BackendProbe(*c.Resolve<platform::backend::IBackendClient>()),
            // The configured probe interval joins with the configuration; until then the default.
            [] { return std::optional<int>{}; }, [loop] { return loop->Time().unscaledTime; });
    });
    container.BindInterfacesAndSelfTo<Core::GameStateProvider>().FromFactory([](Container& c) {
        // Needs the later-bound signal bus too. The provider stores a reference to it, so the bus
        // has to live at least as long.
        return std::make_shared<Core::GameStateProvider>(*c.Resolve<engine::SignalBus>());
    });

    // This step also binds the signal bus that factories above depend on, so the container is not
    // ready for use until it returns.
    BindInstallers(container);
}

// Expects the engine objects to be bound already. Features that keep files on the device get the
// application's data folder from here, so they do not choose a location themselves.
void ProjectInstaller::BindInstallers(engine::di::Container& container) {
    // Sub-installers, in their order; each later feature adds its own in its place:
    // JSON converters,
    // data providers (the discoveries' provider comes with the discoveries),
    container.BindInterfacesAndSelfTo<TitleData::TitleDataProvider>().FromFactory([](engine::di::Container& c) {
        // The configuration factory below resolves this provider as well and connects the two.
        return std::make_shared<TitleData::TitleDataProvider>(*c.Resolve<TitleData::ITitleDataClientApi>());
    });
    // The reports that must reach the backend once, kept on the device until answered.
    container.Bind<::ClientApi::ReportJournal>().FromFactory([dataDir = engine_.DataDir](engine::di::Container&) {
        // The test for an empty folder matters: joining the file name to an empty path would give
        // the relative path "held-reports.json", a file in the working directory. The folder is
        // copied into the lambda, so the factory does not need this installer when it runs.
        return std::make_shared<::ClientApi::ReportJournal>(dataDir.empty() ? std::filesystem::path()
                                                                             : dataDir / "held-reports.json");
    });
    container.Install(ClientApiInstaller{});
    BindHandlers(container);
    // Makes the bus available. Factories registered before this line may resolve it, provided they
    // run after it.
    container.Install(SignalInstaller{});
    container.Install(AtlasProviderInstaller{});
    container.Bind<ConfigsData::IConfigSource>().To<Services::AssetLoad::AssetConfigSource>().FromFactory(
        [](engine::di::Container& c) {
            // Reads through the same asset service that the prefab loader below uses.
            return std::make_shared<Services::AssetLoad::AssetConfigSource>(
                *c.Resolve<Services::AssetLoad::AssetLoadService>());
        });
    container.Bind<ConfigsData::ConfigurationProvider>().FromFactory([dataDir = engine_.DataDir](engine::di::Container& c) {
        // The title data is resolved first because the two providers are linked in both
        // directions: the configurations get a plain pointer to it, and it gets a callback into
        // them. The plain pointer does not keep the title data alive.
        const auto titleData = c.Resolve<TitleData::TitleDataProvider>();
        auto configs = std::make_shared<ConfigsData::ConfigurationProvider>(*c.Resolve<ConfigsData::IConfigSource>(),
                                                                            dataDir, titleData.get());
        // The title data's members that are the documents these configurations were read from
        // (the embedded backend's, in this process) are taken as read, not read a second time.
        titleData->UseKnownConfigs([weak = std::weak_ptr<ConfigsData::ConfigurationProvider>(configs)](
                                       const nlohmann::json& doc) -> std::shared_ptr<ConfigsData::BaseConfig> {
            // The callback holds the configurations weakly, so the title data does not prolong
            // their life. Once they are destroyed the lock gives null, and the callback answers
            // that it knows no such config instead of using a dead object.
            const auto held = weak.lock();
            return held ? held->ConfigReadFrom(doc) : nullptr;
        });
        // The callback is handed over while this factory runs, so title data read before the
        // configurations are first made does not get it from here.
        return configs;
    });
    InstallTime(container);
    InstallRemoteConfig(container, engine_.DataDir / "remote-config.json");
    InstallFPSCounter(container, engine_.DevelopmentBuild);
    // analytics,
    InstallAnalytics(container, engine_.DataDir);
    // user profile (the field's design view first, which its models read).
    BindFieldConfiguration(container);
    InstallUserProfile(container, engine_.DataDir);
    // The tutorial lookup is passed in as a function from a step id to its owner, so the shared
    // requirements code receives it without naming the tutorial code itself.
    BindSharedRequirementsFactory(container, [](const std::string& id) { return ::Tutorial::HardTutorial::StepOwner(id); });
    container.Install(GraphicsLoadingServiceInstaller{});
    container.Install(TextSpriteAssetServiceInstaller{});
    container.Bind<Services::PrefabLoader::IPrefabLoaderService>()
        .To<Services::PrefabLoader::PrefabLoaderService>()
        .FromFactory([](engine::di::Container& c) {
            // Captured by value in the loading function, so the asset service stays alive as long
            // as the loader keeps that function.
            auto assets = c.Resolve<Services::AssetLoad::AssetLoadService>();
            return std::make_shared<Services::PrefabLoader::PrefabLoaderService>([assets](std::string address) {
                // The function owns its copy of the address, so it can be moved on without another
                // copy.
                return assets->template LoadAsset<const engine::ViewTemplate>(std::move(address));
            });
        });
    // The language chosen is kept in the player's language model; the save handler writes it.
    InstallLocalization(container, [](engine::di::Container& c) {
        // Resolved when the outer function is called, not during installation. The inner function
        // then needs no container: its shared pointer keeps the model alive, and each call changes
        // just the model in memory.
        std::shared_ptr<Models::LanguageDataModel> language = c.Resolve<Models::LanguageDataModel>();
        return [language](const std::string& code) { language->CurrentLanguage = code; };
    });
    // notifications,
    InstallNotifications(container, engine_.DataDir, engine_.Assets ? engine_.Assets->Root() : std::filesystem::path(),
                         engine_.DesktopNotifications);
    InstallAudio(container);
    // The list holds type identities, so no window is created here. Applying typeid to a presenter
    // class requires its full definition, which is why the quest windows header is included.
    InstallGameSounds(container, {Services::Progression::NewLevelWindowType(),
                                  typeid(UI::Windows::Quests::QuestCompleteWindowPresenter),
                                  typeid(UI::Windows::Quests::NewCharacterWindowPresenter)});
    // ads,
    InstallAds(container);
    BindStoreData(container);
}

// The order matters: the signals are declared while the bus is still local, so no service can
// obtain a bus that lacks them.
void SignalInstaller::InstallBindings(engine::di::Container& container) {
    auto bus = std::make_shared<engine::SignalBus>();
    DeclareSignals(*bus);
    // The pointer is moved, which leaves the container holding the bus. Services such as
    // GameStateProvider store plain references to it, so they must be gone before the container
    // releases it.
    container.Bind<engine::SignalBus>().FromInstance(std::move(bus));
}

}  // namespace Installers
