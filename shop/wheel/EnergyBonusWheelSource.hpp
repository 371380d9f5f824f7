#pragma once
// The energy bonus wheel opened by its window name: asks the backend for the store's energy part
// ("getStoreModel"), and when the bonus is due builds the wheel's model from the bonus pack (each
// sector's amount is the first item of its reward, 0 without one; the stop sector is the
// backend's). Claiming pays the stop sector's reward (through the wallet's and energy's own
// reports; the backend never pays; a map item rides a field drone), flies its icons from the claim position and
// claims the bonus on the backend ("claimEnergyBonus"), whose repeats carry one request id.
//
// No model (logged) while the bonus is not due, while an earlier claim has not been answered,
// when the stop sector is not one of the pack's sectors, or when the answer failed.

#include "shop/wheel/BonusWheelWindow.hpp"

#include <functional>
#include <memory>

namespace engine {
class SignalBus;
}
namespace ClientApi {
class StoreClientApi;
}
namespace Core::Services {
class ITimeProvider;
}
namespace Services::Rewards {
class IRewardDataProvider;
}
namespace Game::Drones {
class IDroneService;
}

namespace UI::Windows::EnergyBonus {

class EnergyBonusWheelSource final : public IBonusWheelModelSource {
public:
    EnergyBonusWheelSource(std::shared_ptr<::ClientApi::StoreClientApi> store,
                           std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards,
                           std::shared_ptr<const ::Core::Services::ITimeProvider> time,
                           std::shared_ptr<engine::SignalBus> signalBus,
                           std::function<::Game::Drones::IDroneService*()> drones = {});

    engine::Task<std::shared_ptr<BonusWheelWindowModel>> LoadModel() override;
    bool ClaimInFlight() const { return *claimInFlight_; }

private:
    std::shared_ptr<::ClientApi::StoreClientApi> store_;
    std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards_;
    std::shared_ptr<const ::Core::Services::ITimeProvider> time_;
    std::shared_ptr<engine::SignalBus> signalBus_;
    std::function<::Game::Drones::IDroneService*()> drones_;
    std::shared_ptr<bool> claimInFlight_ = std::make_shared<bool>(false);
};

}  // namespace UI::Windows::EnergyBonus
