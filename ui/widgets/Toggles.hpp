#pragma once
// Toggles: a clickable on/off state that announces each change. Setting IsOn stores the value,
// raises onValueChanged with it and shows it (SetValue), every time, also when the value is the
// same. A click flips it. The looks:
//   SimpleToggle  one image that shows onSprite or offSprite
//   ObjectToggle  two objects, _active shown when on and _inactive when off
//   SwitchToggle  a knob that slides to its side in 0.2 s (InCubic) and a background that takes
//                 its sprite once the slide completed; a new state stops the running slide where
//                 it is and slides from there. On its first frame it shows and announces its
//                 stored state once.
//
// Namespace note: Core::UI holds widgets only; the window manager lives in Core::Ui.

#include "engine/core/Event.hpp"
#include "engine/core/Vector.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/ViewHandle.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <memory>
#include <string>

namespace engine::ui {
class Image;
}

namespace Core::UI::Control {

class UIToggle : public engine::Component, public engine::IPointerClickHandler {
public:
    bool isOn = false;
    engine::Event<bool> onValueChanged;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);

    void OnPointerClick(engine::PointerEventData& data) override;
    // Clicks it as a tap would (tests, tutorials).
    void Click();

protected:
    // Shows the state.
    virtual void SetValue(bool value) = 0;
};

class SimpleToggle : public UIToggle {
public:
    std::string onSprite;
    std::string offSprite;
    engine::ui::Image* targetGraphic = nullptr;

protected:
    void SetValue(bool value) override;
};

class ObjectToggle : public UIToggle {
public:
    engine::ViewObject* _active = nullptr;
    engine::ViewObject* _inactive = nullptr;

protected:
    void SetValue(bool value) override;
};

class SwitchToggle : public UIToggle, public ::Core::Ui::IMemberInjected {
public:
    static constexpr float MoveDuration = 0.2f;

    engine::ViewObject* checkMark = nullptr;  // the knob
    engine::ui::Image* background = nullptr;
    std::string enabledSprite;
    std::string disabledSprite;

    // Where the knob goes for each state (set when the toggle is enabled).
    engine::Vector2 EnabledPosition() const { return enabledPosition_; }
    engine::Vector2 DisabledPosition() const { return disabledPosition_; }
    bool IsMoving() const { return changeStateTween_.IsValid(); }

    // Takes the tween manager; without one the knob jumps to its place.
    void InjectMembers(engine::di::Container& container) override;
    void SetTweens(std::shared_ptr<engine::TweenManager> tweens) { tweens_ = std::move(tweens); }

protected:
    void OnEnabled() override;
    void OnCreated() override;
    void OnDestroyed() override;
    void SetValue(bool value) override;

private:
    void ShowBackground(bool value);

    std::shared_ptr<engine::TweenManager> tweens_;
    engine::TweenHandle changeStateTween_;
    float targetPosition_ = 0.0f;
    engine::Vector2 enabledPosition_{};
    engine::Vector2 disabledPosition_{};
    engine::TaskScope firstFrame_{"SwitchToggle"};
};

}  // namespace Core::UI::Control
