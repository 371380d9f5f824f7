#pragma once
// Sources of real (unscaled) time for the frame loop. The game never reads the wall clock
// except through a clock like these and the server time provider.

#include <chrono>

namespace engine {

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic seconds since some fixed start.
    virtual double NowSeconds() const = 0;
    // The device's wall clock in UTC, seconds since 1970: free of daylight-saving jumps, but a
    // player who moves the device's clock moves it too (and time spent suspended counts).
    virtual double UtcSeconds() const = 0;
};

inline double SystemUtcSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The machine's steady clock; used when the game runs in real time.
class SteadyClock final : public IClock {
public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    double NowSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    double UtcSeconds() const override { return SystemUtcSeconds(); }

private:
    std::chrono::steady_clock::time_point start_;
};

// A clock moved by hand: tests and the headless driver step time exactly with it. Its wall clock
// starts at the machine's time of its making and moves with it; `SetUtc` moves it alone, as a
// player changing the device's clock would.
class ManualClock final : public IClock {
public:
    double NowSeconds() const override { return now_; }
    double UtcSeconds() const override { return utcStart_ + now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }
    void SetUtc(double seconds) { utcStart_ = seconds - now_; }

private:
    double now_ = 0.0;
    double utcStart_ = SystemUtcSeconds();
};

}  // namespace engine
