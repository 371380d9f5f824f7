/*
 * Plays show and hide by setting a trigger on the listed animators, waiting a set time and raising
 * one event. AnimateShow and AnimateHide share the Animate coroutine, and the command objects made
 * by the factory forward to them. The wait uses the stored lengths, so Validate must run, or the
 * lengths be set directly, beforehand.
 */
#include "ui/animation/ScreenAnimator.hpp"

#include "app/core/CancellationSourceRoot.hpp"
#include "engine/tasks/Awaitables.hpp"

#include <algorithm>
#include <functional>

namespace UI::Animation {

// The hash is not used. The name is stored before the event, so a listener already finds it in
// TriggersSet.
void TriggerAnimator::SetTrigger(std::size_t, const std::string& name) {
    triggers_.push_back(name);
    triggerSet.Raise(name);
}

std::size_t ScreenAnimator::Show() {
    static const std::size_t hash = std::hash<std::string>{}(ANIM_SHOW);
    return hash;
}

std::size_t ScreenAnimator::Hide() {
    static const std::size_t hash = std::hash<std::string>{}(ANIM_HIDE);
    return hash;
}

engine::CancellationToken ScreenAnimator::Token() const {
    return cancellation.CanBeCanceled() ? cancellation : ::Core::ExtendedTasks::CancellationSourceRoot::Token();
}

engine::Task<void> ScreenAnimator::AnimateShow() { return Animate(this, Show(), ANIM_SHOW, showLength, true); }

engine::Task<void> ScreenAnimator::AnimateHide() { return Animate(this, Hide(), ANIM_HIDE, hideLength, false); }

// After the wait, self is touched only if nothing was cancelled, so the animator must outlive the
// task or the token be cancelled first.
engine::Task<void> ScreenAnimator::Animate(ScreenAnimator* self, std::size_t hash, const char* name, float length, bool show) {
    for (TriggerAnimator* animator : self->windowAnimators)
        if (animator != nullptr) animator->SetTrigger(hash, name);
    // Taken once, so replacing the cancellation field during the wait does not affect this run.
    const engine::CancellationToken token = self->Token();
    bool completed = false;
    try {
        co_await engine::Delay(length, token);
        completed = true;
    } catch (const engine::OperationCanceledError&) {
    }
    if (!completed || token.IsCancellationRequested()) co_return;
    if (show) {
        self->onShow.Raise();
    } else {
        self->onHide.Raise();
    }
}

void ScreenAnimator::Validate() {
    auto longest = [this](const char* clipName) {
        float length = 0.0f;
        for (const TriggerAnimator* animator : windowAnimators) {
            if (animator == nullptr || !animator->controllerClips) continue;
            // Clips may share a name: two "show" clips of 0.2 and 0.5 s give 0.5.
            const auto [first, last] = animator->controllerClips->equal_range(clipName);
            for (auto it = first; it != last; ++it) length = std::max(length, it->second);
        }
        return length;
    };
    showLength = longest(ANIM_SHOW);
    hideLength = longest(ANIM_HIDE);
}

// Without an animator the command succeeds at once.
engine::Task<void> ShowScreenAnimatorCommand::Execute() {
    return screenAnimator != nullptr ? screenAnimator->AnimateShow() : engine::CompletedTask();
}

engine::Task<void> HideScreenAnimatorCommand::Execute() {
    return screenAnimator != nullptr ? screenAnimator->AnimateHide() : engine::CompletedTask();
}

std::unique_ptr<BaseScreenAnimatorCommand> ScreenAnimatorCommandFactory::CreateShowScreenCommand() const {
    return std::make_unique<ShowScreenAnimatorCommand>(screenAnimator_);
}

std::unique_ptr<BaseScreenAnimatorCommand> ScreenAnimatorCommandFactory::CreateHideScreenCommand() const {
    return std::make_unique<HideScreenAnimatorCommand>(screenAnimator_);
}

}  // namespace UI::Animation
