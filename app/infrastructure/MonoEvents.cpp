/*
 * Registers one listener per callback on the frame loop, and each raises its event when that event
 * has subscribers.
 */
#include "app/infrastructure/MonoEvents.hpp"

namespace Core {

MonoEventsBroadcaster::MonoEventsBroadcaster(engine::FrameLoop& loop) : loop_(loop) {
    // Raised in the update pass, like the engine's own per-frame callback.
    updateId_ = loop_.Add(engine::FramePhase::Update, [this](const engine::FrameTime&) {
        if (!update_.Empty()) update_.Raise();
    });
    focusId_ = loop_.AddFocusListener([this](bool focused) {
        if (!focus_.Empty()) focus_.Raise(focused);
    });
    pauseId_ = loop_.AddPauseListener([this](bool paused) {
        if (!pause_.Empty()) pause_.Raise(paused);
    });
}

// The listeners capture `this`, so they must be gone before the events they raise. The loop has to
// outlive the broadcaster.
MonoEventsBroadcaster::~MonoEventsBroadcaster() {
    loop_.Remove(updateId_);
    loop_.Remove(focusId_);
    loop_.Remove(pauseId_);
}

}  // namespace Core
