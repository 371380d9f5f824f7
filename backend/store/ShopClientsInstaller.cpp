/*
 * Registers one factory per shop client, and each factory looks up the request queue when it runs,
 * not when it is bound. The queue therefore has to be resolvable by the time a client is built.
 */
#include "backend/store/ShopClientsInstaller.hpp"

#include "backend/ads/AdsClientApi.hpp"
#include "backend/ads/FirefliesClientApi.hpp"
#include "backend/store/StoreClientApi.hpp"

namespace Installers {

using engine::di::Container;

void BindShopClients(Container& container) {
    // The clients receive a plain reference and no share in ownership, so the queue must outlive
    // them.
    auto queue = [](Container& c) -> ClientApi::ApiRequestQueue& { return *c.Resolve<ClientApi::ApiRequestQueue>(); };
    container.Bind<ClientApi::StoreClientApi>().FromFactory(
        [queue](Container& c) { return std::make_shared<ClientApi::StoreClientApi>(queue(c)); });
    container.Bind<ClientApi::AdsClientApi>().FromFactory(
        [queue](Container& c) { return std::make_shared<ClientApi::AdsClientApi>(queue(c)); });
    container.Bind<ClientApi::FirefliesClientApi>().FromFactory(
        [queue](Container& c) { return std::make_shared<ClientApi::FirefliesClientApi>(queue(c)); });
}

}  // namespace Installers
