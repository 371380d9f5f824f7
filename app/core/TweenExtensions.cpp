/*
 * Turns a tween into a task through one completion source shared by its kill, completion and
 * update callbacks. Cancellation is polled rather than pushed: the update and completion callbacks
 * look at the token and kill the tween, and the kill callback then cancels the task.
 */
#include "app/core/TweenExtensions.hpp"

#include "engine/core/Log.hpp"
#include "engine/tasks/TaskCompletionSource.hpp"

#include <utility>

namespace Extensions {

engine::Task<bool> TweenExtensions::AsTask(engine::TweenHandle tween, engine::CancellationToken token,
                                           std::function<void()> onComplete, std::function<void()> onUpdate,
                                           std::function<void()> onKill) {
    engine::Tween* target = tween.Get();
    if (target == nullptr) {
        engine::log::Error("TweenExtensions: AsTask of a tween that is no longer alive.");
        return engine::CanceledTask<bool>();
    }
    engine::TaskCompletionSource<bool> source;
    target->AddOnKill([source, onKill = std::move(onKill)]() mutable {
        source.TrySetCanceled();
        if (onKill) onKill();
    });
    target->AddOnComplete([source, token, tween, onComplete = std::move(onComplete)]() mutable {
        // Catches a token cancelled after the last update check; without it the task would report
        // true despite the cancellation.
        if (token.IsCancellationRequested()) {
            tween.Kill(false);
            return;
        }
        // Settled before onComplete runs, so if that callback kills the tween the result stays
        // true, though onKill still runs.
        source.TrySetResult(true);
        if (onComplete) onComplete();
    });
    target->AddOnUpdate([token, tween, onUpdate = std::move(onUpdate)] {
        if (token.CanBeCanceled() && token.IsCancellationRequested()) {
            tween.Kill(false);
            return;
        }
        if (onUpdate) onUpdate();
    });
    return source.GetTask();
}

}  // namespace Extensions
