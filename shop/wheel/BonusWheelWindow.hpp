#pragma once
// The energy bonus wheel: it spins up, the player presses stop, it slows down onto the sector the
// backend chose beforehand, and the player claims the amount shown. The outcome is never random
// on the client: the window is told the sector to land on.
//
//   BonusWheelSpin        the spin's arithmetic, one frame at a time (tested on its own)
//   BonusWheelWindowView  the wheel's objects; runs the spin each frame while open
//   BonusWheelWindowPresenter
//                         fills the sectors, starts the spin once open, and on claim calls the
//                         model's callback and closes. Opened without a model (by its window
//                         name, "EnergyWheelWindow"), it asks its model source for one; none
//                         (the bonus is not due, the answer failed, the stop sector is out of
//                         range) closes the window without paying.

#include "engine/core/Event.hpp"
#include "engine/core/Vector.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "ui/manager/IUiManager.hpp"
#include "ui/presenters/BaseView.hpp"
#include "ui/presenters/BaseWindowPresenter.hpp"
#include "ui/presenters/IModel.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ViewObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine
namespace Torvane::Audio {
class IAudioManager;
}

namespace UI::Windows::EnergyBonus {

using RewardClaimedDelegate = std::function<void(engine::Vector3 rewardIconPosition)>;

class BonusWheelWindowModel final : public ::Core::Ui::Models::IModel {
public:
    BonusWheelWindowModel(std::vector<int> rewards, int receivedRewardIndex, RewardClaimedDelegate rewardClaimed,
                          std::function<void()> spinFinished = {})
        : Rewards(std::move(rewards)),
          ReceivedRewardIndex(receivedRewardIndex),
          RewardClaimedCallback(std::move(rewardClaimed)),
          SpinFinishedCallback(std::move(spinFinished)) {}

    std::vector<int> Rewards;
    int ReceivedRewardIndex = 0;
    RewardClaimedDelegate RewardClaimedCallback;
    std::function<void()> SpinFinishedCallback;
};

// The spin's state and its per-frame steps.
class BonusWheelSpin {
public:
    struct Frame {
        float turn = 0.0f;        // degrees to turn the wheel by this frame (negative: clockwise)
        bool sectorPassed = false;
        bool slowDownStarted = false;  // the wheel's rotation is reset to zero before `turn`
        bool stopped = false;     // the settling turn starts
    };

    // Sector angle 360 / sectors; target angle 1080 - sectorAngle * index.
    void Start(int rewardIndex, int sectors);
    Frame Step(float deltaTime, float rotationSpeed);
    void PressStop() { stopClicked_ = true; }

    float SpinRatio() const { return spinRatio_; }
    float TargetSectorAngle() const { return targetSectorAngle_; }
    float SectorAngle() const { return sectorAngle_; }
    int Direction() const { return spinRatioDirection_; }
    bool Spinning() const { return spinning_; }
    // Where the wheel settles: 360 - (target mod 360) degrees.
    float FinalRotation() const;
    // Where the settling turn starts from the wheel's rotation now: the same angle within a turn
    // above the final rotation, so that the turn goes on in the spin's direction (towards lower
    // angles) by the part of a turn that is left.
    float SettleStart(float rotation) const;

private:
    float spinRatio_ = 0.1f;
    float spinRatioStep_ = 0.2f;
    float angleRotated_ = 0.0f;
    float angleRotatedForSound_ = 0.0f;
    bool stopClicked_ = false;
    bool spinning_ = false;
    int spinRatioDirection_ = 0;
    float targetSectorAngle_ = 0.0f;
    float sectorAngle_ = 0.0f;
};

class BonusWheelWindowView : public ::Core::Ui::Views::BaseView {
public:
    static constexpr float kSettleSeconds = 0.2f;

    std::vector<engine::ui::Text*> _rewardSectorTexts;
    engine::ui::Button* _stopButton = nullptr;
    engine::ViewObject* _stopButtonContent = nullptr;
    engine::ViewObject* _claimButtonBackground = nullptr;
    engine::ui::Button* _claimButton = nullptr;
    engine::ui::Text* _rewardAmountText = nullptr;
    engine::ViewObject* _rotationTransform = nullptr;
    engine::ui::Image* _blurWheelCanvas = nullptr;
    float _rotationSpeed = 12.0f;
    float _blurMaxAlpha = 0.35f;  // the overlay's opacity at full speed

    engine::Event<engine::Vector3> ClaimClicked;
    engine::Event<> SpinFinished;
    engine::Event<> SectorPassed;

    void SetupRewards(const std::vector<int>& rewards);
    void SpinWheel(int rewardIndex);
    void SetStopButtonInteractable(bool interactable);

    const BonusWheelSpin& Spin() const { return spin_; }
    bool ClaimShown() const;

protected:
    void OnAwake() override;
    void OnDestroyed() override;

private:
    engine::Task<void> RunSpin();
    void OnStop();
    void OnClaim();

    BonusWheelSpin spin_;
    engine::TaskScope scope_{"BonusWheelWindowView"};
    engine::Event<>::Id stopId_ = 0, claimId_ = 0;
    bool claimed_ = false;
};

// Builds the model of a wheel opened by its name; none when it cannot be opened now.
class IBonusWheelModelSource {
public:
    virtual ~IBonusWheelModelSource() = default;
    virtual engine::Task<std::shared_ptr<BonusWheelWindowModel>> LoadModel() = 0;
};

class BonusWheelWindowPresenter final : public BaseWindowPresenter<BonusWheelWindowView, BonusWheelWindowModel> {
public:
    BonusWheelWindowPresenter(::Core::Ui::Views::IView* view, ::Core::Ui::Models::ModelPtr model,
                              std::shared_ptr<::Core::Ui::Manager::IUiManager> uiManager,
                              std::shared_ptr<Torvane::Audio::IAudioManager> audio,
                              std::shared_ptr<IBonusWheelModelSource> source);
    ~BonusWheelWindowPresenter() override { Detach(); }

    const std::shared_ptr<BonusWheelWindowModel>& ActiveModel() const { return model_; }

protected:
    engine::Task<void> OnInitialize() override;
    void OnWindowOpened() override;

private:
    void Detach();
    void OnClaim(engine::Vector3 position);
    void CloseSelf();

    std::weak_ptr<::Core::Ui::Manager::IUiManager> uiManager_;
    std::shared_ptr<Torvane::Audio::IAudioManager> audio_;
    std::shared_ptr<IBonusWheelModelSource> source_;
    std::shared_ptr<BonusWheelWindowModel> model_;
    engine::Event<engine::Vector3>::Id claimId_ = 0;
    engine::Event<>::Id finishedId_ = 0, sectorId_ = 0;
    bool closed_ = false;
};

}  // namespace UI::Windows::EnergyBonus
