/*
 * Creates timers holding only a weak link to the shared service, with which Start later registers
 * them.
 */
#include "app/time/TimerFactory.hpp"

#include "app/time/Timer.hpp"

#include <utility>

namespace Timers {

TimerFactory::TimerFactory(std::shared_ptr<ITimerService> timerService) : timerService_(std::move(timerService)) {}

std::shared_ptr<ITimer> TimerFactory::Create() const {
    return std::make_shared<Timer>(timerService_);
}

}  // namespace Timers
