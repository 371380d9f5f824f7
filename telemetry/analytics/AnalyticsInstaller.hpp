#pragma once
// Binds the analytics of the whole run: the consent filter, the analytics model, the SDK
// stand-ins writing JSON Lines under "<data>/Analytics", the destinations in their fixed order,
// the common parameters, the fan-out service and the handler that turns signals into events.
// The debug destination is bound only in development builds.

#include "engine/di/Container.hpp"

#include <filesystem>

namespace Installers {

void InstallAnalytics(engine::di::Container& container, const std::filesystem::path& dataDir);

}  // namespace Installers
