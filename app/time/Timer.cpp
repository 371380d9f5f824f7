#include "app/time/Timer.hpp"

#include <utility>

namespace Timers {

Timer::Timer(std::weak_ptr<ITimerService> timerService) : timerService_(std::move(timerService)) {}

Timer::~Timer() {
    if (started_) Unregister();
}

void Timer::Register() {
    if (auto service = timerService_.lock()) service->RegisterTimer(this);
}

void Timer::Unregister() {
    if (auto service = timerService_.lock()) service->UnregisterTimer(this);
}

void Timer::Start(Core::TimeSpan duration, Core::TimeSpan tickInterval) {
    duration_ = duration;
    timeLeft_ = duration;
    tickIntervalTicks_ = tickInterval.count() < 0 ? 0 : tickInterval.count();
    lastInternalTicksCount_ = 0;
    started_ = true;
    Register();
    tickEvent_.Raise();
}

void Timer::Stop() {
    if (!started_) return;
    started_ = false;
    Unregister();
}

void Timer::Update(Core::TimeSpan delta) {
    if (!started_) return;
    // A handler may drop the last owner of this timer; keep it alive until Update returns.
    const std::shared_ptr<Timer> keepAlive = weak_from_this().lock();

    // A timer already at zero (or below) completes whatever the delta; otherwise the delta is
    // taken off, and a negative one lengthens the countdown.
    if (timeLeft_ > Core::TimeSpan::zero()) timeLeft_ = Core::SaturatingSubtract(timeLeft_, delta);
    if (timeLeft_ > Core::TimeSpan::zero()) {
        HandleTick();
        return;
    }
    started_ = false;
    timeLeft_ = Core::TimeSpan::zero();
    Unregister();
    completeEvent_.Raise(*this);
    tickEvent_.Raise();
}

void Timer::HandleTick() {
    if (tickIntervalTicks_ == 0) {
        tickEvent_.Raise();
        return;
    }
    const std::int64_t elapsed = Core::SaturatingSubtract(duration_, timeLeft_).count();
    const std::int64_t count = elapsed / tickIntervalTicks_;  // truncated toward zero
    if (count != lastInternalTicksCount_) {
        lastInternalTicksCount_ = count;
        tickEvent_.Raise();
    }
}

}  // namespace Timers
