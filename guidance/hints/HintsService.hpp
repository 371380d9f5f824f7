#pragma once
// Hints: short texts that flash over the map to say why an action was refused or what to try
// next. Any feature fires ShowHintSignal; HintsService translates the text, builds the inline
// icons of the items the request names (icon i is <sprite=i> in the text) and hands the result to
// the presenter of the requested HintType, which plays it on a pooled view. Several hints of one
// type can be on screen at once, the newest on top.
//
//   HintsService            the one handler per type; ShowHintSignal -> translate -> icons -> show
//   HintPresenterComponent  a scene component per type with its view template and view pool
//   BaseHintView            a text that appears, stays a moment and goes (three kinds below)
//
// Main thread. A request without icons is shown in the same frame; one with icons waits for them
// (so two requests can overtake each other when only the first needs icons).

#include "engine/core/Event.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/Component.hpp"
#include "guidance/HintType.hpp"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class Sequence;
class ViewObject;
namespace ui {
class CanvasGroup;
class Text;
class TextSpriteAsset;
}  // namespace ui
}  // namespace engine

namespace Services::Localization {
class ILocalizationService;
}
namespace Services::Graphics {
class IGraphicsProvider;
}
namespace Services::TextSpriteAssets {
class ITextSpriteAssetsService;
}
namespace Signals::UI {
struct ShowHintSignal;
}

namespace Guidance::Hints {

using SpriteAssetPtr = std::shared_ptr<const engine::ui::TextSpriteAsset>;

const char* HintTypeName(HintType type);

class IHintHandler {
public:
    virtual ~IHintHandler() = default;
    virtual HintType HandledType() const = 0;
    virtual int FontSize() const = 0;
    virtual void ShowHint(const std::string& text, SpriteAssetPtr spriteAsset) = 0;
};

class IHintView : public IHintHandler {
public:
    // Raised with the view when its animation has ended.
    engine::Event<IHintView&> Hidden;
};

class IHintsService {
public:
    virtual ~IHintsService() = default;
    // The first handler registered for a type stays; later ones are ignored.
    virtual void RegisterHandler(IHintHandler& handler) = 0;
    // Removes the entry of the handler's type only when it is this handler.
    virtual void UnregisterHandler(IHintHandler& handler) = 0;
};

class HintsService final : public IHintsService, public engine::di::IInitializable, public engine::di::IDisposable {
public:
    struct Services {
        engine::SignalBus* SignalBus = nullptr;
        ::Services::Localization::ILocalizationService* Localization = nullptr;
        ::Services::Graphics::IGraphicsProvider* Graphics = nullptr;
        ::Services::TextSpriteAssets::ITextSpriteAssetsService* TextSprites = nullptr;
    };

    // One hint handed to a presenter, for the driver's dump.
    struct ShownHint {
        std::string Text;  // the message as shown
        HintType Type = HintType::Center;
        int Icons = 0;
    };
    static constexpr std::size_t kShownKept = 64;

    explicit HintsService(Services services) : services_(services) {}
    ~HintsService() override { Dispose(); }

    void Initialize() override;
    void Dispose() override;

    void RegisterHandler(IHintHandler& handler) override;
    void UnregisterHandler(IHintHandler& handler) override;
    IHintHandler* HandlerFor(HintType type) const;

    void OnShowHint(const Signals::UI::ShowHintSignal& signal);

    // The hints shown so far in this scene, oldest first (the last kShownKept), and their count.
    const std::deque<ShownHint>& Shown() const { return shown_; }
    int ShownCount() const { return shownCount_; }

private:
    engine::Task<void> ShowWithIconsAsync(HintType type, std::string message, std::vector<std::string> itemIds);
    void Present(IHintHandler& handler, const std::string& message, SpriteAssetPtr asset, int icons);

