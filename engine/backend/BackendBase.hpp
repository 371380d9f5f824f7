#pragma once
// What every back end shares: the queue of injected events, the mapping of raw events into
// screen space, the camera and the screen layout before drawing. A back end adds its platform's
// events (CollectPlatformEvents), applies resizes (ApplyResize) and draws (Draw).

#include "engine/backend/Backend.hpp"
#include "engine/backend/InputMapper.hpp"

#include <cstdint>
#include <vector>

namespace engine {

// The options with a bad screen size or reference resolution replaced by the defaults (logged).
BackendOptions CheckedOptions(BackendOptions options);

class BackendBase : public IBackend {
public:
    BackendPoll PollInput(InputFrame& input) final;
    void Render(std::span<ViewTree* const> trees) final;
    void InjectEvent(const RawEvent& event) final { injected_.push_back(event); }
    void SetCamera(const Camera2D* camera) final { camera_ = camera; }
    Vector2 ScreenSize() const final;

    const BackendOptions& Options() const { return options_; }
    // Frames rendered so far.
    std::uint64_t FramesRendered() const { return framesRendered_; }

protected:
    explicit BackendBase(BackendOptions options);

    // Appends the platform's events since the last poll, in order.
    virtual void CollectPlatformEvents(std::vector<RawEvent>& /*events*/) {}
    // The window now measures `windowSize` units; returns the drawable size in pixels then, or
    // {0, 0} to refuse the resize (the sizes stay as they were).
    virtual Vector2Int ApplyResize(Vector2Int windowSize) = 0;
    // Draws the frame; the canvases and layouts are already in place.
    virtual void Draw(std::span<ViewTree* const> trees) = 0;
    // False once shut down: polls and renders do nothing.
    virtual bool IsRunning() const = 0;

    const Camera2D* Camera() const { return camera_; }
    InputMapper& Mapper() { return mapper_; }

private:
    BackendOptions options_;
    InputMapper mapper_;
    const Camera2D* camera_ = nullptr;
    std::vector<RawEvent> injected_;
    std::vector<RawEvent> events_;  // reused by each poll
    std::uint64_t framesRendered_ = 0;
};

}  // namespace engine
