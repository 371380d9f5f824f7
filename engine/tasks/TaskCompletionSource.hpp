#pragma once
// A task ended from the outside: callback-based code (tweens, backend answers) sets the result,
// a cancellation or a failure once, and every coroutine awaiting GetTask() resumes right there.
// Copies share one state. A waiting coroutine that is destroyed first simply leaves the list.

#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Task.hpp"

#include <algorithm>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <typename T = void>
class TaskCompletionSource {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

    struct State;
    struct Waiter {
        std::coroutine_handle<> handle;
        State* state = nullptr;
    };
    struct State {
        std::optional<Stored> value;
        std::exception_ptr error;
        bool ended = false;
        std::vector<Waiter*> waiters;
    };

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter() { Leave(); }

        bool await_ready() const noexcept { return state_->ended; }
        void await_suspend(std::coroutine_handle<> handle) {
            waiter_.handle = handle;
            waiter_.state = state_.get();
            state_->waiters.push_back(&waiter_);
        }
        Stored await_resume() {
            Leave();
            if (state_->error) std::rethrow_exception(state_->error);
            return *state_->value;
        }

    private:
        void Leave() noexcept {
            if (waiter_.state == nullptr) return;
            auto& list = waiter_.state->waiters;
            list.erase(std::remove(list.begin(), list.end(), &waiter_), list.end());
            waiter_.state = nullptr;
        }
        std::shared_ptr<State> state_;
        Waiter waiter_;
    };

    static Task<T> Wait(std::shared_ptr<State> state) {
        Awaiter awaiter(std::move(state));
        if constexpr (std::is_void_v<T>) {
            co_await awaiter;
        } else {
            T value = co_await awaiter;
            co_return value;
        }
    }

public:
    TaskCompletionSource() : state_(std::make_shared<State>()) {}

    // A task that ends with this source; any number may be made.
    Task<T> GetTask() const { return Wait(state_); }
    bool IsEnded() const { return state_->ended; }

    template <typename U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U value) {
        if (state_->ended) return false;
        state_->value.emplace(std::move(value));
        return End();
    }
    template <typename U = T>
        requires std::is_void_v<U>
    bool TrySetResult() {
        if (state_->ended) return false;
        state_->value.emplace(true);
        return End();
    }
    bool TrySetCanceled() { return TrySetException(std::make_exception_ptr(OperationCanceledError())); }
    bool TrySetException(std::exception_ptr error) {
        if (state_->ended || !error) return false;
        state_->error = std::move(error);
        return End();
    }

private:
    bool End() {
        state_->ended = true;
        auto state = state_;  // a resumed coroutine may drop every other reference
        while (!state->waiters.empty()) {
            Waiter* waiter = state->waiters.front();
            state->waiters.erase(state->waiters.begin());
            waiter->state = nullptr;
            waiter->handle.resume();
        }
        return true;
    }

    std::shared_ptr<State> state_;
};

}  // namespace engine
