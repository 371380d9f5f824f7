#pragma once
// Task<T>: a lazily started coroutine that owns its frame. Awaiting a task starts it; a task that
// ends at once lets its awaiter go on without suspending, and one that suspends resumes its
// awaiter at its end by symmetric transfer, so long runs of awaits do not grow the stack. A failure is stored and rethrown where the task is awaited.
// Destroying a Task destroys its frame, also while it is suspended; the awaiters it is suspended
// on deregister themselves, so nothing resumes into freed memory.
//
// Non-coroutine code starts a task with Start() and reads it with IsDone() / Result(); work that
// must outlive its caller goes to a TaskScope.

#include "engine/tasks/Cancellation.hpp"

#include <coroutine>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

template <typename T = void>
class Task;

namespace tasks_detail {

// Called when a task that nobody awaits reaches its end (used by TaskScope). The frame is
// suspended at its final point when this runs, so the callee may destroy it.
using CompletionHook = void (*)(void* context) noexcept;

class PromiseBase {
public:
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept {
            PromiseBase& promise = handle.promise();
            if (promise.runningInline_) {
                // Ended while the awaiter was still starting it: the awaiter goes on by itself.
                promise.runningInline_ = false;
                promise.endedInline_ = true;
                return std::noop_coroutine();
            }
            if (promise.continuation_) return promise.continuation_;
            if (promise.hook_ != nullptr) promise.hook_(promise.hookContext_);  // may destroy the frame
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    void unhandled_exception() noexcept {
        exception_ = std::current_exception();
        try {
            throw;
        } catch (const OperationCanceledError&) {
            canceled_ = true;
        } catch (...) {
        }
    }

    void SetContinuation(std::coroutine_handle<> continuation) noexcept { continuation_ = continuation; }
    void SetCompletionHook(CompletionHook hook, void* context) noexcept {
        hook_ = hook;
        hookContext_ = context;
    }
    const std::exception_ptr& Exception() const noexcept { return exception_; }
    bool Canceled() const noexcept { return canceled_; }

    // Starts the task on behalf of an awaiter. True when it ended before its first suspension,
    // in which case the awaiter does not suspend at all; otherwise it resumes `awaiting` at its
    // end by symmetric transfer. Starting inline keeps the stack flat over any number of awaits
    // that finish at once, also where the compiler does not turn the transfer into a tail call.
    template <typename Promise>
    static bool StartInline(std::coroutine_handle<Promise> handle, std::coroutine_handle<> awaiting) {
        PromiseBase& promise = handle.promise();
        promise.started = true;
        promise.continuation_ = awaiting;
        promise.runningInline_ = true;
        handle.resume();
        if (promise.endedInline_) return true;
        promise.runningInline_ = false;
        return false;
    }

    bool started = false;

protected:
    void RethrowIfFailed() const {
        if (exception_) std::rethrow_exception(exception_);
    }

private:
    std::coroutine_handle<> continuation_;
    CompletionHook hook_ = nullptr;
    void* hookContext_ = nullptr;
    std::exception_ptr exception_;
    bool canceled_ = false;
    bool runningInline_ = false;
    bool endedInline_ = false;
};

template <typename T>
class Promise final : public PromiseBase {
public:
    Task<T> get_return_object() noexcept;

    template <typename U = T>
        requires std::is_convertible_v<U&&, T>
    void return_value(U&& value) noexcept(std::is_nothrow_constructible_v<T, U&&>) {
        value_.template emplace<1>(std::forward<U>(value));
    }

    T& Value() & {
        RethrowIfFailed();
        if (value_.index() != 1) throw std::logic_error("Task: the result is not ready");
        return std::get<1>(value_);
    }
    T&& Value() && { return std::move(Value()); }

private:
    std::variant<std::monostate, T> value_;
};

template <>
class Promise<void> final : public PromiseBase {
public:
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void Value() const { RethrowIfFailed(); }
};

}  // namespace tasks_detail

template <typename T>
class [[nodiscard]] Task {
    static_assert(!std::is_reference_v<T>, "Task results are values");

public:
    using promise_type = tasks_detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() noexcept = default;
    explicit Task(Handle handle) noexcept : handle_(handle) {}
    ~Task() { Reset(); }

    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }

    // False for a moved-from or default-constructed task.
    bool IsValid() const noexcept { return static_cast<bool>(handle_); }
    bool IsStarted() const noexcept { return handle_ && handle_.promise().started; }
    bool IsDone() const noexcept { return handle_ && handle_.done(); }
    // Done by a failure (cancellation included) / by an OperationCanceledError.
    bool IsFaulted() const noexcept { return IsDone() && handle_.promise().Exception() != nullptr; }
    bool IsCanceled() const noexcept { return IsDone() && handle_.promise().Canceled(); }
    bool IsCompletedSuccessfully() const noexcept { return IsDone() && !IsFaulted(); }
    std::exception_ptr Exception() const noexcept {
        return handle_ ? handle_.promise().Exception() : nullptr;
    }

    // Runs the task up to its first suspension (from non-coroutine code). Does nothing for a task
    // that already started.
    void Start() {
        if (!handle_ || handle_.promise().started) return;
        handle_.promise().started = true;
        handle_.resume();
    }

    // The result of a finished task; rethrows its failure. Throws std::logic_error when not done.
    decltype(auto) Result() & {
        if (!IsDone()) throw std::logic_error("Task: Result() before the task ended");
        return handle_.promise().Value();
    }
    decltype(auto) Result() && {
        if (!IsDone()) throw std::logic_error("Task: Result() before the task ended");
        return std::move(handle_.promise()).Value();
    }

    // Destroys the frame (a suspended coroutine unwinds its locals without resuming).
    void Reset() noexcept {
        if (handle_) std::exchange(handle_, {}).destroy();
    }

    // For owners that take over a started task (TaskScope).
    Handle Native() const noexcept { return handle_; }

    struct Awaiter {
        Handle handle;

        bool await_ready() const noexcept { return !handle || handle.done(); }
        bool await_suspend(std::coroutine_handle<> awaiting) {
            if (handle.promise().started) {  // runs already: wait for its end
                handle.promise().SetContinuation(awaiting);
                return true;
            }
            return !tasks_detail::PromiseBase::StartInline(handle, awaiting);
        }
        decltype(auto) await_resume() {
            if (!handle) throw std::logic_error("Task: awaiting an empty task");
            return std::move(handle.promise()).Value();
        }
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{handle_}; }
    Awaiter operator co_await() const&& noexcept { return Awaiter{handle_}; }

private:
    Handle handle_;
};

namespace tasks_detail {

template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}

inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

}  // namespace tasks_detail

// A task that has already ended with `value` (or, for void, ended).
template <typename T>
Task<T> FromResult(T value) {
    co_return value;
}
inline Task<void> CompletedTask() { co_return; }

namespace tasks_detail {
struct ThrowCanceled {
    bool await_ready() const noexcept { return true; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    [[noreturn]] void await_resume() const { throw OperationCanceledError(); }
};
}  // namespace tasks_detail

// A task that ends cancelled as soon as it runs.
template <typename T = void>
Task<T> CanceledTask() {
    co_await tasks_detail::ThrowCanceled{};
}

}  // namespace engine
