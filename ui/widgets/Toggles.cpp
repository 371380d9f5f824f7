/*
 * Carries a change of state from a click or a caller to the screen: SetIsOn() stores it, tells the
 * listeners and then calls SetValue(), where each kind of toggle has its own look. The sliding
 * switch also keeps two knob positions, worked out when it is enabled, a handle to the running
 * slide and a task for its first frame.
 */
#include "ui/widgets/Toggles.hpp"

#include "engine/di/Container.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/ViewObject.hpp"

namespace Core::UI::Control {

void UIToggle::SetIsOn(bool value) {
    // Stored before the event is raised, so a listener that reads isOn already sees the new value.
    isOn = value;
    onValueChanged.Raise(value);
    SetValue(value);
}

void UIToggle::OnPointerClick(engine::PointerEventData&) { Click(); }

void UIToggle::Click() { SetIsOn(!isOn); }

void SimpleToggle::SetValue(bool value) {
    if (targetGraphic != nullptr) targetGraphic->sprite = value ? onSprite : offSprite;
}

void ObjectToggle::SetValue(bool value) {
    if (_active != nullptr) _active->SetActive(value);
    if (_inactive != nullptr) _inactive->SetActive(!value);
}

void SwitchToggle::InjectMembers(engine::di::Container& container) {
    tweens_ = container.TryResolve<engine::TweenManager>();
}

void SwitchToggle::OnEnabled() {
    const engine::RectTransform* rect = Object().Rect();
    const engine::Vector2 size = rect != nullptr ? rect->Size() : engine::Vector2{};
    // A toggle of 120 by 50 gives (120 - 50) / 2.5 = 28, so the knob rests at x = 28 when on and
    // -28 when off. It keeps its own height, which makes the slide horizontal.
    targetPosition_ = (size.x - size.y) / 2.5f;
    const float y = checkMark != nullptr && checkMark->Rect() != nullptr ? checkMark->Rect()->anchoredPosition.y
                                                                         : (checkMark ? checkMark->LocalPosition().y : 0.0f);
    enabledPosition_ = {targetPosition_, y};
    disabledPosition_ = {-targetPosition_, y};
}

namespace {
engine::Task<void> ShowOnFirstFrame(SwitchToggle* toggle, engine::CancellationToken token) {
    engine::NextFrameAwaiter next = engine::NextFrame(token);
    co_await next;
    // Reads isOn after the wait, so a value assigned to the field since creation is the one
    // announced.
    toggle->SetIsOn(toggle->isOn);
}
}  // namespace

void SwitchToggle::OnCreated() {
    if (engine::Scheduler::Current() == nullptr) {
        SetIsOn(isOn);
        return;
    }
    firstFrame_.Spawn(ShowOnFirstFrame(this, firstFrame_.Token()));
}

void SwitchToggle::OnDestroyed() {
    // The task and the slide's callback both point to this toggle, so both are ended here.
    firstFrame_.Dispose();
    changeStateTween_.Kill();
}

void SwitchToggle::SetValue(bool value) {
    changeStateTween_.Kill();
    if (checkMark == nullptr) {
        ShowBackground(value);
        return;
    }
    const engine::Vector2 to = value ? enabledPosition_ : disabledPosition_;
    const engine::Vector3 target{to.x, to.y, 0.0f};
    if (!tweens_) {
        checkMark->SetLocalPosition(target);
        ShowBackground(value);
        return;
    }
    changeStateTween_ = engine::tweens::LocalMove(*tweens_, *checkMark, target, MoveDuration, engine::Ease::InCubic);
    const engine::ViewHandle self = Object().Handle();
    if (engine::Tween* tween = changeStateTween_.Get()) {
        // The handle is captured by value and asked first, because the callback may touch the
        // toggle only while its object is alive.
        tween->OnComplete([this, self, value] {
            if (self.IsAlive()) ShowBackground(value);
        });
    }
}

void SwitchToggle::ShowBackground(bool value) {
    if (background != nullptr) background->sprite = value ? enabledSprite : disabledSprite;
}

}  // namespace Core::UI::Control
