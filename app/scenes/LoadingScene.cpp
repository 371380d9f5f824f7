/*
 * Builds the loading screen and drives it from the start of loading to the unloading of its scene.
 * LoadingSceneInitializer feeds the controller's progress to LoadingBarWidget, which animates the
 * bar and its label, and on completion it unloads the scene and then signals that loading is
 * complete. Beside this, LoadingScreenWindowsDecorator owns the overlay windows and shows two of
 * them in answer to ShowWindowSignal. It needs InjectMembers before it can listen or restart.
 */
#include "app/scenes/LoadingScene.hpp"

#include "app/signals/AppSignals.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/view/ViewObject.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "ui/windows/system/SystemWindowPresenters.hpp"
#include "ui/windows/system/SystemWindowTemplates.hpp"
#include "ui/windows/system/SystemWindowViews.hpp"

#include <typeindex>
#include <typeinfo>

#include <cmath>

namespace Core::Loading {

LoadingBarWidget::LoadingBarWidget(engine::TweenManager& tweens, Parts parts)
    : tweens_(tweens),
      _fillingAnimationDuration(parts.fillingAnimationDuration),
      _loadingTransform(parts.loadingTransform),
      _minXSize(parts.minXSize),
      _maxXSize(parts.maxXSize),
      _ySize(parts.ySize),
      _progressText(parts.progressText) {}

// Rounds up, so a small progress already shows 1% and 0.995 shows "100%" although the bar is not
// full. The filled event therefore tests the progress value and not the label.
std::string LoadingBarWidget::ProgressText(float progress) {
    const float percent = progress * 100.0f;  // single precision on purpose: 0.3 shows 31%
    return std::to_string(static_cast<int>(std::ceil(percent))) + "%";
}

void LoadingBarWidget::UpdateProgress(float progress) {
    // The running tween is stopped first, otherwise two would write the same width. The new one
    // starts from the width the bar has now, so an update in mid-animation does not make it jump.
    fillTween_.Kill();
    if (_loadingTransform != nullptr) {
        const float startWidth = _loadingTransform->Size().x;
        // Linear between the two limits: with 0 and 500, a progress of 0.3 gives a width of 150.
        // The progress is not clamped, so a value above 1 would go past _maxXSize.
        const float targetWidth = _minXSize + (_maxXSize - _minXSize) * progress;
        engine::RectTransform* fill = _loadingTransform;
        const float height = _ySize;
        fillTween_ = tweens_.To(startWidth, targetWidth, _fillingAnimationDuration,
                                [fill, height](float width) { fill->SetSize({width, height}); }, engine::Ease::InCubic);
    }
    _progressTween.Kill();
    // The number eases as the fill does, so that at every frame the label reads what the bar shows.
    _progressTween = tweens_.To(_currentProgress, progress, _fillingAnimationDuration,
                                [this](float value) { _currentProgress = value; }, engine::Ease::InCubic);
    if (auto* tween = _progressTween.Get()) {
        tween->OnUpdate([this] {
            if (_progressText != nullptr) _progressText->SetText(ProgressText(_currentProgress));
        });
        // The label is written once more from the final value, and the event is raised only when
        // that value has reached 1. Tweens that end at a lower progress pass silently.
        tween->OnComplete([this] {
            if (_progressText != nullptr) _progressText->SetText(ProgressText(_currentProgress));
            if (_currentProgress >= 1.0f) onProgressBarFilled_.Raise();
        });
    }
}

// The progress callbacks hold this and the fill callback holds the rect transform, so neither
// tween may run on after the widget is destroyed.
void LoadingBarWidget::OnDestroyed() {
    fillTween_.Kill();
    _progressTween.Kill();
}

namespace {

// Gives a placeholder object its real view: the placeholder's own pieces go, the view is built
// into the object (which the view's creation then deactivates).
template <typename TView>
void EnsureView(engine::ViewObject& object, void (*build)(engine::ViewObject&)) {
    // An object that already has its view is only hidden, so a finished window can be passed in
    // without being rebuilt.
    if (object.GetComponent<TView>() != nullptr) {
        object.SetActive(false);
        return;
    }
    while (object.ChildCount() > 0) object.GetChild(object.ChildCount() - 1).DestroyImmediate();
    // The placeholder's components are switched off, not removed. This must happen before build,
    // or the components it adds would be disabled too.
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) object.GetComponentAt(i).SetEnabled(false);
    build(object);
    object.SetActive(false);
}

}  // namespace

