/*
 * Registers the factories that build the request queue and the backend clients. The lambdas
 * capture nothing and take each dependency from the container passed to them. The clients built
 * here share their way to the backend through the queue, which they receive as a plain reference.
 */
#include "backend/ClientApiInstaller.hpp"

#include "app/localdata/GuidGenerator.hpp"
#include "backend/ApiRequestQueue.hpp"
#include "backend/LoginClientApi.hpp"
#include "backend/ReportJournal.hpp"
#include "backend/TitleDataClientApi.hpp"
#include "backend/quests/GoalsClientsInstaller.hpp"
#include "backend/store/ShopClientsInstaller.hpp"
#include "data/profile/UserProfileInstaller.hpp"
#include "engine/signals/SignalBus.hpp"
#include "platform/backend/IBackendClient.hpp"

namespace Installers {

void ClientApiInstaller::InstallBindings(engine::di::Container& container) {
    using engine::di::Container;
    container.BindInterfacesAndSelfTo<::ClientApi::ApiRequestQueue>().FromFactory([](Container& c) {
        // The client base class stores a reference to this queue and does not own it, so the queue
        // must outlive the clients built on it.
        auto queue = std::make_shared<::ClientApi::ApiRequestQueue>(*c.Resolve<platform::backend::IBackendClient>(),
                                                                    *c.Resolve<engine::SignalBus>(),
                                                                    *c.Resolve<Core::Services::IGuidGenerator>());
        // The journal is looked up with TryResolve, unlike the three services above, and is set
        // before the queue leaves the factory, so nobody who resolves the queue sees it before
        // this step.
        queue->SetJournal(c.TryResolve<::ClientApi::ReportJournal>());
        return queue;
    });
    container.BindInterfacesAndSelfTo<::ClientApi::LoginClientApi>().FromFactory([](Container& c) {
        // Takes the backend besides the queue because signing in calls the backend directly: the
        // queue gets its session ticket only from the result of that sign-in.
        return std::make_shared<::ClientApi::LoginClientApi>(*c.Resolve<::ClientApi::ApiRequestQueue>(),
                                                             *c.Resolve<platform::backend::IBackendClient>());
    });
    // The profile's clients: currency, user profile, tutorials, workers, locations, drones, offers.
    BindProfileClients(container);
    BindGoalsClients(container);
    BindShopClients(container);
    // FieldClientApi, QuestsClientApi, DiscoveriesClientApi, FirefliesClientApi, StoreClientApi,
    // AdsClientApi, DailyTasksClientApi,
    container.BindInterfacesAndSelfTo<::ClientApi::TitleDataClientApi, TitleData::ITitleDataClientApi>().FromFactory(
        [](Container& c) {
            return std::make_shared<::ClientApi::TitleDataClientApi>(*c.Resolve<::ClientApi::ApiRequestQueue>());
        });
    // DronesClientApi, OffersClientApi.
}

}  // namespace Installers
