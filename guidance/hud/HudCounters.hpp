#pragma once
// The HUD's animated counters: the three currencies, energy (with the restore countdown) and the
// level with its experience bar. Each follows its player model and, when rewards fly to it, counts
// its label up to the new balance while its icon pulses.
//
// A counter is a view component of the HUD template. Its collaborators arrive through Setup (the
// template's member injection resolves them from the container); without them it shows nothing
// and does nothing. Disposal may happen twice (the HUD closes, then the object dies): the second
// time does nothing.

#include "app/time/DateTime.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Vector.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/Color.hpp"
#include "engine/view/Component.hpp"
#include "items/VfxType.hpp"
#include "data/CurrencyType.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <functional>
#include <string>

namespace engine {
class SignalBus;
namespace ui {
class Text;
class Image;
}  // namespace ui
}  // namespace engine
namespace Services::Wallet {
class IWalletService;
}
namespace Services::Progression {
class IUserProgressionService;
}
namespace Models {
class IEnergyModel;
}
namespace Core::Services {
class ITimeProvider;
}

namespace Guidance::Hud {

// A counter that flying rewards land on.
class IAnimatedCounter {
public:
    virtual ~IAnimatedCounter() = default;
    // World position of the counter's icon: where flying icons go.
    virtual engine::Vector3 IconPosition() const = 0;
    // Plays the update animation towards the current balance.
    virtual void PlayCounterUpdateAnimation(bool forcePlayFx) = 0;
};

class ResourceCounter : public engine::Component, public IAnimatedCounter, public ::Core::Ui::IMemberInjected {
public:
    static constexpr float IconScaleUp = 1.25f;
    static constexpr float ScaleStep = 0.25f;
    static constexpr float CountingTime = 0.5f;
    static constexpr float ShowHideTime = 0.3f;
    static constexpr float AutoHideWait = 1.0f;

    // Template data.
    engine::ui::Text* _counterLabel = nullptr;
    engine::ViewObject* _vfxContainer = nullptr;
    engine::ViewObject* _icon = nullptr;
    ::Game::Vfx::VfxType _vfxType = ::Game::Vfx::VfxType::None;
    bool _autoHide = false;

    // The balance the counter must reach.
    int CurrentResourceBalance = 0;
    int CounterValue() const { return counterValue_; }
    // A different value is stored and written on the label.
    void SetCounterValue(int value);

    engine::Vector3 IconPosition() const override;
    void PlayCounterUpdateAnimation(bool forcePlayFx) override;
    void Show();
    // The label shows CurrentResourceBalance; CounterValue is left alone.
    void UpdateTextNoAnimation();
    void Dispose();

    // How many update animations have started (the dump and tests read it).
    int UpdateAnimationsPlayed() const { return animationsPlayed_; }
    bool IsAnimating() const { return countTween_.IsValid(); }

    // Icons are on their way: a balance change waits for them (each landing counts on), and a
    // count already running for it starts over from where it began.
    void BeginFlight();
    void EndFlight();
    bool AwaitsFlight() const { return flights_ > 0; }

    void SetBaseServices(engine::SignalBus* signalBus, engine::TweenManager* tweens);
    void InjectMembers(engine::di::Container& container) override;

protected:
    virtual void InjectCounter(engine::di::Container& container) = 0;
    virtual void OnDispose() = 0;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    void StopSequence();

    engine::SignalBus* signalBus_ = nullptr;
    engine::TweenManager* tweens_ = nullptr;

private:
    void AutoHideCheck();

    int counterValue_ = 0;
    int countStart_ = 0;
    int flights_ = 0;
    bool playFxOnUpdate_ = true;
    bool disposed_ = false;
    int animationsPlayed_ = 0;
    engine::TweenHandle countTween_;
    engine::TweenHandle pulseTween_;
    engine::TweenHandle hideTween_;
    std::vector<engine::ScopedConnection> shopConnections_;
};

class CurrencyCounter final : public ResourceCounter {
public:
    ::Models::CurrencyType _currencyType = ::Models::CurrencyType::Soft;
    bool _animateOnModelChange = true;

