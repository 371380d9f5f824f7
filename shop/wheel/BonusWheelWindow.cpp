/*
 * Runs a prize wheel from spin-up to claim, with the arithmetic kept apart from the objects it
 * moves. The presenter obtains a model, fills the sector labels and starts the spin once the
 * window is open. The view then steps the spin each frame, applies the turns and raises events,
 * which the presenter turns into sound, callbacks and closing. OnInitialize has to finish before
 * OnWindowOpened, which relies on the model and labels prepared there.
 */
#include "shop/wheel/BonusWheelWindow.hpp"

#include "app/audio/AudioManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"

#include <cmath>

namespace UI::Windows::EnergyBonus {

// --- the spin --------------------------------------------------------------------------------

void BonusWheelSpin::Start(int rewardIndex, int sectors) {
    // With no sectors the whole circle counts as one, which avoids a division by zero.
    sectorAngle_ = sectors > 0 ? 360.0f / static_cast<float>(sectors) : 360.0f;
    // Three full turns less the sector's offset: with 8 sectors and index 3 this is 1080 - 45 * 3
    // = 945 degrees.
    targetSectorAngle_ = 1080.0f - sectorAngle_ * static_cast<float>(rewardIndex);
    // Climbing from 0.1 by 0.2 a second, the ratio reaches full speed after about 4.5 seconds.
    spinRatio_ = 0.1f;
    spinRatioStep_ = 0.2f;
    angleRotated_ = 0.0f;
    angleRotatedForSound_ = 0.0f;
    stopClicked_ = false;
    spinning_ = true;
    spinRatioDirection_ = 1;
}

// Drops the whole turns: a target of 945 leaves 225 and gives 135, three sectors of 45 degrees.
// Index 0 gives 360, not 0.
float BonusWheelSpin::FinalRotation() const { return 360.0f - std::fmod(targetSectorAngle_, 360.0f); }

// std::fmod keeps the sign of its first argument, hence the added 360 and the second fmod. With a
// final rotation of 135 and the wheel at -935, the difference of -1070 becomes -350, then 10, so
// settling starts at 145.
float BonusWheelSpin::SettleStart(float rotation) const {
    const float target = FinalRotation();
    return target + std::fmod(std::fmod(rotation - target, 360.0f) + 360.0f, 360.0f);
}

// Direction 1 speeds up and then holds full speed, -1 slows down and 0 is at rest. rotationSpeed
// is in degrees per call at full ratio; deltaTime enters only the speeding up.
BonusWheelSpin::Frame BonusWheelSpin::Step(float deltaTime, float rotationSpeed) {
    Frame frame;
    if (!spinning_) return frame;
    if (spinRatioDirection_ == 1) {
        if (spinRatio_ < 1.0f) {
            // A stop pressed during the speeding up is remembered and acted on only after the
            // ratio has reached 1.
            spinRatio_ = std::fmin(1.0f, spinRatio_ + spinRatioStep_ * deltaTime);
        } else if (stopClicked_) {
            spinRatioDirection_ = -1;
            // From here the angle counts up from minus the target towards 0, so its size is the
            // distance still to go.
            angleRotated_ = -targetSectorAngle_;
            frame.slowDownStarted = true;
        }
    }
    if (spinRatioDirection_ == -1) {
        // Speed follows the share of the way left: with 945 degrees to go the ratio is 1, with
        // 472.5 it is 0.5. Steps shrink towards the end, so below 0.01, here under 9.45 degrees,
        // the spin stops and RunSpin settles the rest.
        spinRatio_ = targetSectorAngle_ > 0.0f ? std::fabs(angleRotated_) / targetSectorAngle_ : 0.0f;
        if (spinRatio_ < 0.01f) {
            spinRatioDirection_ = 0;
            spinRatio_ = 0.0f;
            spinning_ = false;
            frame.stopped = true;
            return frame;
        }
    }
    const float a = rotationSpeed * spinRatio_;
    angleRotated_ += a;
    angleRotatedForSound_ += a;
    // The excess is carried over: at 12 degrees a frame and 45 a sector, the fourth frame reaches
    // 48, reports a pass and keeps 3. One call reports at most one pass.
    if (angleRotatedForSound_ > sectorAngle_) {
        angleRotatedForSound_ -= sectorAngle_;
        frame.sectorPassed = true;
    }
    frame.turn = -a;
    return frame;
}

// --- the view --------------------------------------------------------------------------------

void BonusWheelWindowView::OnAwake() {
    if (_stopButton != nullptr) stopId_ = _stopButton->onClick.Subscribe([this] { OnStop(); });
    if (_claimButton != nullptr) claimId_ = _claimButton->onClick.Subscribe([this] { OnClaim(); });
    // Hidden until RunSpin ends; OnClaim refuses to act while it is not shown.
    if (_claimButtonBackground != nullptr) _claimButtonBackground->SetActive(false);
}

void BonusWheelWindowView::OnDestroyed() { scope_.Dispose(); }

// Surplus rewards are logged and dropped. With fewer rewards than sectors, the remaining labels
// keep their text.
void BonusWheelWindowView::SetupRewards(const std::vector<int>& rewards) {
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        if (i >= _rewardSectorTexts.size()) {
            engine::log::Error("Passed more rewards than sectors on the bonus wheel");
            return;
        }
        if (_rewardSectorTexts[i] != nullptr) _rewardSectorTexts[i]->SetText(std::to_string(rewards[i]));
    }
}

