#pragma once
// The loading scene's screen: the loading bar, the screen's own no-internet and update-required
// overlays, and the scene's initializer, which runs the loading steps.

#include "app/loading/LoadingController.hpp"
#include "app/scenes/SceneLoader.hpp"
#include "engine/core/Event.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/RectTransform.hpp"
#include "engine/view/ViewTree.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <memory>
#include <optional>

namespace UI::Windows {
class NoInternetWindowView;
class UpdateRequiredWindowView;
class NetworkErrorWindowView;
}  // namespace UI::Windows
namespace engine {
class SceneManager;
}

namespace Core::Loading {

// The bar: its fill's width and its "{0}%" text follow the progress, animated.
class LoadingBarWidget final : public engine::Component {
public:
    struct Parts {
        engine::RectTransform* loadingTransform = nullptr;  // the fill
        engine::ui::Text* progressText = nullptr;
        float minXSize = 0.0f;
        float maxXSize = 500.0f;
        float ySize = 40.0f;
        float fillingAnimationDuration = 0.3f;
    };

    LoadingBarWidget(engine::TweenManager& tweens, Parts parts);

    void UpdateProgress(float progress);
    engine::Event<>& OnProgressBarFilled() { return onProgressBarFilled_; }

    float CurrentProgress() const { return _currentProgress; }
    // The text for a progress value: the ceiling of value × 100, computed in single precision.
    static std::string ProgressText(float progress);

protected:
    void OnDestroyed() override;

private:
    engine::TweenManager& tweens_;
    float _fillingAnimationDuration;
    engine::RectTransform* _loadingTransform;
    float _minXSize;
    float _maxXSize;
    float _ySize;
    engine::ui::Text* _progressText;
    engine::TweenHandle _progressTween;
    engine::TweenHandle fillTween_;
    float _currentProgress = 0.0f;
    engine::Event<> onProgressBarFilled_;
};

// The loading screen's copies of the no-internet and update-required windows, shown and hidden
// directly, without the window manager: showing activates the view's object and awaits its
// opening, hiding awaits its closing and then deactivates the object. Both objects are inactive
// from creation on. An object given without its view (a bare placeholder) has its placeholder
// content replaced by the real view at construction.
//
// While enabled, the decorator listens to ShowWindowSignal: a request for the update-required
// window also shows the screen's own copy. So does a request for the network-error window while
// the interface scene is not loaded (its window manager could not open it): the screen's own copy
// then stands over the bar, and its button restarts from the loading scene, so a failed loading
// always leaves the player a way on. It takes the signal bus and the scene loader, and hands the
// members of the views' components on, through InjectMembers (the loading scene's installer
// calls it).
class LoadingScreenWindowsDecorator final : public engine::Component,
                                            public ILoadingScreenWindowsDecorator,
                                            public ::Core::Ui::IMemberInjected {
public:
    LoadingScreenWindowsDecorator(engine::ViewObject& noInternetView, engine::ViewObject& updateRequiredView,
                                  engine::ViewObject* networkErrorView = nullptr);
    ~LoadingScreenWindowsDecorator() override;

    void InjectMembers(engine::di::Container& container) override;

    void SetNoInternetWindowVisibility(bool visible) override;
    void SetUpdateRequiredWindowVisibility(bool visible) override;
    bool NoInternetVisible() const;
    bool UpdateRequiredVisible() const;
    void SetNetworkErrorWindowVisibility(bool visible);
    void HideLoadingError() override {
        if (NetworkErrorVisible()) SetNetworkErrorWindowVisibility(false);
    }
    bool NetworkErrorVisible() const;
    UI::Windows::NetworkErrorWindowView* NetworkErrorView() const;

    UI::Windows::NoInternetWindowView* NoInternetView() const;
    UI::Windows::UpdateRequiredWindowView* UpdateRequiredView() const;

protected:
    void OnEnabled() override { Listen(); }
    void OnDisabled() override { showWindowConnection_.Disconnect(); }
    void OnDestroyed() override;

private:
    void Listen();
    engine::Task<void> SetVisibility(engine::ViewHandle handle, bool visible);
    bool InterfaceSceneLoaded() const;
    void Restart();

    engine::ViewHandle noInternet_;
    engine::ViewHandle updateRequired_;
    engine::ViewHandle networkError_;
    std::shared_ptr<engine::SignalBus> signalBus_;
    std::shared_ptr<Scenes::SceneLoader> sceneLoader_;
    std::shared_ptr<engine::SceneManager> sceneManager_;
    std::optional<engine::Event<>::Id> restartSubscription_;
    engine::ScopedConnection showWindowConnection_;
    engine::TaskScope scope_{"LoadingScreenWindowsDecorator"};
};

struct LoadingScreen {
    LoadingBarWidget& Bar;
    LoadingScreenWindowsDecorator& Windows;
};

// Builds the loading screen's views into the scene.
LoadingScreen BuildLoadingScreen(engine::ViewTree& views, engine::TweenManager& tweens);

// Starts the loading scene: announces the loading start, runs the steps with the bar following
// them, and at the end shows the full bar, waits 200 ms, unloads the loading scene and announces
// the end of loading.
class LoadingSceneInitializer final : public Scenes::BaseSceneInitializer, public engine::di::IDisposable {
public:
    static constexpr double UnloadDelaySeconds = 0.2;

    LoadingSceneInitializer(LoadingBarWidget& loadingBarWidget, LoadingController& loadingController,
                            engine::SignalBus& signalBus, Scenes::SceneLoader& sceneLoader);
    ~LoadingSceneInitializer() override;

    void Dispose() override;

protected:
    void OnInitialize() override;

private:
    void OnComplete();
    engine::Task<void> Finish();

    LoadingBarWidget& loadingBarWidget_;
    LoadingController& loadingController_;
    engine::SignalBus& signalBus_;
    engine::Event<float>::Id progressSubscription_ = 0;
    engine::Event<>::Id completeSubscription_ = 0;
    bool subscribed_ = false;
    engine::TaskScope scope_{"LoadingSceneInitializer"};
};

}  // namespace Core::Loading
