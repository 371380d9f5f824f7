/*
 * Registers container factories for the quests, daily-tasks and discoveries clients. Each factory
 * gets the request queue from the container passed to it; the discoveries client also receives a
 * clock and is hooked to the frame loop's focus changes.
 */
#include "backend/quests/GoalsClientsInstaller.hpp"

#include "backend/dailytasks/DailyTasksClientApi.hpp"
#include "backend/discoveries/DiscoveriesClientApi.hpp"
#include "backend/quests/QuestsClientApi.hpp"
#include "engine/core/FrameLoop.hpp"

namespace Installers {

using engine::di::Container;

void BindGoalsClients(Container& container) {
    // Captures nothing and is copied into each factory, so the factories hold no reference to this
    // function's locals.
    auto queue = [](Container& c) -> ClientApi::ApiRequestQueue& { return *c.Resolve<ClientApi::ApiRequestQueue>(); };
    container.Bind<ClientApi::QuestsClientApi>().FromFactory(
        [queue](Container& c) { return std::make_shared<ClientApi::QuestsClientApi>(queue(c)); });
    container.Bind<ClientApi::DailyTasksClientApi>().FromFactory(
        [queue](Container& c) { return std::make_shared<ClientApi::DailyTasksClientApi>(queue(c)); });
    container.BindInterfacesAndSelfTo<ClientApi::DiscoveriesClientApi, ClientApi::IDiscoveriesClientApi>().FromFactory(
        [queue](Container& c) {
            // The clock keeps this raw pointer, so the frame loop must outlive the client's use of
            // it.
            engine::FrameLoop* loop = c.Resolve<engine::FrameLoop>().get();
            auto client = std::make_shared<ClientApi::DiscoveriesClientApi>(queue(c),
                                                                            [loop] { return loop->Time().unscaledTime; });
            // A focus loss (and a quit, which begins with one) sends the waiting batches at once.
            loop->AddFocusListener([weak = std::weak_ptr<ClientApi::DiscoveriesClientApi>(client)](bool focused) {
                // The weak pointer keeps the listener from prolonging the client's life; gaining
                // focus does nothing.
                if (auto living = weak.lock(); living && !focused) living->FlushNow();
            });
            return client;
        });
}

}  // namespace Installers
