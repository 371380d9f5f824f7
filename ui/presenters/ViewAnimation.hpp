#pragma once
// Open and close animations of a view. BaseView looks up an IViewAnimation component on its own
// object when it is created; without one the view shows and hides at once.
//
// BaseViewAnimation is usable as it is (no motion): each animation raises its completion event
// as posted work after it ran to completion. AnimatorAnimation plays the template's motion by
// named triggers: it raises `triggerSet` with the trigger's name (the template's listener starts
// the motion, tweens for example) and counts the animation as finished after its length in
// seconds, whatever the motion does.

#include "engine/core/Event.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/view/Component.hpp"

#include <string>

namespace Core::Ui::Views::Animations {

class IViewAnimation {
public:
    virtual ~IViewAnimation() = default;
    virtual engine::Task<void> OpenAnimation() = 0;
    virtual engine::Task<void> CloseAnimation() = 0;
};

class BaseViewAnimation : public engine::Component, public IViewAnimation {
public:
    // Raised after the open / close animation ran to completion (listeners set by the template).
    engine::Event<> openAnimationCompleteEvent;
    engine::Event<> closeAnimationCompleteEvent;

    engine::Task<void> OpenAnimation() override;
    engine::Task<void> CloseAnimation() override;

protected:
    virtual engine::Task<void> OnOpenAnimation() { return engine::CompletedTask(); }
    virtual engine::Task<void> OnCloseAnimation() { return engine::CompletedTask(); }
};

class AnimatorAnimation : public BaseViewAnimation {
public:
    std::string openTriggerName = "Open";
    std::string closeTriggerName = "Close";
    float openAnimationLength = 0.0f;   // seconds
    float closeAnimationLength = 0.0f;  // seconds

    // The trigger that was set; the template's motion listens here.
    engine::Event<std::string> triggerSet;

    // Off from creation until the first animation plays.
    bool AnimatorEnabled() const { return animatorEnabled_; }

protected:
    void OnCreated() override { animatorEnabled_ = false; }
    engine::Task<void> OnOpenAnimation() override;
    engine::Task<void> OnCloseAnimation() override;

private:
    engine::Task<void> Play(const std::string& trigger, float length);

    bool animatorEnabled_ = false;
};

}  // namespace Core::Ui::Views::Animations
