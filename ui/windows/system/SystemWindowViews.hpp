#pragma once
// The views of the system windows. Each sits on the root of its template (SystemWindowTemplates)
// and finds its parts there by name when its object is created; services come by member
// injection (the view factory injects every component of a new view; the loading screen's own
// copies are injected through LoadingScreenWindowsDecorator::InjectMembers).
//
//   NoInternetWindowView      retry button; a retry fades the content out and a spinner in for
//                             a fixed time, then back; taps while the spinner shows do nothing.
//                             The window itself goes away only with the network coming back.
//   NetworkErrorWindowView    close button, live only 1 s after the object became active;
//                             raises CloseEvent.
//   UpdateRequiredWindowView  update button: opens the store page of the links configuration.
//   QuitGameWindowView        close, yes and no buttons (the presenter handles them).
//   InGameLoadingWindowView   the loading bar following a LoadingController; EventLoadingComplete
//                             100 ms after the bar was set to 1.
//
// LocalizedLabel: a text that shows the translation of its key (its fallback while no
// localization service is there or the key is unknown) and follows language changes.

#include "app/loading/LoadingController.hpp"
#include "engine/core/Event.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/ViewHandle.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ConfigsData {
class ConfigurationProvider;
}
namespace Core::Loading {
class LoadingBarWidget;
}
namespace Services::Localization {
class ILocalizationService;
}
namespace engine {
class ViewObject;
namespace device {
class ILinkOpener;
}
namespace ui {
class Button;
class CanvasGroup;
}  // namespace ui
}  // namespace engine

namespace UI::Windows {

class LocalizedLabel final : public engine::Component, public ::Core::Ui::IMemberInjected {
public:
    LocalizedLabel(std::string key, std::string fallback) : key_(std::move(key)), fallback_(std::move(fallback)) {}
    ~LocalizedLabel() override;

    void InjectMembers(engine::di::Container& container) override;
    const std::string& Key() const { return key_; }
    // Sets the text of the Text component on the same object.
    void Refresh();

protected:
    void OnCreated() override { Refresh(); }
    void OnDestroyed() override { Detach(); }

private:
    void Detach();

    std::string key_;
    std::string fallback_;
    std::weak_ptr<Services::Localization::ILocalizationService> localization_;
    std::optional<engine::Event<>::Id> changeSubscription_;
};

// Subscriptions of one button's click event that can be removed all at once.
class ButtonHandlers {
public:
    ButtonHandlers() = default;
    ButtonHandlers(const ButtonHandlers&) = delete;
    ButtonHandlers& operator=(const ButtonHandlers&) = delete;
    ~ButtonHandlers() { RemoveAll(); }

    void Add(engine::ui::Button* button, std::function<void()> handler);
    void RemoveAll();
    bool Empty() const { return entries_.empty(); }

private:
    struct Entry {
        engine::ViewHandle object;
        engine::ui::Button* button;
        engine::Event<>::Id id;
    };
    std::vector<Entry> entries_;
};

class NoInternetWindowView final : public ::Core::Ui::Views::BaseView, public ::Core::Ui::IMemberInjected {
public:
    static constexpr float SpinnerFadeDurationInSeconds = 0.3f;
    static constexpr float SpinnerAnimationDurationInSeconds = 5.0f;

    void InjectMembers(engine::di::Container& container) override;
    // Resets the view and starts a new cancellation source, then shows it.
    engine::Task<void> Open() override;

    engine::ui::Button* RetryButton() const { return retryButton_; }
    bool SpinnerShowing() const;
    float ContentAlpha() const;
    // Cancelled when the view is destroyed (and replaced at every opening).
    engine::CancellationToken Token() const { return cancellation_->Token(); }

protected:
    void OnAwake() override;
    void OnEnabled() override;
    void OnDestroyed() override;

private:
    void OnRetry();
    void Reset();
    void StopSequence();

