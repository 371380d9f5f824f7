/*
 * Drives the HUD's workers button and its countdown panel, builds their view tree and dumps their
 * state as JSON. Worker counts come from the model; the look follows from the worker service and
 * an availability signal, which meet in SetBuyExtraWorkerAvailable, where a scheme is picked, and
 * in ApplyScheme, which paints it and shows or hides the timer. The timer keeps its own expiry and
 * rewrites its text from a frame-loop callback. The widget pointers have to be wired before
 * services are set, because SetServices paints at once and skips widgets that are null.
 */
#include "guidance/hud/WorkersHudView.hpp"

#include "app/signals/MapItemSignals.hpp"
#include "app/graphics/GraphicsProvider.hpp"
#include "app/signals/UiSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "app/time/TimeFormatterService.hpp"
#include "data/profile/WorkersDataModel.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/Grayscale.hpp"
#include "engine/view/ViewObject.hpp"
#include "guidance/HintType.hpp"
#include "items/windows/BuyExtraWorkerWindow.hpp"
#include "items/workers/WorkerService.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <fmt/format.h>

#include <chrono>
#include <typeindex>

namespace Guidance::Hud {

// A negative count is a shortfall that is added to the maximum while the free count is held at
// zero. With current -2 and max 5 the result is Current 0, Max 5 - (-2) = 7 and Text "0/7"; with
// current 2 the pair passes through as "2/5".
WorkerCountShown ShowWorkerCount(int current, int max) {
    WorkerCountShown shown;
    shown.Current = current < 0 ? 0 : current;
    shown.Max = current < 0 ? max - current : max;
    shown.Text = fmt::format("{}/{}", shown.Current, shown.Max);
    return shown;
}

// Availability is tested first, so a hired worker with available false still gives Default;
// hasExtraWorker only decides between the other two looks.
ExtraWorkerSchemeKind ChooseExtraWorkerScheme(bool available, bool hasExtraWorker) {
    if (!available) return ExtraWorkerSchemeKind::Default;
    return hasExtraWorker ? ExtraWorkerSchemeKind::HasActiveExtraWorker : ExtraWorkerSchemeKind::BuyExtraWorkerAvailable;
}

// ---- the timer ----

void ExtraWorkerTimerContainer::SetServices(std::function<Core::DateTime()> now,
                                            std::function<std::string(Core::TimeSpan)> format,
                                            engine::TweenManager* tweens, engine::FrameLoop* loop) {
    now_ = std::move(now);
    format_ = std::move(format);
    tweens_ = tweens;
    // The old callback goes before loop_ is replaced, since tickId_ means something only to the
    // loop that issued it. A repeated call therefore leaves one callback at most, and a null loop
    // leaves none.
    if (loop_ != nullptr && tickId_ != 0) loop_->Remove(tickId_);
    loop_ = loop;
    tickId_ = 0;
    if (loop_ != nullptr) {
        // Unscaled time keeps the ticks at real speed when the game's time scale changes. The
        // lambda holds this, which is why OnDestroyed has to remove it.
        tickId_ = loop_->Add(engine::FramePhase::Update, [this](const engine::FrameTime& time) { Advance(time.unscaledDeltaTime); });
    }
}

namespace {
void Place(engine::ViewObject* panel, engine::Vector2 at) {
    if (panel != nullptr) panel->EnsureRectTransform().anchoredPosition = at;
}
}  // namespace

// Stores the date before the early return, so a timer already on show takes over a changed end at
// its next tick without sliding again.
void ExtraWorkerTimerContainer::Show(Core::DateTime extraWorkerExpirationDate) {
    expiry_ = extraWorkerExpirationDate;
    if (Object().ActiveSelf()) return;
    slide_.Kill();
    // The panel is put at its hidden spot before the object is activated, so the slide starts from
    // there and not from wherever the last one stopped.
    Place(_transformContainer, _anchorHiddenPosition);
    Object().SetActive(true);
    if (tweens_ != nullptr && _transformContainer != nullptr) {
        slide_ = engine::tweens::AnchorPos(*tweens_, *_transformContainer, _anchorShownPosition, kSlideSeconds,
                                           engine::Ease::InOutQuad);
    } else {
        Place(_transformContainer, _anchorShownPosition);
    }
    // Restarting the second and writing at once gives the panel a current text from the start; the
    // next rewrite follows after kTickSeconds.
    sinceTick_ = 0.0f;
    WriteText();
}

// The object stays active during the slide and is switched off when the tween completes. Without a
// tween manager or a panel there is no completion to wait for, so the timer is reset on the spot.
void ExtraWorkerTimerContainer::Hide() {
    if (!Object().ActiveSelf()) return;
    slide_.Kill();
    if (tweens_ == nullptr || _transformContainer == nullptr) {
        Reset();
        return;
    }
    slide_ = engine::tweens::AnchorPos(*tweens_, *_transformContainer, _anchorHiddenPosition, kSlideSeconds,
                                       engine::Ease::InOutQuad);
    // The callback captures the object's pointer, not this, and asks IsAlive before touching it,
    // so it does nothing once the object is gone.
    engine::ViewObject* self = &Object();
    if (auto* tween = slide_.Get()) {
        tween->OnComplete([self] {
            if (engine::ViewObject::IsAlive(self)) self->SetActive(false);
        });
    }
}

// Leaves expiry_ as it is, so RemainingSeconds keeps answering for a hidden timer; a caller that
// cares about what is visible has to ask Shown as well.
void ExtraWorkerTimerContainer::Reset() {
    slide_.Kill();
    Place(_transformContainer, _anchorHiddenPosition);
    Object().SetActive(false);
}

// Adds up frame time until a full second has gone by. Frames of 0.4 s reach 0.4, 0.8 and 1.2, so
// the third one writes and the sum starts again from 0, dropping the extra 0.2. The countdown does
// not drift from this, because WriteText takes the time left from the clock and not from the sum.
// A negative step counts as 0.
void ExtraWorkerTimerContainer::Advance(float unscaledSeconds) {
    if (!expiry_ || !Object().ActiveSelf()) return;
    sinceTick_ += unscaledSeconds > 0.0f ? unscaledSeconds : 0.0f;
    if (sinceTick_ < kTickSeconds) return;
    sinceTick_ = 0.0f;
    WriteText();
}

// The cast to whole seconds cuts the fraction: 59.9 s left gives 59, and an end 5 s ago gives -5,
// which is raised to 0. A missing clock counts like a missing expiry.
std::optional<std::int64_t> ExtraWorkerTimerContainer::RemainingSeconds() const {
    if (!expiry_ || !now_) return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(*expiry_ - now_()).count();
    return left < 0 ? 0 : left;
}

// The label keeps its old text when there is no expiry or no clock. Without a formatter, 75
// seconds read "75s".
void ExtraWorkerTimerContainer::WriteText() {
    const auto left = RemainingSeconds();
    if (!left || _textTimer == nullptr) return;
    const Core::TimeSpan span = std::chrono::seconds(*left);
    _textTimer->SetText(format_ ? format_(span) : fmt::format("{}s", *left));
}

// Still true while the panel slides out, as the object is switched off only at the slide's end.
bool ExtraWorkerTimerContainer::Shown() const { return Object().ActiveSelf(); }

std::string ExtraWorkerTimerContainer::TimerText() const { return _textTimer ? _textTimer->GetText() : std::string(); }

void ExtraWorkerTimerContainer::OnDestroyed() {
    slide_.Kill();
    if (loop_ != nullptr && tickId_ != 0) loop_->Remove(tickId_);
    tickId_ = 0;
    loop_ = nullptr;
}

// ---- the button ----

void WorkersHudView::InjectMembers(engine::di::Container& container) {
    Services services;
    auto model = container.TryResolve<::Models::Workers::IWorkersModel>();
    services.Model = model.get();
    services.Workers = container.TryResolve<::Game::Workers::IWorkerService>();
    services.SignalBus = container.TryResolve<engine::SignalBus>().get();
    engine::SignalBus* bus = services.SignalBus;
    // Captures the bus pointer alone, so opening the window does not depend on this view; without
    // a bus it opens nothing.
    services.OpenWindow = [bus] {
        if (bus == nullptr) return;
        Signals::UI::ShowWindowSignal signal;
        signal.WindowType = std::type_index(typeid(::Game::Workers::BuyExtraWorkerWindowPresenter));
        signal.LayerType = ::Core::Ui::Manager::LayerType::Window;
        bus->Fire(signal);
    };
    // The timer is equipped before the view's own SetServices, which may show it at once: Show
    // then needs the tweens to slide and the clock to write the time.
    if (_timerContainer != nullptr) {
        auto time = container.TryResolve<::Core::Services::ITimeProvider>();
        auto formatter = container.TryResolve<::Core::Services::ITimeFormatterService>();
        std::function<Core::DateTime()> now;
        if (time) now = [time] { return time->CurrentTime(); };
        std::function<std::string(Core::TimeSpan)> format;
        if (formatter) format = [formatter](Core::TimeSpan span) { return formatter->BiggerTwoTimeFormat(span); };
        _timerContainer->SetServices(std::move(now), std::move(format), container.TryResolve<engine::TweenManager>().get(),
                                     container.TryResolve<engine::FrameLoop>().get());
    }
    SetServices(std::move(services));
    if (auto graphics = container.TryResolve<::Services::Graphics::IGraphicsProvider>(); graphics && _icon != nullptr)
        tasks_.Spawn(LoadIcon(graphics, _icon));
}

// Static, with the provider held by value in the coroutine, so the provider stays alive across the
// wait. If no sprite arrives, the icon keeps the look it had.
engine::Task<void> WorkersHudView::LoadIcon(std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics,
                                            engine::ui::Image* icon) {
    auto sprite = co_await graphics->GetSpriteAsync(kIconPath);
    if (sprite) ::Services::Graphics::ShowSprite(*icon, sprite, kIconPath);
}

void WorkersHudView::SetServices(Services services) {
    // Must run while s_ still holds the old model, as the model's subscription is removed through
    // it.
    Unsubscribe();
    s_ = std::move(services);
    // Switching the timer off first lets a scheme applied further down show it afresh, past the
    // early return in Show.
    if (_timerContainer != nullptr) _timerContainer->Reset();
    if (s_.Model != nullptr) {
        modelId_ = s_.Model->ModelChangedEvent.Subscribe([this] { OnModelChanged(); });
        SetWorkerCount(s_.Model->AvailableWorkerCount(), s_.Model->MaxWorkerCount());
    }
    if (s_.SignalBus != nullptr) {
        availability_ = s_.SignalBus->Connect<Signals::Workers::BuyExtraWorkersAvailabilityUpdateSignal>(
            [this](const Signals::Workers::BuyExtraWorkersAvailabilityUpdateSignal& signal) {
                SetBuyExtraWorkerAvailable(signal.IsAvailable);
            });
    }
    // The connection hears only signals fired from now on, so the starting look is asked from the
    // service. Without the service the button keeps its look until a signal comes.
    if (s_.Workers) SetBuyExtraWorkerAvailable(s_.Workers->PassedExtraWorkerRequirements());
}

// Keeps the raw values, negative ones included, and not the adjusted pair on the label, because
// OnModelChanged compares these fields with the model.
void WorkersHudView::SetWorkerCount(int current, int max) {
    currentWorkersCount_ = current;
    maxWorkersCount_ = max;
    if (_workersCount != nullptr) _workersCount->SetText(ShowWorkerCount(current, max).Text);
}

// The look is refreshed on every model change, since the extra worker's state can differ while the
// counts stay equal; the label is rewritten only when one of the two counts has changed.
void WorkersHudView::OnModelChanged() {
    if (!engine::ViewObject::IsAlive(&Object())) return;
    if (s_.Workers) SetBuyExtraWorkerAvailable(s_.Workers->PassedExtraWorkerRequirements());
    if (s_.Model != nullptr &&
        (s_.Model->AvailableWorkerCount() != currentWorkersCount_ || s_.Model->MaxWorkerCount() != maxWorkersCount_)) {
        SetWorkerCount(s_.Model->AvailableWorkerCount(), s_.Model->MaxWorkerCount());
    }
}

// The caller supplies the availability, but whether a worker is hired is read afresh from the
// service; without a service it counts as not hired.
void WorkersHudView::SetBuyExtraWorkerAvailable(bool available) {
    const bool hired = s_.Workers && s_.Workers->HasExtraWorker();
    switch (ChooseExtraWorkerScheme(available, hired)) {
        case ExtraWorkerSchemeKind::Default: ApplyScheme(_schemeDefault); break;
        case ExtraWorkerSchemeKind::BuyExtraWorkerAvailable: ApplyScheme(_schemeBuyExtraWorkerAvailable); break;
        case ExtraWorkerSchemeKind::HasActiveExtraWorker: ApplyScheme(_schemeHasActiveExtraWorker); break;
    }
}

void WorkersHudView::ApplyScheme(const ExtraWorkerHudViewScheme& scheme) {
    scheme_ = scheme.Name;
    if (_imageBackground != nullptr) _imageBackground->color = scheme.SpriteBackground;
    if (_plusButtonGrayscaleAdapter != nullptr) {
        // The grayscale material is made on first use and kept, so later schemes only change its
        // power.
        if (!_plusButtonGrayscaleAdapter->material)
            _plusButtonGrayscaleAdapter->material = std::make_shared<engine::Material>(engine::MakeGrayscaleMaterial());
        _plusButtonGrayscaleAdapter->material->SetFloat(engine::GrayscaleIds().power, scheme.PlusButtonBlackAndWhitePower);
    }
    if (_workersCount != nullptr) _workersCount->color = scheme.ColorWorkerCountText;
    if (_timerContainer == nullptr) return;
    // The timer needs both a scheme that allows it and a known end date: the hired look without a
    // date hides it.
    const auto expiry = s_.Workers ? s_.Workers->ExtraWorkerExpirationDate() : std::nullopt;
    if (scheme.TimerContainerShown && expiry) {
        _timerContainer->Show(*expiry);
    } else {
        _timerContainer->Hide();
    }
}

// Asks the service again at the moment of the press and does not go by the scheme on display,
// which may be older. With no worker service the press falls through to the hint.
void WorkersHudView::Press() {
    if (s_.Workers && s_.Workers->PassedExtraWorkerRequirements()) {
        if (s_.OpenWindow) s_.OpenWindow();
        return;
    }
    if (s_.SignalBus == nullptr) return;
    Signals::UI::ShowHintSignal hint;
    hint.Text = kKeepPlayingHint;
    hint.NeedLocalization = true;
    hint.HintType = ::Guidance::Hints::HintType::Center;
    s_.SignalBus->Fire(hint);
}

std::string WorkersHudView::CountText() const { return _workersCount ? _workersCount->GetText() : std::string(); }

void WorkersHudView::OnEnabled() {
    // A pressId_ of 0 means not subscribed, so being enabled twice does not make one press count
    // twice.
    if (_buttonBuyExtraWorker != nullptr && pressId_ == 0)
        pressId_ = _buttonBuyExtraWorker->onClick.Subscribe([this] { Press(); });
    if (s_.Workers) SetBuyExtraWorkerAvailable(s_.Workers->PassedExtraWorkerRequirements());
}

void WorkersHudView::OnDisabled() {
    if (_buttonBuyExtraWorker != nullptr && pressId_ != 0) _buttonBuyExtraWorker->onClick.Unsubscribe(pressId_);
    pressId_ = 0;
}

// Serves both a change of services and the destruction; clearing modelId_ keeps a second call from
// removing the same subscription again.
void WorkersHudView::Unsubscribe() {
    if (s_.Model != nullptr && modelId_ != 0) s_.Model->ModelChangedEvent.Unsubscribe(modelId_);
    modelId_ = 0;
    availability_.Disconnect();
}

// The icon load holds a raw pointer to the image, so its scope is closed first; the press, model
// and signal callbacks follow because they capture this.
void WorkersHudView::OnDestroyed() {
    tasks_.Dispose();
    OnDisabled();
    Unsubscribe();
}

// ---- the template ----

namespace {

using namespace UI::Widget::Build;
using engine::Color;
using engine::ViewObject;

const Color kPanel{0.10f, 0.16f, 0.32f, 0.85f};
const Color kOffer{0.16f, 0.42f, 0.22f, 0.92f};
const Color kHired{0.62f, 0.44f, 0.10f, 0.95f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kGold{1.0f, 0.88f, 0.42f, 1.0f};

}  // namespace

ViewObject& BuildWorkersHudView(ViewObject& gameHud) {
    // Below the level counter, beside the settings button.
    ViewObject& root = Child(gameHud, "WorkersHudView", {-150.0f, -124.0f}, {170.0f, 64.0f});
    // Both anchors sit at the parent's top centre, which makes the position above an offset from
    // that point: 150 to the left and 124 down.
    auto& rect = root.EnsureRectTransform();
    rect.anchorMin = {0.5f, 1.0f};
    rect.anchorMax = {0.5f, 1.0f};

    // The timer first, so that it slides out from behind the button.
    ViewObject& timerRoot = Child(root, "ExtraWorkerTimer", {}, {170.0f, 64.0f});
    auto& timer = timerRoot.AddComponent<ExtraWorkerTimerContainer>();
    ViewObject& timerPanel = Child(timerRoot, "Panel", {0.0f, 0.0f}, {150.0f, 40.0f});
    Panel(timerPanel, Color{0.06f, 0.08f, 0.14f, 0.92f}).raycastTarget = false;
    timer._transformContainer = &timerPanel;
    timer._textTimer = &Label(timerPanel, "Time", {}, {146.0f, 36.0f}, "", false, 22.0f);
    timer._textTimer->color = kGold;
    // The 52 is half the button's height of 64 plus half the panel's 40, so with centred pivots
    // the shown panel sits flush under the button.
    timer._anchorHiddenPosition = {0.0f, 0.0f};
    timer._anchorShownPosition = {0.0f, -52.0f};
    // Starts inactive, because Show slides the panel in only when the object is off.
    timerRoot.SetActive(false);

    engine::ui::Image& background = Panel(root, kPanel);
    auto& view = root.AddComponent<WorkersHudView>();
    view._imageBackground = &background;
    view._timerContainer = &timer;

    ViewObject& icon = Child(root, "Icon", {-57.0f, 0.0f}, {52.0f, 52.0f});
    auto& iconImage = Panel(icon, Color{1.0f, 0.80f, 0.25f, 1.0f});
    iconImage.raycastTarget = false;
    view._icon = &iconImage;
    view._workersCount = &Label(root, "Count", {8.0f, 0.0f}, {80.0f, 56.0f}, "0/0", false, 30.0f);

    engine::ui::Button& plus = ButtonChild(root, "BuyExtraWorkerButton", {62.0f, 0.0f}, {44.0f, 44.0f});
    // Clearing the sprite leaves the plain tint. The same image becomes the grayscale target; if
    // the button has none, the pointer stays null and ApplyScheme skips the greying.
    if (auto* image = plus.Object().GetComponent<engine::ui::Image>()) {
        image->sprite.clear();
        image->color = Color{0.30f, 0.74f, 0.32f, 1.0f};
        view._plusButtonGrayscaleAdapter = image;
    }
    Label(plus.Object(), "Plus", {0.0f, 2.0f}, {44.0f, 44.0f}, "+", false, 34.0f).color = kWhite;
    view._buttonBuyExtraWorker = &plus;

    // The values are name, background, count colour, grey power and timer. The plus keeps its
    // colour only on the offer (0); it is grey (1) in the default and hired looks, and only the
    // hired look allows the timer.
    view._schemeDefault = {"default", kPanel, kWhite, 1.0f, false};
    view._schemeBuyExtraWorkerAvailable = {"buyAvailable", kOffer, kWhite, 0.0f, false};
    view._schemeHasActiveExtraWorker = {"hasActive", kHired, kGold, 1.0f, true};
    return root;
}

// Gives JSON null when no workers view is found, and leaves the timer entry out when the view has
// no timer.
nlohmann::ordered_json DumpWorkersHud(const ViewObject& hud) {
    const auto* view = hud.GetComponentInChildren<WorkersHudView>(true);
    if (view == nullptr) return nullptr;
    nlohmann::ordered_json out;
    out["text"] = view->CountText();
    out["scheme"] = view->SchemeName();
    out["shown"] = view->Object().ActiveInHierarchy();
    if (const auto* timer = view->_timerContainer) {
        out["timer"] = {{"shown", timer->Shown()}, {"text", timer->TimerText()}};
        // The seconds are left out for a hidden timer, since its last expiry is still stored and
        // would look like a running countdown.
        if (const auto left = timer->RemainingSeconds(); left && timer->Shown()) out["timer"]["remaining"] = *left;
    }
    return out;
}

}  // namespace Guidance::Hud
