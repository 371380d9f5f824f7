/*
 * Drives the HUD's number labels, energy countdown and experience bar from the wallet, energy and
 * progression models. Injection resolves the services, Setup shows the current state at once and
 * subscribes, and after that a model event makes the counter reread its model, store the new
 * target and, as a rule, animate. In the resource counters CurrentResourceBalance is the target
 * and counterValue_ is how far the count has got; the count tween moves the second to the first.
 * While icons are in flight a balance change normally moves only the target. Teardown unsubscribes
 * and kills the tweens, because their callbacks hold a bare this.
 */
#include "guidance/hud/HudCounters.hpp"

#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/economy/UserProgressService.hpp"
#include "data/economy/WalletService.hpp"
#include "data/profile/EnergyDataModel.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Guidance::Hud {

// ---- ResourceCounter ----

void ResourceCounter::SetCounterValue(int value) {
    // Compares with the stored count, not with the label's text. A new counter holds 0, so setting
    // 0 writes nothing; the Setup methods therefore also call UpdateTextNoAnimation.
    if (value == counterValue_) return;
    counterValue_ = value;
    if (_counterLabel) _counterLabel->SetText(std::to_string(value));
}

engine::Vector3 ResourceCounter::IconPosition() const {
    return _icon ? _icon->Position() : Object().Position();
}

// Only the first icon of a group rewinds the count. If a count from 100 to 150 has reached 120
// when the first flight begins, the label returns to 100 while the target stays 150, so the
// landings can count the whole gain. Later icons only raise flights_.
void ResourceCounter::BeginFlight() {
    if (flights_++ == 0 && countTween_.IsValid()) {
        countTween_.Kill();
        SetCounterValue(countStart_);
    }
}

// The check keeps flights_ from going negative on an unmatched call; at -1 the next BeginFlight
// would not be seen as the first and AwaitsFlight would stay false.
void ResourceCounter::EndFlight() {
    if (flights_ > 0) --flights_;
}

void ResourceCounter::SetBaseServices(engine::SignalBus* signalBus, engine::TweenManager* tweens) {
    signalBus_ = signalBus;
    tweens_ = tweens;
}

// The base services are stored before InjectCounter subscribes to a model, so an event that
// arrives afterwards finds the tween manager in place. Only raw pointers are kept: their owner
// must outlive the counter.
void ResourceCounter::InjectMembers(engine::di::Container& container) {
    SetBaseServices(container.TryResolve<engine::SignalBus>().get(), container.TryResolve<engine::TweenManager>().get());
    InjectCounter(container);
}

// Killing the pulse can leave the icon at any scale between 1 and 1.25, so it is put back to 1
// here. counterValue_ is left where the count stopped, and the next count goes on from there.
void ResourceCounter::StopSequence() {
    countTween_.Kill();
    pulseTween_.Kill();
    if (_icon && !_icon->IsDestroyed()) _icon->SetLocalScale({1.0f, 1.0f, 1.0f});
}

