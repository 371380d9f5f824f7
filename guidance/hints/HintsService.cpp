/*
 * Takes hint requests from the signal bus and shows them as animated plates. The service finds the
 * handler registered for the hint's type, loads icons if needed, records the hint and hands it to
 * that presenter. The presenter takes a view from its pool or builds one; the view plays its
 * sequence and raises Hidden, which sends it back to the pool. Hints of one type may overlap, each
 * on its own view. A presenter must have its template and be registered before a hint arrives.
 */
#include "guidance/hints/HintsService.hpp"

#include "app/graphics/GraphicsProvider.hpp"
#include "app/graphics/TextSpriteAssetsService.hpp"
#include "app/localization/LocalizationService.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/WhenAll.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"

#include <algorithm>
#include <cmath>

namespace Guidance::Hints {

const char* HintTypeName(HintType type) {
    switch (type) {
        case HintType::Top: return "Top";
        case HintType::Center: return "Center";
        case HintType::Bottom: return "Bottom";
    }
    return "Unknown";
}

// ---- service ----

void HintsService::Initialize() {
    if (subscribed_ || services_.SignalBus == nullptr) return;
    services_.SignalBus->Subscribe<Signals::UI::ShowHintSignal>(this, &HintsService::OnShowHint);
    subscribed_ = true;
}

void HintsService::Dispose() {
    // Comes before the early return, so the scope of the icon tasks, which use this object, is
    // closed even if nothing was subscribed. subscribed_ implies a bus that is not null, so the
    // bus is not checked below.
    scope_.Dispose();
    if (!subscribed_) return;
    services_.SignalBus->TryUnsubscribe<Signals::UI::ShowHintSignal>(this, &HintsService::OnShowHint);
    subscribed_ = false;
}

void HintsService::RegisterHandler(IHintHandler& handler) {
    // The first handler for a type stays and later ones are ignored. UnregisterHandler therefore
    // compares the pointer: an ignored presenter must not remove the one in place.
    _handlers.try_emplace(handler.HandledType(), &handler);
}

void HintsService::UnregisterHandler(IHintHandler& handler) {
    const auto it = _handlers.find(handler.HandledType());
    if (it != _handlers.end() && it->second == &handler) _handlers.erase(it);
}

IHintHandler* HintsService::HandlerFor(HintType type) const {
    const auto it = _handlers.find(type);
    return it == _handlers.end() ? nullptr : it->second;
}

void HintsService::OnShowHint(const Signals::UI::ShowHintSignal& signal) {
    IHintHandler* handler = HandlerFor(signal.HintType);
    if (handler == nullptr) {
        engine::log::Error("Hint handler for HintType '{}' not found!", HintTypeName(signal.HintType));
        return;
    }
    std::string message = signal.Text;
    if (signal.NeedLocalization && services_.Localization != nullptr) message = services_.Localization->GetTranslation(signal.Text);
    // Icons need item ids and both services; otherwise the hint appears at once as plain text. The
    // other path waits for loads, so a hint with icons can appear after a plain one requested
    // later.
    if (signal.ItemDesignIds.empty() || services_.Graphics == nullptr || services_.TextSprites == nullptr) {
        Present(*handler, message, nullptr, 0);
        return;
    }
    scope_.Spawn(ShowWithIconsAsync(signal.HintType, std::move(message), signal.ItemDesignIds));
}

// The parameters are values, not references, because the signal may be gone by the time the loads
// finish.
engine::Task<void> HintsService::ShowWithIconsAsync(HintType type, std::string message, std::vector<std::string> itemIds) {
    std::vector<engine::Task<::Services::Graphics::SpritePtr>> loads;
    loads.reserve(itemIds.size());
    for (const std::string& id : itemIds) loads.push_back(services_.Graphics->GetItemIconAsync(id));
    engine::Task<std::vector<::Services::Graphics::SpritePtr>> all = engine::WhenAll(std::move(loads));
    std::vector<::Services::Graphics::SpritePtr> icons = co_await all;
    // The presenter may have gone while the icons loaded: ask again.
    IHintHandler* handler = HandlerFor(type);
    if (handler == nullptr) {
        engine::log::Error("Hint handler for HintType '{}' not found!", HintTypeName(type));
        co_return;
    }
    SpriteAssetPtr asset = services_.TextSprites->GetSpriteAsset(icons, static_cast<float>(handler->FontSize()));
    Present(*handler, message, std::move(asset), static_cast<int>(icons.size()));
}

void HintsService::Present(IHintHandler& handler, const std::string& message, SpriteAssetPtr asset, int icons) {
    // Recorded before showing, so the list also holds a hint that its presenter drops for lack of
    // a template. The oldest entries go once kShownKept is passed, while shownCount_ keeps
    // counting.
    shown_.push_back({message, handler.HandledType(), icons});
    while (shown_.size() > kShownKept) shown_.pop_front();
    ++shownCount_;
    handler.ShowHint(message, std::move(asset));
}

// ---- views ----

int BaseHintView::FontSize() const { return _text ? static_cast<int>(std::lround(_text->FontSize())) : 0; }

engine::ViewObject& BaseHintView::Moving() const { return Object(); }

void BaseHintView::ShowHint(const std::string& text, SpriteAssetPtr spriteAsset) {
    if (_text != nullptr) {
        // Set before the text, so the asset is in place when the new text arrives; a null one
        // clears the icons of the view's previous hint.
        _text->spriteAsset = std::move(spriteAsset);
        _text->SetText(text);
    }
    _animationSequence.Kill();
    // Without tweens the hint ends at once and Hidden is raised inside this call, so the presenter
    // has to be subscribed by then.
    if (tweens_ == nullptr) {
        playing_ = false;
        Hidden.Raise(*this);
        return;
    }
    auto sequence = std::make_unique<engine::Sequence>();
    sequence->SetTarget(Object().Handle());
    // Animate writes the start values immediately and only queues the tweens.
    Animate(*sequence);
    sequence->OnComplete([this] {
        playing_ = false;
        Hidden.Raise(*this);
    });
    playing_ = true;
    _animationSequence = tweens_->Add(std::move(sequence));
}

void BaseHintView::OnDestroyed() {
    _animationSequence.Kill();
    playing_ = false;
}

namespace {

// Fades the view's group between two alphas.
std::unique_ptr<engine::Tween> Alpha(engine::ui::CanvasGroup* group, float to, float duration, engine::Ease ease) {
    // A tween that does nothing but lasts as long keeps the later steps on time.
    if (group == nullptr) return engine::tweens::Float(0.0f, 1.0f, duration, [](float) {}, ease);
    return engine::tweens::Fade(*group, to, duration, ease);
}

}  // namespace

void CenterHintView::Animate(engine::Sequence& sequence) {
    engine::ViewObject& view = Moving();
    view.SetLocalPosition({0.0f, _initialYOffset, 0.0f});
    if (_canvasRenderer) _canvasRenderer->alpha = 0.0f;
    sequence.Append(Alpha(_canvasRenderer, 1.0f, AppearanceDuration, AppearanceEase));
    sequence.Append(Alpha(_canvasRenderer, 0.0f, DisappearanceDuration, DisappearanceEase));
    // The move runs under both fades, from _initialYOffset to _moveSpeed, which serves as a height
    // here.
    sequence.Insert(0.0f, engine::tweens::LocalMove(view, {0.0f, _moveSpeed, 0.0f}, AppearanceDuration + DisappearanceDuration,
                                                    _moveEase));
}

void TopHintView::Animate(engine::Sequence& sequence) {
    engine::ViewObject& view = Moving();
    view.SetLocalScale({1.0f, 1.0f, 1.0f});
    if (_canvasRenderer) _canvasRenderer->alpha = 0.0f;
    auto pulse = engine::tweens::Scale(view, _pulseScale, _pulseDuration * 0.5f, engine::Ease::OutCubic);
    // One pulse is two yoyo legs, out and back. For example, _pulseDuration 0.5 and _pulseLoops 3
    // give 6 legs of 0.25 s, 1.5 s in all; a DisappearanceDuration of 0.3 then starts the fade out
    // at 1.2 s, so both end together.
    pulse->SetLoops(std::max(1, 2 * _pulseLoops), engine::LoopType::Yoyo);
    sequence.Append(std::move(pulse));
    sequence.Insert(0.0f, Alpha(_canvasRenderer, 1.0f, AppearanceDuration, AppearanceEase));
    const float fadeAt = std::max(0.0f, _pulseDuration * static_cast<float>(_pulseLoops) - DisappearanceDuration);
    sequence.Insert(fadeAt, Alpha(_canvasRenderer, 0.0f, DisappearanceDuration, DisappearanceEase));
}

void EdgeHintView::Animate(engine::Sequence& sequence) {
    engine::ViewObject& view = Moving();
    view.SetLocalPosition({0.0f, 0.0f, 0.0f});
    // The closing tween leaves the scale at 0, so a reused view would stay invisible without this.
    view.SetLocalScale({1.0f, 1.0f, 1.0f});
    if (_canvasRenderer) _canvasRenderer->alpha = 0.0f;
    const float height = view.Rect() ? view.Rect()->sizeDelta.y : 0.0f;
    // A top hint slides down and the others up by the plate's height; without a rect the view does
    // not slide.
    const float y = _hintType == HintType::Top ? -height : height;
    sequence.Append(engine::tweens::LocalMove(view, {0.0f, y, 0.0f}, AppearanceDuration, AppearanceEase));
    sequence.Join(Alpha(_canvasRenderer, 1.0f, AppearanceDuration, AppearanceEase));
    sequence.AppendInterval(_displayMessageDuration);
    sequence.Append(engine::tweens::Scale(view, 0.0f, DisappearanceDuration, DisappearanceEase));
    sequence.Join(Alpha(_canvasRenderer, 0.0f, DisappearanceDuration, DisappearanceEase));
}

// ---- presenter ----

void HintPresenterComponent::SetTemplate(Template hintTemplate, HintType type, int fontSize) {
    _hintTemplate = std::move(hintTemplate);
    type_ = type;
    fontSize_ = fontSize;
}

void HintPresenterComponent::Construct(const std::shared_ptr<IHintsService>& hintsService, engine::TweenManager& tweens) {
    _hintsService = hintsService;
    tweens_ = &tweens;
    _viewsPool.clear();
    if (hintsService) hintsService->RegisterHandler(*this);
}

void HintPresenterComponent::OnDestroyed() {
    // The service holds a raw pointer to this presenter and must forget it here. The weak
    // reference covers the case where the service went first.
    if (auto service = _hintsService.lock()) service->UnregisterHandler(*this);
    _hintsService.reset();
}

// The view returned last is taken first. It moves behind its siblings in the list to be drawn over
// hints still showing, and its position is reset because its last animation may have moved it.
BaseHintView& HintPresenterComponent::TakeView() {
    BaseHintView* view = nullptr;
    if (!_viewsPool.empty()) {
        view = _viewsPool.back();
        _viewsPool.pop_back();
        view->Object().SetAsLastSibling();
    } else {
        view = &_hintTemplate(Object());
        if (tweens_ != nullptr) view->SetTweens(*tweens_);
        views_.push_back(view);
    }
    view->Object().SetLocalPosition({0.0f, 0.0f, 0.0f});
    view->Object().SetActive(true);
    return *view;
}

void HintPresenterComponent::ShowHint(const std::string& text, SpriteAssetPtr spriteAsset) {
    if (!_hintTemplate) return;
    BaseHintView& view = TakeView();
    BaseHintView* raw = &view;
    hiddenIds_[raw] = view.Hidden.Subscribe([this](IHintView& hidden) { OnHidden(hidden); });
    view.ShowHint(text, std::move(spriteAsset));
}

void HintPresenterComponent::OnHidden(IHintView& view) {
    auto* base = dynamic_cast<BaseHintView*>(&view);
    if (base == nullptr) return;
    if (const auto it = hiddenIds_.find(base); it != hiddenIds_.end()) {
        base->Hidden.Unsubscribe(it->second);
        hiddenIds_.erase(it);
    }
    base->Object().SetActive(false);
    // A view listed twice could be handed to two hints at once.
    if (std::find(_viewsPool.begin(), _viewsPool.end(), base) == _viewsPool.end()) _viewsPool.push_back(base);
}

}  // namespace Guidance::Hints
