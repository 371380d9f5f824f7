#pragma once
// Makes the game's countdown timers, each bound to the timer service.

#include "app/time/ITimer.hpp"

#include <memory>

namespace Timers {

class TimerFactory {
public:
    explicit TimerFactory(std::shared_ptr<ITimerService> timerService);

    // A new, unstarted timer.
    std::shared_ptr<ITimer> Create() const;

private:
    std::shared_ptr<ITimerService> timerService_;
};

}  // namespace Timers
