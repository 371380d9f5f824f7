/*
 * Registers the player's data models, the services over them and the backend clients with the
 * dependency container. The profile model is an aggregate of references to the separately bound
 * models, so whoever resolves a model directly works on the same state as whoever reaches it
 * through the profile. InstallUserProfile depends on BindProfileClients for the currency client,
 * which the energy model takes at construction. The clients in turn share one request queue,
 * looked up in the container.
 */
#include "data/profile/UserProfileInstaller.hpp"

#include "app/localdata/LocalDataInstaller.hpp"
#include "backend/profile/ProfileClientApis.hpp"
#include "data/economy/EconomyInstaller.hpp"
#include "goals/dailytasks/DailyTaskDataInstaller.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "field/FieldInstaller.hpp"
#include "items/ItemsInstaller.hpp"

namespace Installers {

using engine::di::Container;

void InstallUserProfile(Container& container, std::filesystem::path dataDir) {
    // The factory may name models that are bound only further down, because it resolves them when
    // it runs. UserProfileModel stores plain references and does not own the models, so their
    // bindings must stay single and the container's instances must outlive it. The initializers
    // follow the declaration order of Members; a new reference member needs an entry here too, or
    // the code does not compile.
    container.Bind<Models::UserProfileModel>().FromFactory([](Container& c) {
        return std::make_shared<Models::UserProfileModel>(Models::UserProfileModel::Members{
            *c.Resolve<Models::WalletDataModel>(), *c.Resolve<Models::EnergyDataModel>(),
            *c.Resolve<Models::TutorialDataModel>(), *c.Resolve<Models::LevelDataModel>(),
            *c.Resolve<Models::Workers::WorkersDataModel>(), *c.Resolve<Game::Map::FieldDataModel>(),
            *c.Resolve<Models::ItemsCollectionDataModel>(), *c.Resolve<Models::StoryQuestsProgressDataModel>(),
            *c.Resolve<Models::CharactersQuestsProgressDataModel>(), *c.Resolve<Models::DiscoveriesDataModel>(),
            *c.Resolve<Models::FirefliesDataModel>(), *c.Resolve<Models::LocationsDataModel>(),
            *c.Resolve<Models::LanguageDataModel>(), *c.Resolve<Models::VibrationDataModel>(),
            *c.Resolve<Models::AudioDataModel>(), *c.Resolve<Models::DronesDataModel>(),
            *c.Resolve<Models::OffersDataModel>()});
    });
    // FieldDataModel, WorkersDataModel, ItemsCollectionDataModel and the field services over them
    // (ItemsModelsCollection, FieldDataWriter, FieldDataProvider, FieldSearchHelper,
    // WorkerDataProvider) come as one group from the field.
    BindFieldData(container);
    // Bound under both the interface and the class: the profile model resolves the concrete type,
    // while other users can ask for the interface and get the same instance.
    container.BindInterfacesAndSelfTo<Models::LevelDataModel, Models::ILevelModel>();
    container.BindInterfacesAndSelfTo<Models::WalletDataModel, Models::IWalletModel>();
    // Needs a factory because the constructor takes the currency client, which must be bound
    // before this model is first resolved.
    container.BindInterfacesAndSelfTo<Models::EnergyDataModel, Models::IEnergyModel>().FromFactory([](Container& c) {
        return std::make_shared<Models::EnergyDataModel>(*c.Resolve<ClientApi::ICurrencyClientApi>());
    });
    container.BindInterfacesAndSelfTo<Models::LocationsDataModel, Models::ILocationsDataModel>();
    // Has no separate interface, so it is resolved by its class alone.
    container.Bind<Models::TutorialDataModel>();
    container.BindInterfacesAndSelfTo<Models::StoryQuestsProgressDataModel, Models::IStoryQuestsProgressDataModel>();
    container.BindInterfacesAndSelfTo<Models::CharactersQuestsProgressDataModel,
                                      Models::ICharactersQuestsProgressDataModel>();
    container.Bind<Models::DiscoveriesDataModel>();
    container.Bind<Models::FirefliesDataModel>();
    container.Bind<Models::LanguageDataModel>();
    container.Bind<Models::VibrationDataModel>();
    container.Bind<Models::AudioDataModel>();
    container.Bind<Models::DronesDataModel>();
    container.BindInterfacesAndSelfTo<Models::OffersDataModel, Models::IOffersDataModel>();
    // The path is moved away here, so dataDir must not be read after this call.
    BindLocalDataProvider(container, std::move(dataDir));
    BindDailyTaskData(container);
    // Wallet, energy and progress services over the models above; the worker service joins after
    // them.
    BindEconomyServices(container);
    BindWorkerServices(container);
}

void BindProfileClients(Container& container) {
    // Captures nothing and is copied into each factory below, so the queue is looked up when a
    // client is created, not when this function runs. The clients receive a reference, so the
    // queue has to outlive them.
    auto queue = [](Container& c) -> ClientApi::ApiRequestQueue& { return *c.Resolve<ClientApi::ApiRequestQueue>(); };
    container.Bind<ClientApi::UserProfileClientApi>().FromFactory(
        [queue](Container& c) { return std::make_shared<ClientApi::UserProfileClientApi>(queue(c)); });
    // The interface binding is what the energy model's factory resolves; the wallet's flush also
    // takes its client as ICurrencyClientApi.
    container.BindInterfacesAndSelfTo<ClientApi::CurrencyClientApi, ClientApi::ICurrencyClientApi>().FromFactory(
        [queue](Container& c) { return std::make_shared<ClientApi::CurrencyClientApi>(queue(c)); });
    container.Bind<ClientApi::TutorialClientApi>().FromFactory(
        [queue](Container& c) { return std::make_shared<ClientApi::TutorialClientApi>(queue(c)); });
    container.Bind<ClientApi::LocationsClientApi>().FromFactory(
        [queue](Container& c) { return std::make_shared<ClientApi::LocationsClientApi>(queue(c)); });
    container.Bind<ClientApi::OffersClientApi>().FromFactory(
        [queue](Container& c) { return std::make_shared<ClientApi::OffersClientApi>(queue(c)); });
    container.Bind<ClientApi::WorkerClientApi>().FromFactory(
        [queue](Container& c) { return std::make_shared<ClientApi::WorkerClientApi>(queue(c)); });
    container.Bind<ClientApi::DronesClientApi>().FromFactory(
        [queue](Container& c) { return std::make_shared<ClientApi::DronesClientApi>(queue(c)); });
}

}  // namespace Installers
