#pragma once
// Runs a task and hands its outcome to a completion source: its result, or the failure it ended
// with, which the forwarding task itself then does not raise again.

#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskCompletionSource.hpp"

#include <exception>
#include <type_traits>

namespace engine {

template <typename T>
Task<T> ForwardOutcome(Task<T> work, TaskCompletionSource<T> done) {
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await work;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            done.TrySetException(failure);
        } else {
            done.TrySetResult();
        }
    } else {
        T result{};
        try {
            T value = co_await work;
            result = value;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            done.TrySetException(failure);
        } else {
            done.TrySetResult(result);
        }
        co_return result;
    }
}

}  // namespace engine