    Services services_;
    std::map<HintType, IHintHandler*> _handlers;
    std::deque<ShownHint> shown_;
    int shownCount_ = 0;
    engine::TaskScope scope_{"HintsService"};
    bool subscribed_ = false;
};

// ---- views ----

class BaseHintView : public engine::Component, public IHintView {
public:
    float AppearanceDuration = 0.3f;
    engine::Ease AppearanceEase = engine::Ease::OutCubic;
    float DisappearanceDuration = 0.15f;
    engine::Ease DisappearanceEase = engine::Ease::InCubic;

    HintType _hintType = HintType::Center;
    engine::ui::Text* _text = nullptr;
    engine::ui::CanvasGroup* _canvasRenderer = nullptr;

    void SetTweens(engine::TweenManager& tweens) { tweens_ = &tweens; }

    HintType HandledType() const override { return _hintType; }
    int FontSize() const override;
    void ShowHint(const std::string& text, SpriteAssetPtr spriteAsset) override;

    bool IsPlaying() const { return playing_; }
    // The length of one showing with the view's settings.
    virtual float TotalDuration() const = 0;

protected:
    virtual void Animate(engine::Sequence& sequence) = 0;
    void OnDestroyed() override;
    engine::ViewObject& Moving() const;

private:
    engine::TweenManager* tweens_ = nullptr;
    engine::TweenHandle _animationSequence;
    bool playing_ = false;
};

// Rises while it fades in and out.
class CenterHintView final : public BaseHintView {
public:
    float _initialYOffset = -50.0f;
    float _moveSpeed = 50.0f;
    engine::Ease _moveEase = engine::Ease::OutQuad;
    float TotalDuration() const override { return AppearanceDuration + DisappearanceDuration; }

protected:
    void Animate(engine::Sequence& sequence) override;
};

// Pulses a few times, then fades.
class TopHintView final : public BaseHintView {
public:
    float _pulseScale = 1.2f;
    int _pulseLoops = 3;
    float _pulseDuration = 1.0f;
    float TotalDuration() const override { return _pulseDuration * static_cast<float>(_pulseLoops); }

protected:
    void Animate(engine::Sequence& sequence) override;
};

// Slides in from its edge, holds, then shrinks away.
class EdgeHintView final : public BaseHintView {
public:
    float _displayMessageDuration = 2.0f;
    float TotalDuration() const override { return AppearanceDuration + _displayMessageDuration + DisappearanceDuration; }

protected:
    void Animate(engine::Sequence& sequence) override;
};

// ---- presenter ----

class HintPresenterComponent final : public engine::Component, public IHintHandler {
public:
    // Builds one view from the template under the given parent.
    using Template = std::function<BaseHintView&(engine::ViewObject& parent)>;

    void SetTemplate(Template hintTemplate, HintType type, int fontSize);
    // Registers with the service, which may end before the presenter (the scene's services are
    // disposed before its views): the presenter keeps it weakly.
    void Construct(const std::shared_ptr<IHintsService>& hintsService, engine::TweenManager& tweens);

    HintType HandledType() const override { return type_; }
    int FontSize() const override { return fontSize_; }
    void ShowHint(const std::string& text, SpriteAssetPtr spriteAsset) override;

    // Every view made so far (playing or pooled), in creation order.
    const std::vector<BaseHintView*>& Views() const { return views_; }
    std::size_t PooledCount() const { return _viewsPool.size(); }

protected:
    void OnDestroyed() override;

private:
    BaseHintView& TakeView();
    void OnHidden(IHintView& view);

    Template _hintTemplate;
    HintType type_ = HintType::Center;
    int fontSize_ = 28;
    std::weak_ptr<IHintsService> _hintsService;
    engine::TweenManager* tweens_ = nullptr;
    std::vector<BaseHintView*> _viewsPool;
    std::vector<BaseHintView*> views_;
    std::map<BaseHintView*, engine::Event<IHintView&>::Id> hiddenIds_;
};

}  // namespace Guidance::Hints
