/*
 * Implements the views of the system windows along with two helpers, a label that follows the
 * chosen language and a holder for button subscriptions. The views find their parts by fixed paths
 * in the template and take services from the container as optional, so a missing one is logged or
 * skipped and the rest of the window still works. Taps and loading progress become events or
 * button handlers for the presenters. The network error and loading views run their delays in a
 * task scope, which is disposed on destruction so that a pending delay does not outlive its view.
 */
#include "ui/windows/system/SystemWindowViews.hpp"

#include "app/localization/LocalizationService.hpp"
#include "app/scenes/LoadingScene.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "engine/core/Log.hpp"
#include "engine/device/DeviceServices.hpp"
#include "engine/di/Container.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"

#include <utility>

namespace UI::Windows {

// --- LocalizedLabel --------------------------------------------------------------------------

LocalizedLabel::~LocalizedLabel() { Detach(); }

void LocalizedLabel::InjectMembers(engine::di::Container& container) {
    // Drops an earlier subscription first, so being injected again does not leave two callbacks on
    // the service.
    Detach();
    auto service = container.TryResolve<Services::Localization::ILocalizationService>();
    // Held weakly: a label does not keep the service alive, and Refresh and Detach lock it before
    // each use.
    localization_ = service;
    if (service) changeSubscription_ = service->ChangeLocalize().Subscribe([this] { Refresh(); });
    // Needed even without a service, and also for the first text: the change event only reports
    // later switches.
    Refresh();
}

void LocalizedLabel::Detach() {
    if (!changeSubscription_) return;
    // If the service has already gone, its event went with it, and only the stored id needs
    // clearing.
    if (auto service = localization_.lock()) service->ChangeLocalize().Unsubscribe(*changeSubscription_);
    changeSubscription_.reset();
}

void LocalizedLabel::Refresh() {
    auto* text = Object().GetComponent<engine::ui::Text>();
    if (text == nullptr) return;
    std::string shown = fallback_;
    if (auto service = localization_.lock()) {
        std::string translated = service->GetTranslation(key_);
        // An empty result or the key itself counts as untranslated. For the key UI/RETRY, getting
        // "UI/RETRY" back shows the fallback "Retry" instead of the raw key.
        if (!translated.empty() && translated != key_) shown = std::move(translated);
    }
    text->SetText(std::move(shown));
}

// --- ButtonHandlers --------------------------------------------------------------------------

void ButtonHandlers::Add(engine::ui::Button* button, std::function<void()> handler) {
    // Null is accepted so that callers can pass the result of a failed lookup straight on; PartOf
    // has already logged it.
    if (button == nullptr) return;
    // The object's handle is kept beside the raw button pointer, since RemoveAll must know whether
    // the object still lives before it touches the button.
    entries_.push_back({button->Object().Handle(), button, button->onClick.Subscribe(std::move(handler))});
}

void ButtonHandlers::RemoveAll() {
    for (const Entry& entry : entries_) {
        // A button whose object is already going needs no unsubscribing.
        if (entry.object.IsAlive()) entry.button->onClick.Unsubscribe(entry.id);
    }
    entries_.clear();
}

namespace {

// Finds a component by its path below the root. A missing object and an object without the
// component both give an error in the log and null, so the callers store the result and check it
// when used.
template <typename T>
T* PartOf(engine::ViewObject& root, const char* path, const char* view) {
    engine::ViewObject* object = root.Find(path);
    T* part = object != nullptr ? object->GetComponent<T>() : nullptr;
    if (part == nullptr) engine::log::Error("{}: the template has no '{}'", view, path);
    return part;
}

}  // namespace

// --- NoInternetWindowView --------------------------------------------------------------------

void NoInternetWindowView::InjectMembers(engine::di::Container& container) {
    tweens_ = container.TryResolve<engine::TweenManager>();
}

void NoInternetWindowView::OnAwake() {
    retryButton_ = PartOf<engine::ui::Button>(Object(), "Content/Panel/RetryButton", "NoInternetWindowView");
    contentGroup_ = PartOf<engine::ui::CanvasGroup>(Object(), "Content", "NoInternetWindowView");
    spinnerGroup_ = PartOf<engine::ui::CanvasGroup>(Object(), "Spinner", "NoInternetWindowView");
    spinnerIcon_ = Object().Find("Spinner/Icon");
    Reset();
}

engine::Task<void> NoInternetWindowView::Open() {
    // The window may have been closed in the middle of a retry animation, so each opening starts
    // from visible content and a hidden spinner.
    Reset();
    // Each opening gets a cancellation source of its own; the old one is cancelled before it is
    // replaced, so work bound to it stops.
    cancellation_->Cancel();
    cancellation_ = std::make_unique<engine::CancellationSource>();
    return BaseView::Open();
}

void NoInternetWindowView::OnEnabled() {
    // The retry handler is attached on the first activation and stays until OnDestroyed. Without
    // the flag each activation would add one more.
    if (shownOnce_) return;
    shownOnce_ = true;
    Reset();
    retryHandlers_.Add(retryButton_, [this] { OnRetry(); });
}

void NoInternetWindowView::OnDestroyed() {
    // The sequence's last callback captures this, so it must be killed before the view goes.
    StopSequence();
    retryHandlers_.RemoveAll();
    cancellation_->Cancel();
}

// Also serves as the mark of a running retry: OnRetry activates the spinner object and Reset
// deactivates it.
bool NoInternetWindowView::SpinnerShowing() const {
    return spinnerGroup_ != nullptr && spinnerGroup_->Object().ActiveSelf();
}

float NoInternetWindowView::ContentAlpha() const { return contentGroup_ != nullptr ? contentGroup_->alpha : 0.0f; }

// Returns to the resting state from any point of the animation. The sequence is stopped first,
// otherwise it would go on changing the alphas set here.
void NoInternetWindowView::Reset() {
    StopSequence();
    if (contentGroup_ != nullptr) contentGroup_->alpha = 1.0f;
    if (spinnerGroup_ != nullptr) {
        spinnerGroup_->alpha = 0.0f;
        spinnerGroup_->Object().SetActive(false);
    }
}

void NoInternetWindowView::StopSequence() {
    sequence_.Kill();
    sequence_ = {};
}

void NoInternetWindowView::OnRetry() {
    // Taps during the animation are ignored, so it cannot be restarted halfway.
    if (SpinnerShowing()) return;
    if (contentGroup_ == nullptr || spinnerGroup_ == nullptr) return;
    if (!tweens_) {
        engine::log::Warning("NoInternetWindowView: no tween manager, the retry animation cannot play");
        return;
    }
    StopSequence();
    spinnerGroup_->alpha = 0.0f;
    spinnerGroup_->Object().SetActive(true);

    auto sequence = std::make_unique<engine::Sequence>();
    // The steps run in turn: content out, spinner in, spinning time, spinner out, content in. The
    // whole takes four fade durations plus one SpinnerAnimationDurationInSeconds.
    sequence->Append(engine::tweens::Fade(*contentGroup_, 0.0f, SpinnerFadeDurationInSeconds))
        .Append(engine::tweens::Fade(*spinnerGroup_, 1.0f, SpinnerFadeDurationInSeconds))
        .AppendInterval(SpinnerAnimationDurationInSeconds);
    if (spinnerIcon_ != nullptr) {
        // Joined to the waiting interval and of the same length. Five whole turns, 1800 degrees,
        // bring the icon back to the angle it started from, so the next retry looks the same.
        sequence->Join(engine::tweens::LocalRotate(*spinnerIcon_, spinnerIcon_->LocalRotation() - 360.0f * 5.0f,
                                                   SpinnerAnimationDurationInSeconds, engine::Ease::Linear));
    }
    sequence->Append(engine::tweens::Fade(*spinnerGroup_, 0.0f, SpinnerFadeDurationInSeconds))
        .Append(engine::tweens::Fade(*contentGroup_, 1.0f, SpinnerFadeDurationInSeconds))
        .AppendCallback([this] {
            // The sequence ends here: reset without killing the tween that runs this callback.
            sequence_ = {};
            Reset();
        });
    // The handle is kept so that StopSequence can end the animation early.
    sequence_ = tweens_->Add(std::move(sequence));
}

// --- NetworkErrorWindowView ------------------------------------------------------------------

void NetworkErrorWindowView::OnAwake() {
    closeButton_ = PartOf<engine::ui::Button>(Object(), "Panel/CloseButton", "NetworkErrorWindowView");
}

void NetworkErrorWindowView::OnEnabled() {
    // A delay still waiting from an earlier activation is stopped, otherwise both would attach a
    // handler and one tap would raise CloseEvent twice.
    if (pending_ != 0) scope_.Stop(pending_);
    pending_ = scope_.Spawn(AttachAfterDelay());
}

engine::Task<void> NetworkErrorWindowView::AttachAfterDelay() {
    // Taps during the first second after activation go nowhere.
    co_await engine::Delay(CloseButtonDelaySeconds, scope_.Token(), true);
    // Zero means that no delay is waiting, so OnDisabled and OnEnabled do not try to stop this
    // finished task.
    pending_ = 0;
    closeHandlers_.Add(closeButton_, [this] { closeEvent_.Raise(); });
}

// Undoes both stages, the waiting delay or the attached handler, whichever was reached. The next
// activation therefore begins with the full delay again.
void NetworkErrorWindowView::OnDisabled() {
    if (pending_ != 0) scope_.Stop(pending_);
    pending_ = 0;
    closeHandlers_.RemoveAll();
}

void NetworkErrorWindowView::OnDestroyed() {
    closeHandlers_.RemoveAll();
    scope_.Dispose();
}

// --- UpdateRequiredWindowView ----------------------------------------------------------------

void UpdateRequiredWindowView::InjectMembers(engine::di::Container& container) {
    configurationProvider_ = container.TryResolve<ConfigsData::ConfigurationProvider>();
    linkOpener_ = container.TryResolve<engine::device::ILinkOpener>();
}

void UpdateRequiredWindowView::OnAwake() {
    updateButton_ = PartOf<engine::ui::Button>(Object(), "Panel/UpdateButton", "UpdateRequiredWindowView");
}

void UpdateRequiredWindowView::OnEnabled() {
    // The handler survives deactivation, so it is added only while the holder is empty; a second
    // activation does not open the store twice per tap.
    if (updateHandlers_.Empty()) updateHandlers_.Add(updateButton_, [this] { OpenStorePage(); });
}

void UpdateRequiredWindowView::OpenStorePage() {
    // The configuration is read at the tap and not at injection, so links loaded in the meantime
    // are used. A missing provider, missing configuration and empty address all end in the same
    // error.
    const auto links = configurationProvider_ ? configurationProvider_->GetConfiguration<Models::Links::LinksConfiguration>()
                                              : nullptr;
    if (!links || links->StoreAppPage().empty()) {
        engine::log::Error("UpdateRequiredWindowView: no store page is configured");
        return;
    }
    if (!linkOpener_) {
        engine::log::Error("UpdateRequiredWindowView: no link opener to open {}", links->StoreAppPage());
        return;
    }
    engine::log::Info("UpdateRequiredWindowView: opening the store page {}", links->StoreAppPage());
    linkOpener_->OpenURL(links->StoreAppPage());
}

// --- QuitGameWindowView ----------------------------------------------------------------------

void QuitGameWindowView::OnAwake() {
    // The view only looks its buttons up; QuitGameWindowPresenter attaches what they do.
    closeButton_ = PartOf<engine::ui::Button>(Object(), "Panel/CloseButton", "QuitGameWindowView");
    yesButton_ = PartOf<engine::ui::Button>(Object(), "Panel/YesButton", "QuitGameWindowView");
    noButton_ = PartOf<engine::ui::Button>(Object(), "Panel/NoButton", "QuitGameWindowView");
}

// --- InGameLoadingWindowView -----------------------------------------------------------------

void InGameLoadingWindowView::InjectMembers(engine::di::Container& container) {
    // Injection may happen again; the widget is added to the frame only once.
    if (loadingBar_ != nullptr) return;
    auto tweens = container.TryResolve<engine::TweenManager>();
    engine::ViewObject* frame = Object().Find("Panel/LoadingBar");
    engine::ViewObject* fill = Object().Find("Panel/LoadingBar/Fill");
    engine::ViewObject* label = Object().Find("Panel/LoadingBar/ProgressText");
    // Without a bar the window still loads: SetBar skips the null widget, and completion is
    // reported as usual.
    if (!tweens || frame == nullptr || fill == nullptr || label == nullptr) {
        engine::log::Error("InGameLoadingWindowView: no loading bar (tweens or template parts missing)");
        return;
    }
    ::Core::Loading::LoadingBarWidget::Parts parts;
    parts.loadingTransform = &fill->EnsureRectTransform();
    parts.progressText = label->GetComponent<engine::ui::Text>();
    parts.minXSize = 0.0f;
    // The frame is 460 wide and the fill starts 10 inside it, so 460 - 2 * 10 = 440 is a full bar.
    // Half progress would be a width of 220.
    parts.maxXSize = 440.0f;
    parts.ySize = 28.0f;
    parts.fillingAnimationDuration = 0.2f;
    // Tweens are bound in the project container and outlive every view.
    loadingBar_ = &frame->AddComponent<::Core::Loading::LoadingBarWidget>(*tweens, parts);
}

void InGameLoadingWindowView::StartLoading(std::shared_ptr<::Core::Loading::LoadingController> controller) {
    if (!controller) {
        engine::log::Error("InGameLoadingWindowView: StartLoading without a controller");
        return;
    }
    // Lets go of a controller followed earlier, so its late events cannot move the bar or report
    // an end for the new one.
    StopFollowing();
    // Stored weakly: the caller must keep the controller alive while it loads.
    controller_ = controller;
    progressSubscription_ = controller->ProgressChangeEvent().Subscribe([this](float value) { SetBar(value); });
    completeSubscription_ = controller->CompleteEvent().Subscribe([this] { OnComplete(); });
    // The bar is set to zero and both events are subscribed before Run, so progress reported
    // during that call is neither missed nor overwritten.
    SetBar(0.0f);
    controller->Run();
}

void InGameLoadingWindowView::SetBar(float value) {
    // The value is recorded even when there is no widget to show it.
    barValue_ = value;
    if (loadingBar_ != nullptr) loadingBar_->UpdateProgress(value);
}

void InGameLoadingWindowView::StopFollowing() {
    // Ids are only meaningful to the controller they came from, so they are cleared together with
    // it, whether or not it still exists.
    if (auto controller = controller_.lock()) {
        if (progressSubscription_) controller->ProgressChangeEvent().Unsubscribe(*progressSubscription_);
        if (completeSubscription_) controller->CompleteEvent().Unsubscribe(*completeSubscription_);
    }
    progressSubscription_.reset();
    completeSubscription_.reset();
    controller_.reset();
}

void InGameLoadingWindowView::OnComplete() {
    // Detached first, so no later progress value can pull the bar back from full.
    StopFollowing();
    SetBar(1.0f);
    // The end is reported after a delay, which leaves the full bar on screen for a moment before
    // the presenter closes the window.
    scope_.Spawn(RaiseCompleteLater());
}

engine::Task<void> InGameLoadingWindowView::RaiseCompleteLater() {
    co_await engine::Delay(CompleteDelaySeconds, scope_.Token());
    // Last: a listener may close the window from here.
    eventLoadingComplete_.Raise();
}

void InGameLoadingWindowView::OnDestroyed() {
    // The controller may live longer than this view, and its callbacks capture this, so they are
    // removed before the scope ends the pending delay.
    StopFollowing();
    scope_.Dispose();
}

}  // namespace UI::Windows
