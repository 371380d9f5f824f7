#pragma once
// The headless state dump's "telemetry" section: the consent state (stored choices and what the
// analytics may record), the analytics files written with their line counts, and the local
// notifications scheduled now.

#include "engine/di/Container.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace Telemetry {

nlohmann::ordered_json DumpTelemetry(engine::di::Container& project, const std::filesystem::path& dataDir);

}  // namespace Telemetry
