#pragma once
// Runs periodic work every so many seconds of frame time: fed each frame's elapsed seconds, it
// reports true once the accumulated time reaches the period and starts again from zero (the part
// beyond the period is dropped).

namespace Timers {

class IntervalClock {
public:
    // A NaN period is refused (logged) and taken as 0: every check expires.
    explicit IntervalClock(float delaySec);

    // Called once per frame with the frame's elapsed seconds (scaled or unscaled, as the caller
    // chooses). A NaN or infinite value is refused (logged) and counts as 0.
    bool CheckExpiration(float dTime);
    // The next CheckExpiration (with any non-negative time) returns true.
    void SetExpired();

    float DelaySec() const { return delaySec_; }

private:
    float delaySec_;
    float timePassed_ = 0.0f;
};

}  // namespace Timers
