#include "app/time/TimerService.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <utility>

namespace Timers {

TimerService::TimerService(std::shared_ptr<Core::Services::ITimeProvider> timeProvider)
    : timeProvider_(std::move(timeProvider)) {
    trackedTimers_.reserve(32);
    lastTickDateTime_ = timeProvider_ ? timeProvider_->CurrentTime() : Core::DateTime::MinValue();
}

void TimerService::RegisterTimer(ITimer* timer) {
    if (!timer) return;
    if (std::find(trackedTimers_.begin(), trackedTimers_.end(), timer) != trackedTimers_.end()) return;
    // The first timer of an empty list measures from now: a server-time synchronisation made
    // since the last tick (a login in this frame) is not a time that any timer has run through.
    if (Count() == 0 && !visiting_ && timeProvider_) lastTickDateTime_ = timeProvider_->CurrentTime();
    trackedTimers_.push_back(timer);
}

void TimerService::UnregisterTimer(ITimer* timer) {
    if (!timer) return;
    const auto it = std::find(trackedTimers_.begin(), trackedTimers_.end(), timer);
    if (it == trackedTimers_.end()) return;
    if (visiting_) {
        *it = nullptr;
        hasGaps_ = true;
    } else {
        trackedTimers_.erase(it);
    }
}

std::size_t TimerService::Count() const {
    return static_cast<std::size_t>(
        std::count_if(trackedTimers_.begin(), trackedTimers_.end(), [](ITimer* t) { return t != nullptr; }));
}

void TimerService::Tick() {
    if (!timeProvider_) return;
    if (visiting_) {
        engine::log::Error("TimerService: Tick called from inside a timer handler; ignored");
        return;
    }
    const Core::DateTime now = timeProvider_->CurrentTime();
    if (!trackedTimers_.empty()) {
        const Core::TimeSpan delta = now - lastTickDateTime_;
        visiting_ = true;
        // Timers registered during the walk land behind `i` and are not reached this frame.
        for (std::size_t i = trackedTimers_.size(); i-- > 0;) {
            ITimer* timer = trackedTimers_[i];
            if (timer && timer->IsActive()) timer->Update(delta);
        }
        visiting_ = false;
        if (hasGaps_) {
            std::erase(trackedTimers_, nullptr);
            hasGaps_ = false;
        }
    }
    lastTickDateTime_ = now;
}

}  // namespace Timers
