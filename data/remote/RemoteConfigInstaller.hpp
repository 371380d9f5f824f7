#pragma once
// The remote settings' bindings (the root container's remote-settings installer), all single and
// made on first request: IRemoteConfigProvider as the local stand-in over `file` (a JSON object of
// remote keys, read again at each fetch), then GameAdsRemoteConfig and RateUsRemoteConfig, each
// constructed over that provider. Nothing in the game requests them yet, so no fetch runs
// unless something does.

#include "engine/di/Container.hpp"

#include <filesystem>

namespace Installers {

void InstallRemoteConfig(engine::di::Container& container, std::filesystem::path file);

}  // namespace Installers
