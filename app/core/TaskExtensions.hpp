#pragma once
// Awaiting a group of tasks for their results, with the failure logged where it surfaces.

#include "engine/core/Log.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/WhenAll.hpp"

#include <exception>
#include <utility>
#include <vector>

namespace Helpers {

class TaskExtensions {
public:
    // The results of all `tasks`, run together, in the given order. When any fails, the failure
    // is logged once and the returned task fails with it (after every task has ended).
    template <typename T>
    static engine::Task<std::vector<T>> AggregatedTask(std::vector<engine::Task<T>> tasks) {
        try {
            engine::Task<std::vector<T>> all = engine::WhenAll(std::move(tasks));
            std::vector<T> results = co_await all;
            co_return results;
        } catch (const std::exception& e) {
            engine::log::Error("TaskExtensions: AggregatedTask failed: {}", e.what());
            throw;
        } catch (...) {
            engine::log::Error("TaskExtensions: AggregatedTask failed with an unknown error.");
            throw;
        }
    }
};

}  // namespace Helpers
