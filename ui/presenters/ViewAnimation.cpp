/*
 * Runs the overridable open or close hook and chains the raising of its completion event onto the
 * task it returns. The trigger-driven subclass supplies both hooks through one routine that raises
 * a trigger and then waits a set time.
 */
#include "ui/presenters/ViewAnimation.hpp"

#include "engine/tasks/Awaitables.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/presenters/TaskExtension.hpp"

#include <utility>

namespace Core::Ui::Views::Animations {
namespace {

engine::Task<void> Wait(double seconds) { co_await engine::Delay(seconds); }

}  // namespace

engine::Task<void> BaseViewAnimation::OpenAnimation() {
    // The event is a member of this component, so the continuation checks the handle before it
    // touches the raw pointer: the view may be gone by then.
    const engine::ViewHandle handle = Object().Handle();
    engine::Event<>* event = &openAnimationCompleteEvent;
    return Extensions::TaskExtension::ContinueWithCurrentContext(OnOpenAnimation(), [handle, event] {
        if (handle.IsAlive()) event->Raise();
    });
}

engine::Task<void> BaseViewAnimation::CloseAnimation() {
    const engine::ViewHandle handle = Object().Handle();
    engine::Event<>* event = &closeAnimationCompleteEvent;
    return Extensions::TaskExtension::ContinueWithCurrentContext(OnCloseAnimation(), [handle, event] {
        if (handle.IsAlive()) event->Raise();
    });
}

engine::Task<void> AnimatorAnimation::OnOpenAnimation() { return Play(openTriggerName, openAnimationLength); }

engine::Task<void> AnimatorAnimation::OnCloseAnimation() { return Play(closeTriggerName, closeAnimationLength); }

engine::Task<void> AnimatorAnimation::Play(const std::string& trigger, float length) {
    // Play is no coroutine: flag and trigger take effect during the call, and only the wait is
    // left to the task.
    animatorEnabled_ = true;
    triggerSet.Raise(trigger);
    return Wait(length);
}

}  // namespace Core::Ui::Views::Animations
