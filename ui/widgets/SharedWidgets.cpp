/*
 * Drives small view components through their states: a button swaps its content for a spinner, a
 * text follows the current language, a hint shows and hides itself frame by frame, and a text
 * takes or loses a bend. The localized text and the hint get their services by injection and still
 * work without them, showing the bare key or a hint that does not pulse. What they hold on to, a
 * subscription, a frame task or a tween, is released again when they are disabled or destroyed.
 */
#include "ui/widgets/SharedWidgets.hpp"

#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"

namespace UI::SharedUI {

void SpinnerButton::EnableWaitState() {
    interactable = false;
    if (_spinner != nullptr) _spinner->SetActive(true);
    if (_content != nullptr) _content->SetActive(false);
}

void SpinnerButton::EnableNormalState() {
    interactable = true;
    if (_spinner != nullptr) _spinner->SetActive(false);
    if (_content != nullptr) _content->SetActive(true);
}

}  // namespace UI::SharedUI

namespace UI::Widget {

void LocalizedText::InjectMembers(engine::di::Container& container) {
    SetLocalization(container.TryResolve<Services::Localization::ILocalizationService>());
}

void LocalizedText::SetLocalization(std::shared_ptr<Services::Localization::ILocalizationService> localization) {
    // Must come before localization_ is replaced: the stored id belongs to the old service, and
    // dropping it there keeps repeated calls from leaving two subscriptions behind.
    Unsubscribe();
    localization_ = std::move(localization);
    if (localization_) subscription_ = localization_->ChangeLocalize().Subscribe([this] { Refresh(); });
    // Made before its service came (a view built ahead, rows made in an open window): it showed
    // its key until the next change of language.
    Refresh();
}

void LocalizeTexts(engine::ViewObject& root, const std::shared_ptr<Services::Localization::ILocalizationService>& localization) {
    // A null service leaves the texts with the one they have instead of turning them back into
    // keys.
    if (!localization) return;
    for (auto* text : root.GetComponentsInChildren<LocalizedText>(true)) text->SetLocalization(localization);
}

void LocalizedText::SetKey(std::string newKey) {
    key = std::move(newKey);
    Refresh();
}

void LocalizedText::Refresh() {
    auto* text = Object().GetComponent<engine::ui::Text>();
    // An empty key leaves the string alone, so text written by other code is not overwritten.
    if (text == nullptr || key.empty()) return;
    text->SetText(localization_ ? localization_->GetTranslation(key) : key);
}

void LocalizedText::Unsubscribe() {
    if (localization_ && subscription_ != 0) localization_->ChangeLocalize().Unsubscribe(subscription_);
    // Zero means "not subscribed", which makes a second call do nothing.
    subscription_ = 0;
}

namespace {
double Now() {
    engine::Scheduler* scheduler = engine::Scheduler::Current();
    return scheduler != nullptr ? scheduler->Now().unscaledTime : 0.0;
}

// Holds the widget by a bare pointer, so the loop must not outlive it; OnDisabled() and
// OnDestroyed() both drop the scope it runs in.
engine::Task<void> RunFrames(TapToContinueWidget* widget, engine::CancellationToken token) {
    while (!token.IsCancellationRequested()) {
        engine::NextFrameAwaiter next = engine::NextFrame(token);
        co_await next;
        widget->Tick(Now());
    }
}
}  // namespace

void TapToContinueWidget::InjectMembers(engine::di::Container& container) {
    tweens_ = container.TryResolve<engine::TweenManager>();
}

void TapToContinueWidget::OnCreated() {
    if (_container != nullptr) _container->SetActive(false);
}

void TapToContinueWidget::OnEnabled() {
    _nextUpdate = Now() + WaitTime;
    // Without a scheduler no loop starts and Tick() has to be called from outside. The test of
    // frames_ keeps a second loop from starting beside a running one.
    if (engine::Scheduler::Current() != nullptr && !frames_) {
        frames_ = std::make_unique<engine::TaskScope>("TapToContinueWidget");
        frames_->Spawn(RunFrames(this, frames_->Token()));
    }
}

void TapToContinueWidget::OnDisabled() { frames_.reset(); }

void TapToContinueWidget::OnDestroyed() {
    StopAnimations();
    frames_.reset();
}

void TapToContinueWidget::Tick(double now) {
    // The press is read and cleared before the container is looked at, so one made while the hint
    // is hidden is used up and does not close the hint as soon as it appears. A tick either shows
    // or hides, never both: hidden at 20.0, the hint returns on the first tick at 23.0 or later.
    const bool pressed = pressed_ || (primaryPointerDown && primaryPointerDown());
    pressed_ = false;
    if (!engine::ViewObject::IsAlive(_container)) return;
    if (!_container->ActiveSelf()) {
        if (now >= _nextUpdate) Show();
    } else if (pressed) {
        Hide(now);
    }
}

void TapToContinueWidget::Show() {
    // Ends the pulse of the previous showing, which Hide() leaves in place, so that two never
    // scale the container together.
    StopAnimations();
    _container->SetActive(true);
    if (!tweens_) return;
    auto tween = engine::tweens::Scale(*_container, 1.1f, 1.0f, engine::Ease::InOutQuad);
    if (!tween) return;
    tween->SetDelay(PulseDelay);
    tween->SetLoops(-1, engine::LoopType::Yoyo);
    pulse_ = tweens_->Add(std::move(tween));
}

void TapToContinueWidget::Hide(double now) {
    _container->SetActive(false);
    _nextUpdate = now + WaitTime;
}

void TapToContinueWidget::StopAnimations() {
    // A container destroyed first (children go before their parent) took its tweens with it.
    if (tweens_ && engine::ViewObject::IsAlive(_container)) tweens_->KillTweensOf(*_container);
    // Cleared even when the container is gone, so IsPulsing() does not go by an old handle.
    pulse_ = {};
}

}  // namespace UI::Widget

namespace UI::Windows {

void ChestWindowItemView::SetIcon(std::shared_ptr<const engine::Sprite> itemSprite) {
    if (_itemIconImage != nullptr) _itemIconImage->spriteAsset = std::move(itemSprite);
}

}  // namespace UI::Windows

namespace UI {

engine::ui::Text* CurvedTextWarp::Target() {
    // A failed lookup is not remembered: while the pointer is null, the next call searches again.
    if (m_TextComponent == nullptr) m_TextComponent = Object().GetComponent<engine::ui::Text>();
    return m_TextComponent;
}

void CurvedTextWarp::Warp() {
    // With the default curve and scale the bend is 2.0 at a quarter and three quarters of the
    // width, and 0 at both ends and in the middle.
    if (auto* text = Target()) text->warp = engine::ui::TextWarp{VertexCurve, CurveScale};
}

void CurvedTextWarp::OnEnabled() { Warp(); }

void CurvedTextWarp::OnDisabled() {
    if (auto* text = Target()) text->warp.reset();
}

}  // namespace UI