    engine::ui::Button* retryButton_ = nullptr;
    engine::ui::CanvasGroup* contentGroup_ = nullptr;
    engine::ui::CanvasGroup* spinnerGroup_ = nullptr;
    engine::ViewObject* spinnerIcon_ = nullptr;
    std::shared_ptr<engine::TweenManager> tweens_;
    engine::TweenHandle sequence_;
    std::unique_ptr<engine::CancellationSource> cancellation_ = std::make_unique<engine::CancellationSource>();
    ButtonHandlers retryHandlers_;
    bool shownOnce_ = false;
};

class NetworkErrorWindowView final : public ::Core::Ui::Views::BaseView {
public:
    static constexpr double CloseButtonDelaySeconds = 1.0;

    engine::Event<>& CloseEvent() { return closeEvent_; }
    engine::ui::Button* CloseButton() const { return closeButton_; }
    // The close button reacts (its first second after activation is over).
    bool CloseButtonLive() const { return !closeHandlers_.Empty(); }

protected:
    void OnAwake() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    engine::Task<void> AttachAfterDelay();

    engine::ui::Button* closeButton_ = nullptr;
    engine::Event<> closeEvent_;
    ButtonHandlers closeHandlers_;
    engine::TaskScope scope_{"NetworkErrorWindowView"};
    engine::TaskScope::TaskId pending_ = 0;
};

class UpdateRequiredWindowView final : public ::Core::Ui::Views::BaseView, public ::Core::Ui::IMemberInjected {
public:
    void InjectMembers(engine::di::Container& container) override;
    engine::ui::Button* UpdateButton() const { return updateButton_; }

protected:
    void OnAwake() override;
    void OnEnabled() override;
    void OnDisabled() override { updateHandlers_.RemoveAll(); }

private:
    void OpenStorePage();

    engine::ui::Button* updateButton_ = nullptr;
    std::shared_ptr<ConfigsData::ConfigurationProvider> configurationProvider_;
    std::shared_ptr<engine::device::ILinkOpener> linkOpener_;
    ButtonHandlers updateHandlers_;
};

class QuitGameWindowView final : public ::Core::Ui::Views::BaseView {
public:
    engine::ui::Button* CloseButton() const { return closeButton_; }
    engine::ui::Button* YesButton() const { return yesButton_; }
    engine::ui::Button* NoButton() const { return noButton_; }

protected:
    void OnAwake() override;

private:
    engine::ui::Button* closeButton_ = nullptr;
    engine::ui::Button* yesButton_ = nullptr;
    engine::ui::Button* noButton_ = nullptr;
};

class InGameLoadingWindowView final : public ::Core::Ui::Views::BaseView, public ::Core::Ui::IMemberInjected {
public:
    static constexpr double CompleteDelaySeconds = 0.1;

    // Adds the bar widget (it animates through the tween manager).
    void InjectMembers(engine::di::Container& container) override;

    // Follows the controller's progress and completion, sets the bar to 0 and runs it.
    void StartLoading(std::shared_ptr<::Core::Loading::LoadingController> controller);
    engine::Event<>& EventLoadingComplete() { return eventLoadingComplete_; }

    // The value last handed to the bar.
    float BarValue() const { return barValue_; }
    ::Core::Loading::LoadingBarWidget* LoadingBar() const { return loadingBar_; }

protected:
    void OnDestroyed() override;

private:
    void SetBar(float value);
    void OnComplete();
    void StopFollowing();
    engine::Task<void> RaiseCompleteLater();

    ::Core::Loading::LoadingBarWidget* loadingBar_ = nullptr;
    std::weak_ptr<::Core::Loading::LoadingController> controller_;
    std::optional<engine::Event<float>::Id> progressSubscription_;
    std::optional<engine::Event<>::Id> completeSubscription_;
    engine::Event<> eventLoadingComplete_;
    float barValue_ = 0.0f;
    engine::TaskScope scope_{"InGameLoadingWindowView"};
};

}  // namespace UI::Windows
