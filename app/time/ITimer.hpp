#pragma once
// Countdown timers advanced by the timer service in server time, and the service they register
// with. A timer is registered exactly while it runs; its owner keeps it, subscribes to its events
// and stops it (or lets it go: a destroyed timer unregisters itself) when the owner goes away.

#include "app/time/DateTime.hpp"
#include "engine/core/Event.hpp"

namespace Timers {

class ITimer {
public:
    virtual ~ITimer() = default;

    // Starts (or restarts) the countdown; `tickInterval` 0 (or negative) ticks on every advance.
    // Raises TickEvent once at the start.
    virtual void Start(Core::TimeSpan duration, Core::TimeSpan tickInterval = Core::TimeSpan::zero()) = 0;
    // Stops without any event; TimeLeft keeps its value.
    virtual void Stop() = 0;

    virtual Core::TimeSpan TimeLeft() const = 0;
    virtual Core::TimeSpan Duration() const = 0;
    virtual bool IsActive() const = 0;

    // At the start, at most once per advance while running (per whole tick interval elapsed, when
    // the timer has one), and once more after completion.
    virtual engine::Event<>& TickEvent() = 0;
    // Once, when the countdown reaches zero, before the final tick.
    virtual engine::Event<ITimer&>& CompleteEvent() = 0;

    // Advances the countdown; called by the timer service only.
    virtual void Update(Core::TimeSpan delta) = 0;
};

class ITimerService {
public:
    virtual ~ITimerService() = default;
    // Null or an already registered timer: nothing happens.
    virtual void RegisterTimer(ITimer* timer) = 0;
    // A timer that is not registered: nothing happens.
    virtual void UnregisterTimer(ITimer* timer) = 0;
};

}  // namespace Timers
