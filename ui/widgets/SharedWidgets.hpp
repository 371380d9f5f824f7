#pragma once
// Small components that many view templates carry.
//   SpinnerButton         a button that can wait: not interactable, spinner shown, content hidden
//   NonDrawingGraphic     an invisible target for pointer input (draws nothing)
//   LocalizedText         writes the translation of its key into the Text on its object, and
//                         again whenever the texts are re-localized
//   TapToContinueWidget   a hint that appears 3 s of real time after the widget is enabled and
//                         pulses 2 s later; a press of the primary pointer hides it for 3 s more
//   ChestWindowItemView   one entry of the chest window's list of possible contents
//   CurvedTextWarp        bends the characters of a Text along a curve

#include "app/localization/LocalizationService.hpp"
#include "engine/core/Event.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/TextWarp.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/Texture.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <functional>
#include <memory>
#include <string>

namespace engine::ui {
class Text;
}

namespace UI::SharedUI {

class SpinnerButton : public engine::ui::Button {
public:
    engine::ViewObject* _content = nullptr;
    engine::ViewObject* _spinner = nullptr;

    void EnableWaitState();
    void EnableNormalState();
};

}  // namespace UI::SharedUI

namespace Core::UI::Control {

// Takes input over its rectangle and draws nothing.
class NonDrawingGraphic : public engine::ui::Graphic {
public:
    NonDrawingGraphic() {
        raycastTarget = true;
        color = engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    }
};

}  // namespace Core::UI::Control

namespace UI::Widget {

class LocalizedText : public engine::Component, public ::Core::Ui::IMemberInjected {
public:
    // Written at creation, when the service is given, and by Refresh() after a change.
    std::string key;

    void InjectMembers(engine::di::Container& container) override;
    void SetLocalization(std::shared_ptr<Services::Localization::ILocalizationService> localization);
    void SetKey(std::string newKey);
    void Refresh();

protected:
    void OnCreated() override { Refresh(); }
    void OnDestroyed() override { Unsubscribe(); }

private:
    void Unsubscribe();

    std::shared_ptr<Services::Localization::ILocalizationService> localization_;
    engine::Event<>::Id subscription_ = 0;
};

// Gives every localized text under `root` (inactive ones too) its translations: for views made
// after the scene's members were injected.
void LocalizeTexts(engine::ViewObject& root, const std::shared_ptr<Services::Localization::ILocalizationService>& localization);

class TapToContinueWidget : public engine::Component, public ::Core::Ui::IMemberInjected {
public:
    static constexpr double WaitTime = 3.0;
    static constexpr float PulseDelay = 2.0f;

    engine::ViewObject* _container = nullptr;

    // Tells whether the primary pointer went down in the current frame; set by the installer
    // or the test. Without one, only PressPrimaryPointer() hides the hint.
    std::function<bool()> primaryPointerDown;
    // Counts as a press of the primary pointer in this frame.
    void PressPrimaryPointer() { pressed_ = true; }

    void InjectMembers(engine::di::Container& container) override;
    void SetTweens(std::shared_ptr<engine::TweenManager> tweens) { tweens_ = std::move(tweens); }

    double NextUpdate() const { return _nextUpdate; }
    bool IsPulsing() const { return pulse_.IsValid(); }

    // One frame of the widget (its frame task calls it; public for the headless driver).
    void Tick(double now);

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void Show();
    void Hide(double now);
    void StopAnimations();

    std::shared_ptr<engine::TweenManager> tweens_;
    engine::TweenHandle pulse_;
    double _nextUpdate = 0.0;
    bool pressed_ = false;
    // The frame task, while the widget is enabled.
    std::unique_ptr<engine::TaskScope> frames_;
};

}  // namespace UI::Widget

namespace UI {

// Bends its text along `VertexCurve` (over the text's width, 0 to 1) times `CurveScale`. The text
// keeps the bend while the component is enabled, through later changes of its string: the back end
// places the characters at each draw, so there is no geometry to warp again after a rebuild.
class CurvedTextWarp : public engine::Component {
public:
    engine::ui::Text* m_TextComponent = nullptr;  // the Text on this object when left unset
    engine::ui::KeyCurve VertexCurve{{{0.0f, 0.0f}, {0.25f, 2.0f}, {0.5f, 0.0f}, {0.75f, 2.0f}, {1.0f, 0.0f}}};
    float CurveScale = 1.0f;

    // Applies the current curve and scale (again after they change).
    void Warp();

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    engine::ui::Text* Target();
};

}  // namespace UI

namespace UI::Windows {

class ChestWindowItemView : public engine::Component {
public:
    engine::ui::Image* _itemIconImage = nullptr;
    void SetIcon(std::shared_ptr<const engine::Sprite> itemSprite);
};

}  // namespace UI::Windows
