#pragma once
// What a coroutine awaits on the frame loop's scheduler (Scheduler::Current()):
//   co_await NextFrame(token);                 resumes in the next frame
//   co_await Delay(seconds, token, unscaled);  resumes in the first frame at or after the due time
//   co_await WaitUntil(predicate, token);      checks now, then once per frame
// A cancelled token ends the wait by throwing OperationCanceledError in the awaiting coroutine
// (at once when it is already cancelled, otherwise in the next frame at the latest). Destroying a
// suspended coroutine deregisters its wait.
//
// Delays count from the last frame the scheduler ran (Scheduler::Now()).

#include "engine/core/Log.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/Task.hpp"

#include <cmath>
#include <coroutine>
#include <functional>
#include <stdexcept>
#include <utility>

namespace engine {

// Thrown into a coroutine that waits on the scheduler while no scheduler is current.
class NoSchedulerError : public std::logic_error {
public:
    NoSchedulerError() : std::logic_error("no current scheduler to wait on") {}
};

class NextFrameAwaiter {
public:
    explicit NextFrameAwaiter(CancellationToken token) : token_(std::move(token)) {}
    NextFrameAwaiter(const NextFrameAwaiter&) = delete;
    NextFrameAwaiter& operator=(const NextFrameAwaiter&) = delete;

    bool await_ready() const noexcept { return token_.IsCancellationRequested(); }
    bool await_suspend(std::coroutine_handle<> handle) {
        Scheduler* scheduler = Scheduler::Current();
        if (scheduler == nullptr) {
            log::Error("Scheduler: NextFrame awaited with no current scheduler.");
            noScheduler_ = true;
            return false;
        }
        scheduler->ScheduleNextFrame(entry_, handle);
        return true;
    }
    void await_resume() const {
        if (noScheduler_) throw NoSchedulerError();
        token_.ThrowIfCancellationRequested();
    }

private:
    CancellationToken token_;
    ScheduledResume entry_;
    bool noScheduler_ = false;
};

class DelayAwaiter {
public:
    DelayAwaiter(double seconds, CancellationToken token, bool unscaled)
        : token_(std::move(token)), seconds_(seconds), unscaled_(unscaled) {
        if (!std::isfinite(seconds_) || seconds_ < 0.0) {
            log::Warning("Delay: invalid duration {}; waiting one frame instead.", seconds_);
            seconds_ = 0.0;
        }
    }
    DelayAwaiter(const DelayAwaiter&) = delete;
    DelayAwaiter& operator=(const DelayAwaiter&) = delete;

    bool await_ready() const noexcept { return token_.IsCancellationRequested(); }
    bool await_suspend(std::coroutine_handle<> handle) {
        Scheduler* scheduler = Scheduler::Current();
        if (scheduler == nullptr) {
            log::Error("Scheduler: Delay awaited with no current scheduler.");
            noScheduler_ = true;
            return false;
        }
        const FrameTime& now = scheduler->Now();
        const double due = (unscaled_ ? now.unscaledTime : now.time) + seconds_;
        scheduler->ScheduleAt(entry_, handle, due, unscaled_);
        // A cancellation moves the wait to the next frame, where it throws.
        registration_ = token_.Register([this] { entry_.WakeNextFrame(); });
        return true;
    }
    void await_resume() {
        registration_.Dispose();
        if (noScheduler_) throw NoSchedulerError();
        token_.ThrowIfCancellationRequested();
    }

private:
    CancellationToken token_;
    // Declared after the entry it wakes, so it is released first.
    ScheduledResume entry_;
    CancellationRegistration registration_;
    double seconds_;
    bool unscaled_;
    bool noScheduler_ = false;
};

[[nodiscard]] inline NextFrameAwaiter NextFrame(CancellationToken token = {}) {
    return NextFrameAwaiter(std::move(token));
}

[[nodiscard]] inline DelayAwaiter Delay(double seconds, CancellationToken token = {}, bool unscaled = false) {
    return DelayAwaiter(seconds, std::move(token), unscaled);
}

// Ends when `predicate` returns true: checked at once, then once per frame.
inline Task<void> WaitUntil(std::function<bool()> predicate, CancellationToken token = {}) {
    if (!predicate) {
        log::Error("WaitUntil: no predicate given.");
        throw std::invalid_argument("WaitUntil: no predicate");
    }
    for (;;) {
        token.ThrowIfCancellationRequested();
        if (predicate()) co_return;
        co_await NextFrame(token);
    }
}

}  // namespace engine
