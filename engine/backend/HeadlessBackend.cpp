/*
 * Adds to the shared poll and render steps only a refusal to capture and an optional count of draw
 * commands.
 */
#include "engine/backend/HeadlessBackend.hpp"

#include "engine/core/Log.hpp"
#include "engine/view/DrawList.hpp"

namespace engine {

HeadlessBackend::HeadlessBackend(BackendOptions options) : BackendBase(std::move(options)) {}

bool HeadlessBackend::CaptureFrame(const std::filesystem::path& path) {
    log::Error("Backend: the headless back end draws nothing; no frame to write to {}", path.string());
    return false;
}

void HeadlessBackend::Draw(std::span<ViewTree* const> trees) {
    // While counting is off, the last count stays as it was.
    if (countCommands_) lastCommands_ = BuildDrawList(trees).size();
}

}  // namespace engine
