#pragma once
// The HUD's workers button: "{free}/{all}" regular workers, in one of three looks (default, the
// extra worker for sale, an extra worker hired), with a timer that slides out under the button
// and counts the hired extra worker's time down every second (never below zero). A press opens
// the buy-extra-worker window once its requirements are met, and otherwise tells the player to
// keep playing.
//
// While an extra worker that has run out still finishes its job the free count is negative: the
// button then shows 0 free of a maximum raised by that many (-1 of 3 reads 0/4), so the player
// sees every busy worker.

#include "app/time/DateTime.hpp"
#include "ui/widgets/RequestedSprites.hpp"
#include "engine/core/Vector.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/Color.hpp"
#include "engine/view/Component.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class FrameLoop;
class SignalBus;
class ViewObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine
namespace Models::Workers {
class IWorkersModel;
}
namespace Game::Workers {
class IWorkerService;
}
namespace Services::Graphics {
class IGraphicsProvider;
}

namespace Guidance::Hud {

// What the count shows for the free and maximum regular workers.
struct WorkerCountShown {
    int Current = 0;
    int Max = 0;
    std::string Text;
};
WorkerCountShown ShowWorkerCount(int current, int max);

struct ExtraWorkerHudViewScheme {
    std::string Name;              // "default", "buyAvailable", "hasActive" (the dump's word)
    engine::Color SpriteBackground;  // the button's background look
    engine::Color ColorWorkerCountText;
    float PlusButtonBlackAndWhitePower = 0.0f;  // 1: the plus fully grey
    bool TimerContainerShown = false;
};

enum class ExtraWorkerSchemeKind { Default, BuyExtraWorkerAvailable, HasActiveExtraWorker };
// Not available: the default; available: the hired look while an extra worker works, else the
// offer.
ExtraWorkerSchemeKind ChooseExtraWorkerScheme(bool available, bool hasExtraWorker);

// The panel under the workers button with the extra worker's time left.
class ExtraWorkerTimerContainer final : public engine::Component {
public:
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kTickSeconds = 1.0f;

    engine::ui::Text* _textTimer = nullptr;
    engine::ViewObject* _transformContainer = nullptr;
    engine::Vector2 _anchorHiddenPosition;
    engine::Vector2 _anchorShownPosition;

    void SetServices(std::function<Core::DateTime()> now, std::function<std::string(Core::TimeSpan)> format,
                     engine::TweenManager* tweens, engine::FrameLoop* loop);
    // Keeps the expiry; slides in (and writes the text) unless shown already.
    void Show(Core::DateTime extraWorkerExpirationDate);
    // Slides out and then hides; nothing when hidden.
    void Hide();
    // Hidden at once, without a slide.
    void Reset();
    // One frame of `unscaledSeconds`: the text is rewritten when the second has passed.
    void Advance(float unscaledSeconds);

    bool Shown() const;
    std::string TimerText() const;
    // Seconds left (0 when the end has passed); none without an expiry.
    std::optional<std::int64_t> RemainingSeconds() const;

protected:
    void OnDestroyed() override;

private:
    void WriteText();

    std::function<Core::DateTime()> now_;
    std::function<std::string(Core::TimeSpan)> format_;
    engine::TweenManager* tweens_ = nullptr;
    engine::FrameLoop* loop_ = nullptr;
    std::uint64_t tickId_ = 0;
    std::optional<Core::DateTime> expiry_;
    float sinceTick_ = 0.0f;
    engine::TweenHandle slide_;
};

class WorkersHudView final : public engine::Component, public ::Core::Ui::IMemberInjected {
public:
    static constexpr const char* kKeepPlayingHint = "TXT_HINT_BUY_EXTRA_WORKER_KEEP_PLAYING";
    static constexpr const char* kIconPath = ::UI::Sprites::kWorker;

    ExtraWorkerTimerContainer* _timerContainer = nullptr;
    engine::ui::Image* _imageBackground = nullptr;
    engine::ui::Image* _icon = nullptr;  // the worker picture, from the UI atlas
    engine::ui::Image* _plusButtonGrayscaleAdapter = nullptr;
    engine::ui::Text* _workersCount = nullptr;
    engine::ui::Button* _buttonBuyExtraWorker = nullptr;
    ExtraWorkerHudViewScheme _schemeDefault;
    ExtraWorkerHudViewScheme _schemeBuyExtraWorkerAvailable;
    ExtraWorkerHudViewScheme _schemeHasActiveExtraWorker;

    struct Services {
        ::Models::Workers::IWorkersModel* Model = nullptr;
        std::shared_ptr<::Game::Workers::IWorkerService> Workers;
        // Opens the buy-extra-worker window.
        std::function<void()> OpenWindow;
        engine::SignalBus* SignalBus = nullptr;
    };

    void InjectMembers(engine::di::Container& container) override;
    void SetServices(Services services);

    void SetWorkerCount(int current, int max);
    void SetBuyExtraWorkerAvailable(bool available);
    // The press: the window, or the keep-playing hint.
    void Press();

    const std::string& SchemeName() const { return scheme_; }
    std::string CountText() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    static engine::Task<void> LoadIcon(std::shared_ptr<::Services::Graphics::IGraphicsProvider> graphics,
                                       engine::ui::Image* icon);
    void OnModelChanged();
    void ApplyScheme(const ExtraWorkerHudViewScheme& scheme);
    void Unsubscribe();

    Services s_;
    std::uint64_t modelId_ = 0;
    std::uint64_t pressId_ = 0;
    engine::ScopedConnection availability_;
    engine::TaskScope tasks_{"WorkersHudView"};
    int currentWorkersCount_ = 0;
    int maxWorkersCount_ = 0;
    std::string scheme_;
};

// Adds the workers button (and its timer) to the HUD's game layer; shown with the default HUD.
engine::ViewObject& BuildWorkersHudView(engine::ViewObject& gameHud);
// The button as the dump shows it: text, scheme, timer shown and seconds left.
nlohmann::ordered_json DumpWorkersHud(const engine::ViewObject& hud);

}  // namespace Guidance::Hud
