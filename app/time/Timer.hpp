#pragma once
// The countdown that TimerFactory makes. It holds its service weakly, so a timer that outlives the
// service (at shutdown) only stops; its destructor unregisters it, so the service never holds a
// destroyed timer.

#include "app/time/ITimer.hpp"

#include <cstdint>
#include <memory>

namespace Timers {

class Timer final : public ITimer, public std::enable_shared_from_this<Timer> {
public:
    // Made by TimerFactory (which hands every timer its service).
    explicit Timer(std::weak_ptr<ITimerService> timerService);
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void Start(Core::TimeSpan duration, Core::TimeSpan tickInterval = Core::TimeSpan::zero()) override;
    void Stop() override;

    Core::TimeSpan TimeLeft() const override { return timeLeft_; }
    Core::TimeSpan Duration() const override { return duration_; }
    bool IsActive() const override { return started_; }

    engine::Event<>& TickEvent() override { return tickEvent_; }
    engine::Event<ITimer&>& CompleteEvent() override { return completeEvent_; }

    void Update(Core::TimeSpan delta) override;

private:
    void HandleTick();
    void Register();
    void Unregister();

    std::weak_ptr<ITimerService> timerService_;
    Core::TimeSpan duration_ = Core::TimeSpan::zero();
    Core::TimeSpan timeLeft_ = Core::TimeSpan::zero();
    std::int64_t tickIntervalTicks_ = 0;
    std::int64_t lastInternalTicksCount_ = 0;
    bool started_ = false;
    engine::Event<> tickEvent_;
    engine::Event<ITimer&> completeEvent_;
};

}  // namespace Timers