// Turns the given objects into hidden windows and keeps handles to them, so that a window
// destroyed later is noticed. The network error window is optional: without it networkError_ stays
// null and Listen ignores requests for it.
LoadingScreenWindowsDecorator::LoadingScreenWindowsDecorator(engine::ViewObject& noInternetView,
                                                             engine::ViewObject& updateRequiredView,
                                                             engine::ViewObject* networkErrorView)
    : noInternet_(noInternetView.Handle()), updateRequired_(updateRequiredView.Handle()) {
    EnsureView<UI::Windows::NoInternetWindowView>(noInternetView, &UI::Windows::BuildNoInternetWindow);
    EnsureView<UI::Windows::UpdateRequiredWindowView>(updateRequiredView, &UI::Windows::BuildUpdateRequiredWindow);
    if (networkErrorView != nullptr) {
        networkError_ = networkErrorView->Handle();
        EnsureView<UI::Windows::NetworkErrorWindowView>(*networkErrorView, &UI::Windows::BuildNetworkErrorWindow);
        if (auto* view = networkErrorView->GetComponent<UI::Windows::NetworkErrorWindowView>()) {
            // Closing the network error window is what restarts the game.
            restartSubscription_ = view->CloseEvent().Subscribe([this] { Restart(); });
        }
    }
}

LoadingScreenWindowsDecorator::~LoadingScreenWindowsDecorator() {
    showWindowConnection_.Disconnect();
    scope_.Dispose();
}

// Compares scene names, and answers false while no scene manager has been injected.
bool LoadingScreenWindowsDecorator::InterfaceSceneLoaded() const {
    if (!sceneManager_) return false;
    const std::string ui = Scenes::SceneLoader::GetSceneNameByType(Scenes::SceneType::Ui);
    for (auto* scene : sceneManager_->LoadedScenes()) {
        if (scene != nullptr && scene->Name() == ui) return true;
    }
    return false;
}

// Needs the scene loader that InjectMembers resolves; without one it logs an error and the current
// scenes stay. The load is detached, so nothing here waits for it.
void LoadingScreenWindowsDecorator::Restart() {
    if (!sceneLoader_) {
        engine::log::Error("LoadingScreenWindowsDecorator: no scene loader; cannot restart");
        return;
    }
    engine::log::Info("LoadingScreenWindowsDecorator: restarting from the loading scene");
    sceneLoader_->LoadSceneDetached(Scenes::SceneType::Loading, engine::LoadSceneMode::Single, false);
}

void LoadingScreenWindowsDecorator::SetNetworkErrorWindowVisibility(bool visible) {
    scope_.Spawn(SetVisibility(networkError_, visible));
}

// Reads the object's active flag. After a request to hide, it stays true until the view's Close
// has finished, because SetVisibility deactivates the object only then.
bool LoadingScreenWindowsDecorator::NetworkErrorVisible() const {
    const auto* view = networkError_.Get();
    return view != nullptr && view->ActiveSelf();
}

// Null when the object is gone, was never given, or has no such view.
UI::Windows::NetworkErrorWindowView* LoadingScreenWindowsDecorator::NetworkErrorView() const {
    const auto* object = networkError_.Get();
    return object != nullptr ? object->GetComponent<UI::Windows::NetworkErrorWindowView>() : nullptr;
}

