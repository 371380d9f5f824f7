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
};

// The machine's steady clock; used when the game runs in real time.
class SteadyClock final : public IClock {
public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    double NowSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// A clock moved by hand: tests and the headless driver step time exactly with it.
class ManualClock final : public IClock {
public:
    double NowSeconds() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0.0;
};

}  // namespace engine