// Starts a count from the value reached so far to CurrentResourceBalance, replacing a count or
// pulse still running. Callers set the balance first. With forcePlayFx the effect plays even while
// the shop has switched it off, but it still needs a signal bus and an effect type other than
// None.
void ResourceCounter::PlayCounterUpdateAnimation(bool forcePlayFx) {
    if (disposed_ || !engine::ViewObject::IsAlive(&Object())) return;
    StopSequence();
    ++animationsPlayed_;
    if ((playFxOnUpdate_ || forcePlayFx) && signalBus_ && _vfxType != ::Game::Vfx::VfxType::None) {
        signalBus_->Fire(Signals::PlayVfxSignal(_vfxType, ::Game::Vfx::VfxCategory::UI, {}, _vfxContainer));
    }
    const int from = counterValue_;
    const int to = CurrentResourceBalance;
    // Remembered so that BeginFlight can rewind this count.
    countStart_ = from;
    if (tweens_ == nullptr) {  // nothing animates: land at once
        SetCounterValue(to);
        AutoHideCheck();
        return;
    }
    if (_icon) {
        pulseTween_ = engine::tweens::Scale(*tweens_, *_icon, IconScaleUp, ScaleStep, engine::Ease::OutQuad);
        // Two loops of 0.25 s, up to 1.25 and back to 1, take 0.5 s, the same as CountingTime, so
        // the pulse and the count end together.
        if (auto* tween = pulseTween_.Get()) tween->SetLoops(2, engine::LoopType::Yoyo);
    }
    // The tween runs in float and rounds to the nearest integer, so 100 to 150 shows 125 at half
    // time. Above 16777216 a float cannot hold every integer, and the last step may be slightly
    // off.
    countTween_ = tweens_->To(static_cast<float>(from), static_cast<float>(to), CountingTime,
                              [this](float value) { SetCounterValue(static_cast<int>(std::lround(value))); },
                              engine::Ease::Linear);
    if (auto* tween = countTween_.Get()) {
        tween->SetTarget(Object().Handle());
        tween->OnComplete([this] {
            // Lands on the integer balance itself, which removes float rounding and also takes in
            // a balance that changed while the count was running.
            SetCounterValue(CurrentResourceBalance);
            AutoHideCheck();
        });
    }
}

// Runs at the end of a count. The counter waits 1 s, shrinks for 0.3 s and is then deactivated;
// without a tween manager it stays visible.
void ResourceCounter::AutoHideCheck() {
    if (!_autoHide || tweens_ == nullptr) return;
    hideTween_ = engine::tweens::Scale(*tweens_, Object(), 0.0f, ShowHideTime);
    if (auto* tween = hideTween_.Get()) {
        tween->SetDelay(AutoHideWait);
        tween->OnComplete([this] { Object().SetActive(false); });
    }
}

