#pragma once
// The back end without a window: a complete implementation of IBackend that draws nothing.
// The screen has the options' size (and follows injected resizes); input comes only from
// injected events; each render still lays the canvases out and builds the draw list, so input
// routing and layouts behave as with a window. Capturing a frame is refused with a log line.

#include "engine/backend/BackendBase.hpp"

#include <cstddef>

namespace engine {

class HeadlessBackend final : public BackendBase {
public:
    explicit HeadlessBackend(BackendOptions options = {});

    BackendKind Kind() const override { return BackendKind::Headless; }
    bool CaptureFrame(const std::filesystem::path& path) override;
    void Shutdown() override { running_ = false; }

    // Draw commands the last render produced, counted only when asked for: building the list
    // every frame would cost the headless game allocations it never uses.
    void SetCountCommands(bool count) { countCommands_ = count; }
    std::size_t LastCommandCount() const { return lastCommands_; }

protected:
    Vector2Int ApplyResize(Vector2Int windowSize) override { return windowSize; }
    void Draw(std::span<ViewTree* const> trees) override;
    bool IsRunning() const override { return running_; }

private:
    bool running_ = true;
    std::size_t lastCommands_ = 0;
    bool countCommands_ = false;
};

}  // namespace engine
