#pragma once
// Relays the application's per-frame, focus and pause callbacks as plain events, for services
// that are not view components. One broadcaster serves the whole run.

#include "engine/core/Event.hpp"
#include "engine/core/FrameLoop.hpp"

namespace Core {

class IMonoEvents {
public:
    virtual ~IMonoEvents() = default;
    // true when the application gains focus, false when it loses it
    virtual engine::Event<bool>& ApplicationFocusEvent() = 0;
    // true when the application is paused, false when it resumes
    virtual engine::Event<bool>& ApplicationPauseEvent() = 0;
    // once per frame
    virtual engine::Event<>& UpdateEvent() = 0;
};

class MonoEventsBroadcaster final : public IMonoEvents {
public:
    explicit MonoEventsBroadcaster(engine::FrameLoop& loop);
    ~MonoEventsBroadcaster() override;
    MonoEventsBroadcaster(const MonoEventsBroadcaster&) = delete;
    MonoEventsBroadcaster& operator=(const MonoEventsBroadcaster&) = delete;

    engine::Event<bool>& ApplicationFocusEvent() override { return focus_; }
    engine::Event<bool>& ApplicationPauseEvent() override { return pause_; }
    engine::Event<>& UpdateEvent() override { return update_; }

private:
    engine::FrameLoop& loop_;
    engine::Event<bool> focus_;
    engine::Event<bool> pause_;
    engine::Event<> update_;
    engine::FrameLoop::ListenerId updateId_ = 0;
    engine::FrameLoop::ListenerId focusId_ = 0;
    engine::FrameLoop::ListenerId pauseId_ = 0;
};

}  // namespace Core