// Resolves what the decorator needs, then hands the container to the components inside its
// windows, and only then starts listening, so that a window opened by a signal already has its
// members.
void LoadingScreenWindowsDecorator::InjectMembers(engine::di::Container& container) {
    signalBus_ = container.TryResolve<engine::SignalBus>();
    if (!signalBus_) engine::log::Error("LoadingScreenWindowsDecorator: no signal bus");
    sceneLoader_ = container.TryResolve<Scenes::SceneLoader>();
    sceneManager_ = container.TryResolve<engine::SceneManager>();
    for (const engine::ViewHandle& handle : {noInternet_, updateRequired_, networkError_}) {
        engine::ViewObject* object = handle.Get();
        // The handle is null when no network error window was given, and also when a window has
        // been destroyed.
        if (object == nullptr) continue;
        for (::Core::Ui::IMemberInjected* component : object->GetComponentsInChildren<::Core::Ui::IMemberInjected>(true)) {
            component->InjectMembers(container);
        }
    }
    if (IsActiveAndEnabled()) Listen();
}

void LoadingScreenWindowsDecorator::Listen() {
    // The Connected test keeps one connection however often this is called; a second one would
    // handle each signal twice.
    if (!signalBus_ || showWindowConnection_.Connected()) return;
    showWindowConnection_ = signalBus_->Connect<Signals::UI::ShowWindowSignal>([this](const Signals::UI::ShowWindowSignal& signal) {
        // The update window is shown on each request. The network error window is shown only while
        // the interface scene is not loaded, and only if it exists and is not visible yet, so
        // repeated failures during loading open it once.
        if (signal.WindowType == std::type_index(typeid(UI::Windows::UpdateRequiredWindowPresenter))) {
            SetUpdateRequiredWindowVisibility(true);
        } else if (signal.WindowType == std::type_index(typeid(UI::Windows::NetworkErrorWindowPresenter)) &&
                   !networkError_.IsNull() && !InterfaceSceneLoaded() && !NetworkErrorVisible()) {
            engine::log::Warning("LoadingScreenWindowsDecorator: the loading failed; showing the restart screen");
            SetNetworkErrorWindowVisibility(true);
        }
    });
}

void LoadingScreenWindowsDecorator::OnDestroyed() {
    // Disconnected before the scope is disposed, so that no signal can spawn a task on a scope
    // that has ended. The destructor repeats both steps in the same order.
    showWindowConnection_.Disconnect();
    scope_.Dispose();
}

void LoadingScreenWindowsDecorator::SetNoInternetWindowVisibility(bool visible) {
    scope_.Spawn(SetVisibility(noInternet_, visible));
}

void LoadingScreenWindowsDecorator::SetUpdateRequiredWindowVisibility(bool visible) {
    scope_.Spawn(SetVisibility(updateRequired_, visible));
}

// Shows or hides one window and waits for its view to open or close. An object without a BaseView
// is merely switched on or off. The handle is taken by value because the coroutine keeps using it
// after the wait.
engine::Task<void> LoadingScreenWindowsDecorator::SetVisibility(engine::ViewHandle handle, bool visible) {
    engine::ViewObject* object = handle.Get();
    if (object == nullptr) co_return;
    auto* view = object->GetComponent<::Core::Ui::Views::BaseView>();
    if (visible) {
        // Activated before Open, so the view opens on an active object; hiding goes the other way
        // round and deactivates after Close.
        object->SetActive(true);
        if (view == nullptr) co_return;
        engine::Task<void> open = view->Open();
        co_await open;
    } else {
        if (view != nullptr) {
            engine::Task<void> close = view->Close();
            co_await close;
        }
        // Looked up again, since the object may have been destroyed while Close was awaited; the
        // earlier pointer must not be used here.
        if (engine::ViewObject* still = handle.Get()) still->SetActive(false);
    }
}

bool LoadingScreenWindowsDecorator::NoInternetVisible() const {
    const auto* view = noInternet_.Get();
    return view != nullptr && view->ActiveSelf();
}

bool LoadingScreenWindowsDecorator::UpdateRequiredVisible() const {
    const auto* view = updateRequired_.Get();
    return view != nullptr && view->ActiveSelf();
}