void ResourceCounter::Show() {
    StopSequence();
    // A pending hide must go first, or its completion would deactivate the counter just after it
    // was shown.
    hideTween_.Kill();
    // Only an inactive counter starts from zero scale. One caught halfway through its hiding grows
    // back from the size it has.
    if (!Object().ActiveSelf()) {
        Object().SetLocalScale({0.0f, 0.0f, 1.0f});
        Object().SetActive(true);
    }
    if (tweens_) {
        engine::tweens::Scale(*tweens_, Object(), 1.0f, ShowHideTime);
    } else {
        Object().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

void ResourceCounter::UpdateTextNoAnimation() {
    if (_counterLabel) _counterLabel->SetText(std::to_string(CurrentResourceBalance));
}

void ResourceCounter::Dispose() {
    if (disposed_) return;
    // Set before the teardown, so that PlayCounterUpdateAnimation and OnEnabled refuse to start
    // anything from here on.
    disposed_ = true;
    StopSequence();
    hideTween_.Kill();
    shopConnections_.clear();
    OnDispose();
}

// Connections are made on enabling and dropped on disabling, so switching the counter off and on
// does not pile up handlers.
void ResourceCounter::OnEnabled() {
    if (signalBus_ == nullptr || disposed_) return;
    // While the shop is open a balance change animates without its effect.
    shopConnections_.push_back(
        signalBus_->Connect<Signals::UI::ShopWindowOpenedSignal>([this] { playFxOnUpdate_ = false; }));
    shopConnections_.push_back(
        signalBus_->Connect<Signals::UI::ShopWindowClosedSignal>([this] { playFxOnUpdate_ = true; }));
}

void ResourceCounter::OnDisabled() {
    shopConnections_.clear();
    if (!disposed_) StopSequence();
}

void ResourceCounter::OnDestroyed() { Dispose(); }

// ---- CurrencyCounter ----

void CurrencyCounter::Setup(::Services::Wallet::IWalletService* walletService) {
    // A second Setup drops the subscription to the former wallet before the pointer is replaced;
    // otherwise that wallet would go on calling this counter.
    if (walletService_ && walletId_) walletService_->WalletDataChanged.Unsubscribe(walletId_);
    walletService_ = walletService;
    if (!walletService_) return;
    CurrentResourceBalance = walletService_->GetCurrencyCount(_currencyType);
    SetCounterValue(CurrentResourceBalance);
    UpdateTextNoAnimation();
    walletId_ = walletService_->WalletDataChanged.Subscribe([this] { OnWalletChanged(); });
}

void CurrencyCounter::InjectCounter(engine::di::Container& container) {
    Setup(container.TryResolve<::Services::Wallet::IWalletService>().get());
}

void CurrencyCounter::OnWalletChanged() {
    if (!walletService_) return;
    const int balance = walletService_->GetCurrencyCount(_currencyType);
    // The event carries no data and does not say which currency changed, so an equal balance means
    // this counter is not concerned.
    if (balance == CurrentResourceBalance) return;
    CurrentResourceBalance = balance;
    // The balance is already stored above, so a change that is not animated now is picked up by
    // the next animation, whoever starts it.
    if (_animateOnModelChange && !AwaitsFlight() && Object().ActiveInHierarchy()) PlayCounterUpdateAnimation(false);
}

void CurrencyCounter::OnDispose() {
    if (walletService_ && walletId_) walletService_->WalletDataChanged.Unsubscribe(walletId_);
    walletService_ = nullptr;
    walletId_ = 0;
}

// ---- EnergyCounter ----

void EnergyCounter::Setup(::Models::IEnergyModel* energyModel, int maxEnergy,
                          std::function<::Core::DateTime()> currentTime, engine::FrameLoop* loop) {
    energyModel_ = energyModel;
    maxEnergy_ = maxEnergy;
    currentTime_ = std::move(currentTime);
    if (!energyModel_) return;
    if (_maxEnergyLabel) _maxEnergyLabel->SetText(fmt::format("/{}", maxEnergy_));
    SetCounterValue(energyModel_->CurrentEnergy());
    // Must come before UpdateTextNoAnimation, which prints the CurrentResourceBalance stored here,
    // and after maxEnergy_ is set, since the colour and the countdown's visibility are compared
    // with it.
    UpdateEnergyView(energyModel_->CurrentEnergy());
    UpdateTextNoAnimation();
    modelId_ = energyModel_->ModelChangedEvent.Subscribe([this] { OnModelChanged(); });
    // Fills the countdown at once instead of leaving the template's text until the first frame.
    UpdateRestoreTimer();
    if (loop) {
        loop_ = loop;
        tickId_ = loop_->Add(engine::FramePhase::Update, [this](const engine::FrameTime&) { UpdateRestoreTimer(); });
        ticking_ = true;
    }
}

void EnergyCounter::InjectCounter(engine::di::Container& container) {
    auto model = container.TryResolve<::Models::IEnergyModel>();
    auto configs = container.TryResolve<::ConfigsData::ConfigurationProvider>();
    auto time = container.TryResolve<::Core::Services::ITimeProvider>();
    // Without a configuration the maximum stays 0: a balance of 5 then shows green, and the
    // countdown is hidden.
    int maxEnergy = 0;
    if (configs) {
        if (auto energy = configs->GetConfiguration<::Models::Designs::EnergyConfiguration>()) maxEnergy = energy->MaxEnergy;
    }
    std::function<::Core::DateTime()> now;
    // The closure shares ownership of the time provider, while the model and the frame loop are
    // handed on as raw pointers.
    if (time) now = [time] { return time->CurrentTime(); };
    Setup(model.get(), maxEnergy, std::move(now), container.TryResolve<engine::FrameLoop>().get());
}

void EnergyCounter::SetNotificationBadgeActive(bool active) {
    if (_notificationBadge) _notificationBadge->SetActive(active);
}

// With a maximum of 30, a balance of 0 is red, 1 to 30 has the default colour and 31 is green.
// Zero is tested first, so it is red whatever the maximum. The countdown shows from 0 to 29.
void EnergyCounter::UpdateEnergyView(int balance) {
    CurrentResourceBalance = balance;
    if (_counterLabel) {
        _counterLabel->color = balance == 0 ? _redColor : balance > maxEnergy_ ? _greenColor : _defaultColor;
    }
    if (_energyRestoreContainer) _energyRestoreContainer->SetActive(balance < maxEnergy_);
}

void EnergyCounter::OnModelChanged() {
    if (!energyModel_ || !engine::ViewObject::IsAlive(&Object())) return;
    const int energy = energyModel_->CurrentEnergy();
    if (energy == CurrentResourceBalance) return;
    UpdateEnergyView(energy);
    if ((_animateOnModelChange && !AwaitsFlight()) || !Object().ActiveInHierarchy()) PlayCounterUpdateAnimation(false);
}

// Fractions of a second are cut off, so 59.9 s gives "59s". A time already past gives "0s": -65 s
// splits into -1 minutes and -5 seconds, and the negative seconds are raised to 0.
std::string EnergyCounter::FormatRestoreTime(::Core::TimeSpan remaining) {
    using namespace std::chrono;
    const auto totalSeconds = duration_cast<seconds>(remaining).count();
    const long long minutes = totalSeconds / 60;
    const long long secs = totalSeconds % 60;
    if (minutes <= 0) return fmt::format("{}s", secs < 0 ? 0 : secs);
    return fmt::format("{}m {}s", minutes, secs);
}

void EnergyCounter::UpdateRestoreTimer() {
    if (!energyModel_ || !currentTime_ || !_energyRestoreTimeLabel) return;
    if (CurrentResourceBalance >= maxEnergy_) return;
    // The added second makes up for the cut fraction. With 0.3 s left the sum is 1.3 s and the
    // label reads "1s"; "0s" appears only after the restore time has passed.
    const auto remaining = energyModel_->NextRestoreTime() + std::chrono::seconds(1) - currentTime_();
    // Written only when it changes (once a second), so a waiting frame allocates nothing.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
    if (seconds == shownRestoreSeconds_) return;
    shownRestoreSeconds_ = seconds;
    _energyRestoreTimeLabel->SetText(FormatRestoreTime(remaining));
}

void EnergyCounter::OnDispose() {
    if (energyModel_ && modelId_) energyModel_->ModelChangedEvent.Unsubscribe(modelId_);
    energyModel_ = nullptr;
    modelId_ = 0;
    // ticking_ tells whether tickId_ belongs to a registered listener, as Setup may have run
    // without a loop.
    if (ticking_ && loop_) loop_->Remove(tickId_);
    ticking_ = false;
}

// ---- ProgressionHudView ----

std::string ProgressionHudView::ExperienceText(int current, int needed) {
    if (needed <= 999) return fmt::format("{}/{}", current, needed);
    // Adding 999 before the integer division rounds up: 1000 gives "1K", 1001 gives "2K". The
    // current amount is never shortened, so 1200 of 2500 reads "1200/3K".
    return fmt::format("{}/{}K", current, (needed + 999) / 1000);
}

void ProgressionHudView::Setup(::Services::Progression::IUserProgressionService* progression,
                               engine::TweenManager* tweens) {
    tweens_ = tweens;
    progression_ = progression;
    if (!progression_) return;
    progressionId_ = progression_->UserProgressionDataChanged.Subscribe([this] { OnProgressionChanged(); });
    // The service's figures are running totals, made relative to the start of the level here. If
    // the level starts at 1000 and ends at 1500, a total of 1200 shows "200/500" and fills the bar
    // to 0.4.
    levelUpExperience_ = progression_->GetLevelUpExperience() - progression_->GetCurrentLevelExperience();
    currentExperience_ = progression_->GetCurrentExperience() - progression_->GetCurrentLevelExperience();
    if (_experienceLabel) _experienceLabel->SetText(ExperienceText(currentExperience_, levelUpExperience_));
    SetLevel(progression_->Level());
    SetBarFill(GetProgressBarFillValue());
}

void ProgressionHudView::InjectMembers(engine::di::Container& container) {
    Setup(container.TryResolve<::Services::Progression::IUserProgressionService>().get(),
          container.TryResolve<engine::TweenManager>().get());
}

engine::Vector3 ProgressionHudView::IconPosition() const {
    return _crowIcon ? _crowIcon->Position() : Object().Position();
}

float ProgressionHudView::GetProgressBarFillValue() const {
    if (levelUpExperience_ <= 0) return 1.0f;  // a level that needs nothing is full
    return std::clamp(static_cast<float>(currentExperience_) / static_cast<float>(levelUpExperience_), 0.0f, 1.0f);
}

void ProgressionHudView::SetLevel(int level) {
    currentLevel_ = level;
    if (_levelLabel) _levelLabel->SetText(std::to_string(level));
}

void ProgressionHudView::SetBarFill(float fill) {
    // Kept even when there is no bar object, since the next fill animation starts from this value.
    barFill_ = fill;
    if (_progressBar) {
        // The bar grows from its left edge.
        if (auto* rect = _progressBar->Rect()) rect->pivot = {0.0f, 0.5f};
        _progressBar->SetLocalScale({std::max(fill, 0.0f), 1.0f, 1.0f});
    }
}

void ProgressionHudView::OnProgressionChanged() {
    if (!progression_) return;
    if (progression_->Level() != currentLevel_) {
        SetLevel(progression_->Level());
        levelUpExperience_ = progression_->GetLevelUpExperience() - progression_->GetCurrentLevelExperience();
    }
    const int experience = progression_->GetCurrentExperience() - progression_->GetCurrentLevelExperience();
    // The text is compared too, because a new level can change the needed amount and leave the
    // relative experience equal: "200/500" to "200/800" still has to be written. Without a label
    // every notification goes on to animate.
    if (experience == currentExperience_ && _experienceLabel &&
        _experienceLabel->GetText() == ExperienceText(currentExperience_, levelUpExperience_)) {
        return;
    }
    currentExperience_ = experience;
    if (_experienceLabel) _experienceLabel->SetText(ExperienceText(currentExperience_, levelUpExperience_));
    PlayCounterUpdateAnimation(false);
}

void ProgressionHudView::PlayCounterUpdateAnimation(bool /*forcePlayFx*/) {
    if (!engine::ViewObject::IsAlive(&Object())) return;
    ++animationsPlayed_;
    pulseTween_.Kill();
    fillTween_.Kill(true);
    const float target = GetProgressBarFillValue();
    if (tweens_ == nullptr) {
        SetBarFill(target);
        return;
    }
    if (_crowIcon) {
        // The killed pulse may have left the icon enlarged, and the new one must start from 1.
        _crowIcon->SetLocalScale({1.0f, 1.0f, 1.0f});
        pulseTween_ = engine::tweens::Scale(*tweens_, *_crowIcon, ResourceCounter::IconScaleUp, ResourceCounter::ScaleStep);
        if (auto* tween = pulseTween_.Get()) tween->SetLoops(2, engine::LoopType::Yoyo);
    }
    // Starts from the fill now shown. After a level up the target can be lower, for instance 0.9
    // to 0.1, and the bar then runs backwards.
    fillTween_ = tweens_->To(barFill_, target, 0.5f, [this](float value) { SetBarFill(value); }, engine::Ease::OutQuad);
    if (auto* tween = fillTween_.Get()) tween->SetTarget(Object().Handle());
}

void ProgressionHudView::OnDestroyed() {
    if (progression_ && progressionId_) progression_->UserProgressionDataChanged.Unsubscribe(progressionId_);
    progression_ = nullptr;
    fillTween_.Kill(true);
    pulseTween_.Kill();
}

}  // namespace Guidance::Hud
