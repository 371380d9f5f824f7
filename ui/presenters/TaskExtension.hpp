#pragma once
// Running a step on the main thread after an animation.

#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Task.hpp"

#include <functional>

namespace Core::Ui::Extensions {

class TaskExtension {
public:
    // A task that ends after `task` has ended and a continuation has run as posted work on the
    // main thread (in the next frame of the current scheduler; at once when no scheduler runs).
    // The continuation calls `callback` only when `task` ran to completion (not failed, not
    // cancelled) and `alive` is not cancelled; an empty callback is skipped. The returned task
    // itself ends normally whatever `task` did; a throwing callback is logged.
    static engine::Task<void> ContinueWithCurrentContext(engine::Task<void> task, std::function<void()> callback,
                                                         engine::CancellationToken alive = {});
};

}  // namespace Core::Ui::Extensions