UI::Windows::NoInternetWindowView* LoadingScreenWindowsDecorator::NoInternetView() const {
    const auto* object = noInternet_.Get();
    return object != nullptr ? object->GetComponent<UI::Windows::NoInternetWindowView>() : nullptr;
}

UI::Windows::UpdateRequiredWindowView* LoadingScreenWindowsDecorator::UpdateRequiredView() const {
    const auto* object = updateRequired_.Get();
    return object != nullptr ? object->GetComponent<UI::Windows::UpdateRequiredWindowView>() : nullptr;
}

namespace {

// Makes a simple placeholder: a shade over the full screen with a panel and a message. EnsureView
// later destroys the panel, disables the shade and builds the real window into the same object.
engine::ViewObject& BuildOverlay(engine::ViewObject& root, const char* name, const char* message) {
    auto& overlay = root.CreateChild(name);
    overlay.EnsureRectTransform().SetSize({720.0f, 1280.0f});
    auto& shade = overlay.AddComponent<engine::ui::Image>();
    shade.color = engine::Color{0.0f, 0.0f, 0.0f, 0.6f};
    auto& panel = overlay.CreateChild("Panel");
    panel.EnsureRectTransform().SetSize({560.0f, 260.0f});
    panel.AddComponent<engine::ui::Image>().color = engine::Color{0.97f, 0.94f, 0.86f, 1.0f};
    auto& label = panel.CreateChild("Message");
    label.EnsureRectTransform().SetSize({520.0f, 200.0f});
    auto& text = label.AddComponent<engine::ui::Text>();
    text.SetFontSize(34.0f);
    text.color = engine::Color{0.2f, 0.15f, 0.1f, 1.0f};
    text.SetText(message);
    return overlay;
}

}  // namespace

// Creates the whole screen in code under one root. The pieces of the bar come before the widget
// that points to them, and the overlays before the decorator that converts and hides them.
LoadingScreen BuildLoadingScreen(engine::ViewTree& views, engine::TweenManager& tweens) {
    auto& root = views.CreateRoot("LoadingScreen");
    root.AddComponent<engine::ui::Canvas>();
    root.EnsureRectTransform().SetSize({720.0f, 1280.0f});

    auto& background = root.CreateChild("Background");
    auto& backgroundImage = background.AddComponent<engine::ui::Image>();
    backgroundImage.color = engine::Color{0.35f, 0.62f, 0.86f, 1.0f};
    background.EnsureRectTransform().SetSize({720.0f, 1280.0f});

    auto& title = root.CreateChild("Title");
    title.EnsureRectTransform().SetSize({640.0f, 120.0f});
    title.Rect()->anchoredPosition = {0.0f, 260.0f};
    auto& titleText = title.AddComponent<engine::ui::Text>();
    titleText.SetFontSize(72.0f);
    titleText.SetText("<b>Merge Game</b>");

    auto& frame = root.CreateChild("LoadingBar");
    frame.EnsureRectTransform().SetSize({520.0f, 52.0f});
    frame.Rect()->anchoredPosition = {0.0f, -420.0f};
    auto& frameImage = frame.AddComponent<engine::ui::Image>();
    frameImage.color = engine::Color{0.12f, 0.16f, 0.27f, 1.0f};

    auto& fill = frame.CreateChild("Fill");
    auto& fillRect = fill.EnsureRectTransform();
    // Anchors and pivot sit at the left middle, so a wider fill grows to the right only. It starts
    // 10 units in; at the full width of 500 it ends at 510 of the frame's 520, which leaves the
    // same margin on both sides.
    fillRect.anchorMin = {0.0f, 0.5f};
    fillRect.anchorMax = {0.0f, 0.5f};
    fillRect.pivot = {0.0f, 0.5f};
    fillRect.anchoredPosition = {10.0f, 0.0f};
    // Starts at the same width as minXSize below, so the first update to 0 does not move the bar.
    fillRect.SetSize({0.0f, 32.0f});
    auto& fillImage = fill.AddComponent<engine::ui::Image>();
    fillImage.color = engine::Color{0.98f, 0.77f, 0.18f, 1.0f};

    auto& label = frame.CreateChild("ProgressText");
    label.EnsureRectTransform().SetSize({520.0f, 52.0f});
    auto& text = label.AddComponent<engine::ui::Text>();
    text.SetFontSize(28.0f);
    text.SetText("0%");

    // The sizes must match the fill built above: ySize is its height, and maxXSize is the frame's
    // width less both margins. The animation duration is not set here and keeps the value Parts
    // gives it.
    LoadingBarWidget::Parts parts;
    parts.loadingTransform = &fillRect;
    parts.progressText = &text;
    parts.minXSize = 0.0f;
    parts.maxXSize = 500.0f;
    parts.ySize = 32.0f;
    auto& bar = frame.AddComponent<LoadingBarWidget>(tweens, parts);

    auto& noInternet = BuildOverlay(root, "NoInternetWindow", "No internet connection");
    auto& updateRequired = BuildOverlay(root, "UpdateRequiredWindow", "Please update the game");
    auto& networkError = BuildOverlay(root, "NetworkErrorWindow", "Connection error");
    auto& windows = root.AddComponent<LoadingScreenWindowsDecorator>(noInternet, updateRequired, &networkError);
    return {bar, windows};
}

