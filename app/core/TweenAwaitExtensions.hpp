#pragma once
// Awaiting tweens. Both forms end when the tween completes; a tween killed before it completes
// ends the task as cancelled, so the awaiting coroutine unwinds instead of hanging forever.

#include "engine/tasks/Task.hpp"
#include "engine/tween/TweenManager.hpp"

#include <functional>

namespace Core::ExtendedTasks {

class TweenAwaitExtensions {
public:
    // Sets the tween's completion callback (replacing earlier ones); `callback`, when given, runs
    // right after the task ended.
    static engine::Task<void> OnCompleteAwaitable(engine::TweenHandle tween, std::function<void()> callback = {});
    // Adds a completion callback (keeping earlier ones) that removes itself and ends the task.
    static engine::Task<void> GetAwaiter(engine::TweenHandle tween);
};

}  // namespace Core::ExtendedTasks
