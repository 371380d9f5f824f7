#pragma once
// WhenAll: starts every task at once and ends when all have ended. The results come back in the
// order of the given tasks. When some fail, it still waits for the others and then rethrows the
// first failure (in the order given). Destroying the WhenAll task destroys the tasks it holds.

#include "engine/tasks/Task.hpp"

#include <exception>
#include <utility>
#include <vector>

namespace engine {

template <typename T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    for (auto& task : tasks) task.Start();
    std::vector<T> results;
    results.reserve(tasks.size());
    std::exception_ptr failure;
    for (auto& task : tasks) {
        try {
            T value = co_await task;
            results.push_back(std::move(value));
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    co_return results;
}

inline Task<void> WhenAll(std::vector<Task<void>> tasks) {
    for (auto& task : tasks) task.Start();
    std::exception_ptr failure;
    for (auto& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace engine
