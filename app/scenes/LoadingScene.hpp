#pragma once
// The loading scene's screen: the loading bar and the scene's initializer. The loading steps and
// their runner arrive with the loading pipeline.

#include "app/scenes/SceneLoader.hpp"
#include "engine/core/Event.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/RectTransform.hpp"
#include "engine/view/ViewTree.hpp"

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

// Builds the loading screen's views into the scene and returns its bar.
LoadingBarWidget& BuildLoadingScreen(engine::ViewTree& views, engine::TweenManager& tweens);

// Starts the loading scene: announces the loading start and shows the bar at 0.
class LoadingSceneInitializer final : public Scenes::BaseSceneInitializer, public engine::di::IDisposable {
public:
    LoadingSceneInitializer(LoadingBarWidget& loadingBarWidget, engine::SignalBus& signalBus,
                            Scenes::SceneLoader& sceneLoader);

    void Dispose() override {}

protected:
    void OnInitialize() override;

private:
    LoadingBarWidget& loadingBarWidget_;
    engine::SignalBus& signalBus_;
};

}  // namespace Core::Loading
