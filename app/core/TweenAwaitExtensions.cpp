/*
 * Bridges tween callbacks to tasks: each method registers a completion and a kill callback that
 * share one completion source, and whichever fires first settles the task. A tween that is already
 * gone gets a logged error and a cancelled task.
 */
#include "app/core/TweenAwaitExtensions.hpp"

#include "engine/core/Log.hpp"
#include "engine/tasks/TaskCompletionSource.hpp"

#include <memory>
#include <utility>

namespace Core::ExtendedTasks {

namespace {

// A tween that is already gone cannot complete any more: the wait ends cancelled.
engine::Task<void> GoneTween(const char* operation) {
    engine::log::Error("TweenAwaitExtensions: {} of a tween that is no longer alive.", operation);
    return engine::CanceledTask();
}

}  // namespace

engine::Task<void> TweenAwaitExtensions::OnCompleteAwaitable(engine::TweenHandle tween,
                                                             std::function<void()> callback) {
    engine::Tween* target = tween.Get();
    if (target == nullptr) return GoneTween("OnCompleteAwaitable");
    engine::TaskCompletionSource<void> source;
    target->OnComplete([source, callback = std::move(callback)]() mutable {
        source.TrySetResult();
        if (callback) callback();
    });
    // A kill that follows completion changes nothing: the task already has its result, and the Try
    // form leaves it alone.
    target->AddOnKill([source]() mutable { source.TrySetCanceled(); });
    return source.GetTask();
}

engine::Task<void> TweenAwaitExtensions::GetAwaiter(engine::TweenHandle tween) {
    engine::Tween* target = tween.Get();
    if (target == nullptr) return GoneTween("GetAwaiter");
    engine::TaskCompletionSource<void> source;
    // The ids exist only after registration, yet the completion callback needs both. It therefore
    // captures the shared pair, which is filled in below before the tween can complete.
    auto ids = std::make_shared<std::pair<engine::Tween::CallbackId, engine::Tween::CallbackId>>();
    ids->first = target->AddOnComplete([source, ids, target]() mutable {
        target->RemoveCallback(ids->first);
        // The kill callback goes too, so a finished wait leaves neither of its callbacks on the
        // tween.
        target->RemoveCallback(ids->second);
        source.TrySetResult();
    });
    ids->second = target->AddOnKill([source]() mutable { source.TrySetCanceled(); });
    return source.GetTask();
}

}  // namespace Core::ExtendedTasks
