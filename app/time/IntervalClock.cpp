/*
 * Sums frame time against a fixed period: CheckExpiration adds to the sum and clears it on expiry,
 * and SetExpired fills it up to the period.
 */
#include "app/time/IntervalClock.hpp"

#include "engine/core/Log.hpp"

#include <cmath>

namespace Timers {

IntervalClock::IntervalClock(float delaySec) : delaySec_(delaySec) {
    if (std::isnan(delaySec_)) {
        engine::log::Error("IntervalClock: the period is not a number; every check expires");
        delaySec_ = 0.0f;
    }
}

bool IntervalClock::CheckExpiration(float dTime) {
    if (!std::isfinite(dTime)) {
        engine::log::Warning("IntervalClock: frame time {} refused", dTime);
        // A NaN in the sum would stay there and make each later comparison false.
        dTime = 0.0f;
    }
    const float passed = timePassed_ + dTime;
    if (passed >= delaySec_) {
        timePassed_ = 0.0f;
        return true;
    }
    timePassed_ = passed;
    return false;
}

void IntervalClock::SetExpired() {
    timePassed_ = delaySec_;
}

}  // namespace Timers
