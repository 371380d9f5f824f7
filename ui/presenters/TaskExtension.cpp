/*
 * Awaits a task, remembers whether it succeeded, and moves to the next frame before it runs the
 * callback.
 */
#include "ui/presenters/TaskExtension.hpp"

#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/Scheduler.hpp"

#include <exception>
#include <utility>

namespace Core::Ui::Extensions {

engine::Task<void> TaskExtension::ContinueWithCurrentContext(engine::Task<void> task, std::function<void()> callback,
                                                             engine::CancellationToken alive) {
    // The outcome is kept in a flag because C++ forbids co_await inside a catch handler, and the
    // frame wait below follows a failure too.
    bool completed = false;
    try {
        co_await task;
        completed = true;
    } catch (...) {
        completed = false;
    }
    if (engine::Scheduler::Current() != nullptr) {
        try {
            co_await engine::NextFrame(alive);
        } catch (const engine::OperationCanceledError&) {
            co_return;
        }
    }
    // Without a scheduler there was no wait to notice a cancelled token, so it is tested here as
    // well.
    if (!completed || !callback || alive.IsCancellationRequested()) co_return;
    try {
        callback();
    } catch (const std::exception& e) {
        engine::log::Error("TaskExtension.ContinueWithCurrentContext: the continuation failed: {}", e.what());
    }
}

}  // namespace Core::Ui::Extensions
