#pragma once
// Waiting on engine operations and continuing on the main thread.

#include "app/core/CancellationSourceRoot.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Task.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Core::ExtendedTasks {

class ExtendedTasks {
public:
    // Ends when `operation` reports done (checked now, then once per frame) or `token` is
    // cancelled; a cancelled token also ends it successfully. `operation` is anything with
    // IsDone(): a value, or a (smart) pointer to one that outlives the wait; a null pointer ends at
    // once with an error logged.
    template <typename Operation>
    static engine::Task<void> WaitEngineOperation(Operation operation, engine::CancellationToken token = {}) {
        if (!token.CanBeCanceled()) token = CancellationSourceRoot::Token();
        if constexpr (std::is_pointer_v<Operation> || requires { operation.get(); }) {
            if (operation == nullptr) {
                engine::log::Error("ExtendedTasks: WaitEngineOperation got no operation.");
                co_return;
            }
        }
        while (!IsDone(operation) && !token.IsCancellationRequested()) {
            co_await engine::NextFrame();
        }
    }

    // The continuation of `task`: runs `callback` on the main thread after it, only when the task
    // ran to completion. A failed or cancelled task skips the callback.
    template <typename T>
    static engine::Task<void> ContinueWithCurrentContext(engine::Task<T> task, std::function<void()> callback) {
        bool ranToCompletion = false;
        try {
            co_await task;
            ranToCompletion = true;
        } catch (const engine::OperationCanceledError&) {
        } catch (const std::exception& e) {
            engine::log::Debug("ExtendedTasks: continuation skipped after a failure: {}", e.what());
        } catch (...) {
        }
        if (ranToCompletion && callback) callback();
    }

private:
    template <typename Operation>
    static bool IsDone(const Operation& operation) {
        if constexpr (requires { operation->IsDone(); }) {
            return operation->IsDone();
        } else {
            return operation.IsDone();
        }
    }
};

}  // namespace Core::ExtendedTasks