void BonusWheelWindowView::SpinWheel(int rewardIndex) {
    spin_.Start(rewardIndex, static_cast<int>(_rewardSectorTexts.size()));
    if (_rewardAmountText != nullptr && rewardIndex >= 0 && static_cast<std::size_t>(rewardIndex) < _rewardSectorTexts.size() &&
        _rewardSectorTexts[static_cast<std::size_t>(rewardIndex)] != nullptr) {
        // The amount is copied from the sector's label, so SetupRewards has to run first.
        _rewardAmountText->SetText(_rewardSectorTexts[static_cast<std::size_t>(rewardIndex)]->GetText());
    }
    SetStopButtonInteractable(true);
    // Raised by hand so that the presenter's sound starts with the wheel, not at the first sector
    // border.
    SectorPassed.Raise();
    scope_.Spawn(RunSpin());
}

void BonusWheelWindowView::SetStopButtonInteractable(bool interactable) {
    if (_stopButtonContent != nullptr) _stopButtonContent->SetActive(interactable);
    if (_stopButton != nullptr) _stopButton->interactable = interactable;
}

bool BonusWheelWindowView::ClaimShown() const {
    return _claimButtonBackground != nullptr && _claimButtonBackground->ActiveSelf();
}

engine::Task<void> BonusWheelWindowView::RunSpin() {
    engine::CancellationToken token = scope_.Token();
    while (spin_.Spinning()) {
        co_await engine::NextFrame(token);
        engine::Scheduler* scheduler = engine::Scheduler::Current();
        const float delta = scheduler != nullptr ? scheduler->Now().deltaTime : 1.0f / 60.0f;
        const BonusWheelSpin::Frame frame = spin_.Step(delta, _rotationSpeed);
        if (_blurWheelCanvas != nullptr) _blurWheelCanvas->color.a = spin_.SpinRatio() * _blurMaxAlpha;
        if (_rotationTransform != nullptr) {
            // The slow-down covers the target angle counted from 0, so the wheel must start there:
            // -945 is the same position as 135. The jump happens while the blur is at its
            // strongest, as the ratio is still 1.
            if (frame.slowDownStarted) _rotationTransform->SetLocalRotation(0.0f);
            _rotationTransform->SetLocalRotation(_rotationTransform->LocalRotation() + frame.turn);
        }
        if (frame.sectorPassed) SectorPassed.Raise();
    }
    // Settle: a constant-speed turn to the final rotation in kSettleSeconds.
    const float target = spin_.FinalRotation();
    // The start is never below the target, so the wheel keeps its direction; without a rotation
    // object the two are equal.
    const float from = spin_.SettleStart(_rotationTransform != nullptr ? _rotationTransform->LocalRotation() : target);
    float elapsed = 0.0f;
    while (elapsed < kSettleSeconds) {
        co_await engine::NextFrame(token);
        engine::Scheduler* scheduler = engine::Scheduler::Current();
        elapsed += scheduler != nullptr ? scheduler->Now().deltaTime : 1.0f / 60.0f;
        const float t = std::fmin(1.0f, elapsed / kSettleSeconds);
        if (_rotationTransform != nullptr) _rotationTransform->SetLocalRotation(from + (target - from) * t);
    }
    if (_rotationTransform != nullptr) _rotationTransform->SetLocalRotation(target);
    if (_blurWheelCanvas != nullptr) _blurWheelCanvas->color.a = 0.0f;
    // What the player sees: the sector whose amount stands nearest the pointer.
    if (const engine::ViewObject* pointer = Object().Find("Pointer")) {
        // Serves the log line alone and has no effect on the reward. Null labels are skipped, a
        // tie goes to the lower index, and -1 means no label was found.
        int shown = -1;
        float nearest = 0.0f;
        for (std::size_t i = 0; i < _rewardSectorTexts.size(); ++i) {
            if (_rewardSectorTexts[i] == nullptr) continue;
            const engine::Vector3 at = _rewardSectorTexts[i]->Object().Position();
            const engine::Vector3 to = pointer->Position();
            const float distance = std::hypot(at.x - to.x, at.y - to.y);
            if (shown < 0 || distance < nearest) {
                shown = static_cast<int>(i);
                nearest = distance;
            }
        }
        engine::log::Info("BonusWheelWindowView: the wheel stopped with sector {} under its pointer", shown);
    }
    // Listeners run before the claim button appears.
    SpinFinished.Raise();
    if (_claimButtonBackground != nullptr) _claimButtonBackground->SetActive(true);
}