    void Setup(::Services::Wallet::IWalletService* walletService);
    // Sets CurrentResourceBalance only.
    void SetCurrencyCount(int count) { CurrentResourceBalance = count; }

protected:
    void InjectCounter(engine::di::Container& container) override;
    void OnDispose() override;

private:
    void OnWalletChanged();

    ::Services::Wallet::IWalletService* walletService_ = nullptr;
    engine::Event<>::Id walletId_ = 0;
};

class EnergyCounter final : public ResourceCounter {
public:
    bool _animateOnModelChange = true;
    engine::ui::Text* _maxEnergyLabel = nullptr;
    engine::Color _defaultColor = engine::Color::White();
    engine::Color _redColor{0.95f, 0.25f, 0.2f, 1.0f};
    engine::Color _greenColor{0.3f, 0.9f, 0.35f, 1.0f};
    engine::ViewObject* _energyRestoreContainer = nullptr;
    engine::ui::Text* _energyRestoreTimeLabel = nullptr;
    engine::ViewObject* _notificationBadge = nullptr;

    // `currentTime` gives the server-corrected time; `loop` (optional) runs the countdown each frame.
    void Setup(::Models::IEnergyModel* energyModel, int maxEnergy, std::function<::Core::DateTime()> currentTime,
               engine::FrameLoop* loop);
    void SetNotificationBadgeActive(bool active);
    // Rewrites the restore countdown (each frame while energy is below the maximum).
    void UpdateRestoreTimer();
    int MaxEnergy() const { return maxEnergy_; }

    // The countdown text for a remaining time: "59s", "2m 5s"; an hour or more counts whole
    // minutes ("75m 0s").
    static std::string FormatRestoreTime(::Core::TimeSpan remaining);

protected:
    void InjectCounter(engine::di::Container& container) override;
    void OnDispose() override;

private:
    void UpdateEnergyView(int balance);
    void OnModelChanged();

    ::Models::IEnergyModel* energyModel_ = nullptr;
    std::function<::Core::DateTime()> currentTime_;
    engine::FrameLoop* loop_ = nullptr;
    engine::FrameLoop::ListenerId tickId_{};
    bool ticking_ = false;
    int maxEnergy_ = 0;
    long long shownRestoreSeconds_ = -1000000;
    engine::Event<>::Id modelId_ = 0;
};

// The level and the experience bar: the XP counter.
class ProgressionHudView final : public engine::Component, public IAnimatedCounter, public ::Core::Ui::IMemberInjected {
public:
    engine::ui::Text* _levelLabel = nullptr;
    engine::ui::Text* _experienceLabel = nullptr;
    engine::ViewObject* _progressBar = nullptr;  // its x scale is the fill (0 to 1)
    engine::ViewObject* _crowIcon = nullptr;

    void Setup(::Services::Progression::IUserProgressionService* progression, engine::TweenManager* tweens);
    void InjectMembers(engine::di::Container& container) override;

    engine::Vector3 IconPosition() const override;
    void PlayCounterUpdateAnimation(bool forcePlayFx) override;
    float GetProgressBarFillValue() const;
    float BarFill() const { return barFill_; }
    int CurrentLevel() const { return currentLevel_; }
    int UpdateAnimationsPlayed() const { return animationsPlayed_; }

    // "{current}/{needed}", the needed amount as "{n}K" (rounded up) above 999.
    static std::string ExperienceText(int current, int needed);

protected:
    void OnDestroyed() override;

private:
    void OnProgressionChanged();
    void SetLevel(int level);
    void SetBarFill(float fill);

    ::Services::Progression::IUserProgressionService* progression_ = nullptr;
    engine::TweenManager* tweens_ = nullptr;
    engine::Event<>::Id progressionId_ = 0;
    engine::TweenHandle fillTween_;
    engine::TweenHandle pulseTween_;
    int currentExperience_ = 0;
    int levelUpExperience_ = 0;
    int currentLevel_ = 0;
    float barFill_ = 0.0f;
    int animationsPlayed_ = 0;
};

}  // namespace Guidance::Hud
