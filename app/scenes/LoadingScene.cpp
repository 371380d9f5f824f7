#include "app/scenes/LoadingScene.hpp"

#include "app/signals/AppSignals.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/ViewObject.hpp"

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

std::string LoadingBarWidget::ProgressText(float progress) {
    const float percent = progress * 100.0f;  // single precision on purpose: 0.3 shows 31%
    return std::to_string(static_cast<int>(std::ceil(percent))) + "%";
}

void LoadingBarWidget::UpdateProgress(float progress) {
    fillTween_.Kill();
    if (_loadingTransform != nullptr) {
        const float startWidth = _loadingTransform->Size().x;
        const float targetWidth = _minXSize + (_maxXSize - _minXSize) * progress;
        engine::RectTransform* fill = _loadingTransform;
        const float height = _ySize;
        fillTween_ = tweens_.To(startWidth, targetWidth, _fillingAnimationDuration,
                                [fill, height](float width) { fill->SetSize({width, height}); }, engine::Ease::InCubic);
    }
    _progressTween.Kill();
    _progressTween = tweens_.To(_currentProgress, progress, _fillingAnimationDuration,
                                [this](float value) { _currentProgress = value; });
    if (auto* tween = _progressTween.Get()) {
        tween->OnUpdate([this] {
            if (_progressText != nullptr) _progressText->SetText(ProgressText(_currentProgress));
        });
        tween->OnComplete([this] {
            if (_progressText != nullptr) _progressText->SetText(ProgressText(_currentProgress));
            if (_currentProgress >= 1.0f) onProgressBarFilled_.Raise();
        });
    }
}

void LoadingBarWidget::OnDestroyed() {
    fillTween_.Kill();
    _progressTween.Kill();
}

LoadingBarWidget& BuildLoadingScreen(engine::ViewTree& views, engine::TweenManager& tweens) {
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
    fillRect.anchorMin = {0.0f, 0.5f};
    fillRect.anchorMax = {0.0f, 0.5f};
    fillRect.pivot = {0.0f, 0.5f};
    fillRect.anchoredPosition = {10.0f, 0.0f};
    fillRect.SetSize({0.0f, 32.0f});
    auto& fillImage = fill.AddComponent<engine::ui::Image>();
    fillImage.color = engine::Color{0.98f, 0.77f, 0.18f, 1.0f};

    auto& label = frame.CreateChild("ProgressText");
    label.EnsureRectTransform().SetSize({520.0f, 52.0f});
    auto& text = label.AddComponent<engine::ui::Text>();
    text.SetFontSize(28.0f);
    text.SetText("0%");

    LoadingBarWidget::Parts parts;
    parts.loadingTransform = &fillRect;
    parts.progressText = &text;
    parts.minXSize = 0.0f;
    parts.maxXSize = 500.0f;
    parts.ySize = 32.0f;
    return frame.AddComponent<LoadingBarWidget>(tweens, parts);
}

LoadingSceneInitializer::LoadingSceneInitializer(LoadingBarWidget& loadingBarWidget, engine::SignalBus& signalBus,
                                                 Scenes::SceneLoader& sceneLoader)
    : BaseSceneInitializer(sceneLoader), loadingBarWidget_(loadingBarWidget), signalBus_(signalBus) {}

void LoadingSceneInitializer::OnInitialize() {
    signalBus_.Fire(Signals::LocalData::GameLoadingStartedSignal{});
    loadingBarWidget_.UpdateProgress(0.0f);
}

}  // namespace Core::Loading