void BonusWheelWindowView::OnStop() {
    // Unsubscribing makes the press count once. PressStop only sets a flag, so the wheel may still
    // speed up for a while before it slows down.
    if (_stopButton != nullptr) _stopButton->onClick.Unsubscribe(stopId_);
    stopId_ = 0;
    spin_.PressStop();
    SetStopButtonInteractable(false);
}

void BonusWheelWindowView::OnClaim() {
    // Usable once, and only once the wheel has stopped.
    if (claimed_ || spin_.Spinning() || !ClaimShown()) return;
    claimed_ = true;
    // Stays at the zero vector when there is no stop button.
    engine::Vector3 position{};
    if (_stopButton != nullptr) position = _stopButton->Object().Position();
    ClaimClicked.Raise(position);
}

// --- the presenter ---------------------------------------------------------------------------

BonusWheelWindowPresenter::BonusWheelWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                                                     std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager,
                                                     std::shared_ptr<Torvane::Audio::IAudioManager> audio,
                                                     std::shared_ptr<IBonusWheelModelSource> source)
    : BaseWindowPresenter(view, std::move(model)),
      uiManager_(std::move(uiManager)),
      audio_(std::move(audio)),
      source_(std::move(source)) {}

engine::Task<void> BonusWheelWindowPresenter::OnInitialize() {
    model_ = Model();
    if (!model_ && source_) {
        // The local copy keeps the source alive until its load has finished.
        std::shared_ptr<IBonusWheelModelSource> source = source_;
        engine::Task<std::shared_ptr<BonusWheelWindowModel>> loading = source->LoadModel();
        model_ = co_await loading;
    }
    BonusWheelWindowView* view = View();
    if (view == nullptr || !model_) co_return;
    if (model_->ReceivedRewardIndex < 0 ||
        static_cast<std::size_t>(model_->ReceivedRewardIndex) >= view->_rewardSectorTexts.size()) {
        engine::log::Error("BonusWheelWindowPresenter: the stop sector {} is not on the wheel; it is not spun",
                           model_->ReceivedRewardIndex);
        // Without a model, OnWindowOpened closes the window instead of spinning.
        model_.reset();
        co_return;
    }
    claimId_ = view->ClaimClicked.Subscribe([this](engine::Vector3 position) { OnClaim(position); });
    finishedId_ = view->SpinFinished.Subscribe([this] {
        if (model_ && model_->SpinFinishedCallback) model_->SpinFinishedCallback();
    });
    sectorId_ = view->SectorPassed.Subscribe([this] {
        if (audio_) audio_->Play(Torvane::Audio::ChannelType::Sound, "energy_wheel_spinning", false);
    });
    view->SetupRewards(model_->Rewards);
}

void BonusWheelWindowPresenter::OnWindowOpened() {
    BonusWheelWindowView* view = View();
    if (!model_ || view == nullptr) {
        // Nothing to spin: the window goes away and pays nothing.
        CloseSelf();
        return;
    }
    view->SpinWheel(model_->ReceivedRewardIndex);
}

void BonusWheelWindowPresenter::Detach() {
    if (BonusWheelWindowView* view = View()) {
        view->ClaimClicked.Unsubscribe(claimId_);
        view->SpinFinished.Unsubscribe(finishedId_);
        view->SectorPassed.Unsubscribe(sectorId_);
    }
    claimId_ = finishedId_ = sectorId_ = 0;
}

void BonusWheelWindowPresenter::OnClaim(engine::Vector3 position) {
    if (closed_) return;
    // Detaching first keeps a further claim from reaching the callback; the reward is handed over
    // before the window closes.
    Detach();
    if (model_ && model_->RewardClaimedCallback) model_->RewardClaimedCallback(position);
    CloseSelf();
}

void BonusWheelWindowPresenter::CloseSelf() {
    if (closed_) return;
    closed_ = true;
    // The manager is held weakly, so if it is already gone only the flag is set.
    if (auto manager = uiManager_.lock()) {
        engine::Task<bool> closing = manager->Close<BonusWheelWindowPresenter>();
        (void)closing;
    }
}

}  // namespace UI::Windows::EnergyBonus