LoadingSceneInitializer::LoadingSceneInitializer(LoadingBarWidget& loadingBarWidget,
                                                 LoadingController& loadingController, engine::SignalBus& signalBus,
                                                 Scenes::SceneLoader& sceneLoader)
    : BaseSceneInitializer(sceneLoader),
      loadingBarWidget_(loadingBarWidget),
      loadingController_(loadingController),
      signalBus_(signalBus) {}

LoadingSceneInitializer::~LoadingSceneInitializer() { Dispose(); }

// Both subscriptions are in place and the bar is at 0 before Run, so progress or completion
// reported during that call is not lost.
void LoadingSceneInitializer::OnInitialize() {
    signalBus_.Fire(Signals::LocalData::GameLoadingStartedSignal{});
    progressSubscription_ =
        loadingController_.ProgressChangeEvent().Subscribe([this](float value) { loadingBarWidget_.UpdateProgress(value); });
    completeSubscription_ = loadingController_.CompleteEvent().Subscribe([this] { OnComplete(); });
    subscribed_ = true;
    loadingBarWidget_.UpdateProgress(0.0f);
    loadingController_.Run();
}

void LoadingSceneInitializer::OnComplete() { scope_.Spawn(Finish()); }

// Ends the loading: fills the bar, waits UnloadDelaySeconds so that the full bar can be seen, then
// unloads the scene. The completed signal is fired from the unload's callback, so listeners get it
// after the loading scene has gone.
engine::Task<void> LoadingSceneInitializer::Finish() {
    loadingBarWidget_.UpdateProgress(1.0f);
    co_await engine::Delay(UnloadDelaySeconds, scope_.Token(), true);
    // The unload disposes this initializer, so the loader carries on from here.
    engine::SignalBus* bus = &signalBus_;
    // The callback captures the bus and not this, because the initializer no longer exists when it
    // runs. The bus must therefore outlive the loading scene.
    _sceneLoader.UnloadSceneThen(Scenes::SceneType::Loading,
                                 [bus] { bus->Fire(Signals::LocalData::GameLoadingCompletedSignal{}); });
}

void LoadingSceneInitializer::Dispose() {
    // Does nothing before OnInitialize or on a second call, such as the destructor's after an
    // explicit Dispose. The controller must still exist at the first effective call, as both
    // subscriptions are removed from its events.
    if (!subscribed_) return;
    loadingController_.ProgressChangeEvent().Unsubscribe(progressSubscription_);
    loadingController_.CompleteEvent().Unsubscribe(completeSubscription_);
    subscribed_ = false;
}

}  // namespace Core::Loading
