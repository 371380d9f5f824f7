#pragma once
// The shop's backend clients of the backend-client installer, each single over the bound
// ApiRequestQueue: StoreClientApi, AdsClientApi and FirefliesClientApi.

#include "engine/di/Container.hpp"

namespace Installers {

void BindShopClients(engine::di::Container& container);

}  // namespace Installers
