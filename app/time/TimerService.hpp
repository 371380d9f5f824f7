#pragma once
// Advances every running timer once per frame (container tick) by the server time that passed
// since the previous frame: one reading of the time provider, one subtraction, and a walk over the
// registered timers from the last registered to the first, each receiving the same delta.
//
// The delta runs from the previous frame's reading, or, for the first timer registered while none
// were, from the moment it registered; so a server-time synchronisation made while no timer ran
// (at login) never reaches the timers started after it.
//
// Handlers run inside that walk and may start, stop, create or destroy timers: a timer removed
// during the walk leaves an empty slot (skipped, cleared after the walk), and one registered
// during the walk is appended behind it and waits for the next frame. So no timer is advanced
// twice in a frame, and none that was removed is touched.

#include "app/time/ITimeProvider.hpp"
#include "app/time/ITimer.hpp"
#include "engine/di/Lifecycle.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace Timers {

class TimerService final : public ITimerService, public engine::di::ITickable {
public:
    explicit TimerService(std::shared_ptr<Core::Services::ITimeProvider> timeProvider);

    void RegisterTimer(ITimer* timer) override;
    void UnregisterTimer(ITimer* timer) override;

    void Tick() override;

    // Registered timers (for diagnostics and tests).
    std::size_t Count() const;

private:
    std::shared_ptr<Core::Services::ITimeProvider> timeProvider_;
    std::vector<ITimer*> trackedTimers_;  // registration order; null: removed during a walk
    Core::DateTime lastTickDateTime_;
    bool visiting_ = false;
    bool hasGaps_ = false;
};

}  // namespace Timers
