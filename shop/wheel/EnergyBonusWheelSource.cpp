/*
 * Asks the store for its energy bonus and turns the answer into a wheel model whose claim callback
 * owns all it needs, so the callback can run after the source is gone. LoadModel bridges the
 * store's callbacks to a coroutine and returns null on each path without a bonus to show. Loading
 * and claiming share one heap flag: the claim sets it, either backend answer clears it, and while
 * it is set no new model is built.
 */
#include "shop/wheel/EnergyBonusWheelSource.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "backend/store/StoreClientApi.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/economy/RewardService.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/TaskCompletionSource.hpp"
#include "shop/ShopDelivery.hpp"

#include <optional>

namespace UI::Windows::EnergyBonus {

using ::ClientApi::Models::Store::EnergyBonusPack;

EnergyBonusWheelSource::EnergyBonusWheelSource(std::shared_ptr<::ClientApi::StoreClientApi> store,
                                               std::shared_ptr<const ::Services::Rewards::IRewardDataProvider> rewards,
                                               std::shared_ptr<const ::Core::Services::ITimeProvider> time,
                                               std::shared_ptr<engine::SignalBus> signalBus,
                                               std::function<::Game::Drones::IDroneService*()> drones)
    : store_(std::move(store)),
      rewards_(std::move(rewards)),
      time_(std::move(time)),
      signalBus_(std::move(signalBus)),
      drones_(std::move(drones)) {}

engine::Task<std::shared_ptr<BonusWheelWindowModel>> EnergyBonusWheelSource::LoadModel() {
    // The reward is paid at the click, before the backend answers. A model built from a store
    // answer that predates the claim could pay the same bonus again.
    if (*claimInFlight_) {
        engine::log::Warning("EnergyBonusWheelSource: the last bonus claim has not been answered yet; the wheel stays closed");
        co_return nullptr;
    }
    if (!store_) co_return nullptr;
    // Both callbacks hold a copy of the completion source, so whichever one runs resumes the wait
    // below. A request error becomes an empty optional and leaves by the same exit as a store
    // without a bonus.
    engine::TaskCompletionSource<std::optional<EnergyBonusPack>> answer;
    store_->GetStoreModel(
        [answer](const ::ClientApi::Models::Store::StoreClientModel& model) mutable {
            answer.TrySetResult(model.EnergyStoreModel.EnergyBonus);
        },
        [answer](const ::ClientApi::RequestError& error) mutable {
            engine::log::Error("EnergyBonusWheelSource: the store could not be read: {}", error.Message);
            answer.TrySetResult(std::optional<EnergyBonusPack>{});
        });
    engine::Task<std::optional<EnergyBonusPack>> waiting = answer.GetTask();
    std::optional<EnergyBonusPack> pack = co_await waiting;
    if (!pack) {
        engine::log::Warning("EnergyBonusWheelSource: the store has no energy bonus");
        co_return nullptr;
    }
    // Without a time provider the date is not checked and the bonus counts as due. A current time
    // equal to the reset date passes as well.
    if (time_ && time_->CurrentTime() < pack->NextResetDate) {
        engine::log::Info("EnergyBonusWheelSource: the energy bonus is due at {}", pack->NextResetDate.ToIsoString());
        co_return nullptr;
    }
    // Guards the index into Rewards further down. With 8 rewards 0 to 7 pass; with an empty list
    // even 0 is refused.
    if (pack->StopSector < 0 || static_cast<std::size_t>(pack->StopSector) >= pack->Rewards.size()) {
        engine::log::Error("EnergyBonusWheelSource: the stop sector {} is not one of the {} sectors", pack->StopSector,
                           pack->Rewards.size());
        co_return nullptr;
    }
    // An unknown reward still adds a 0, so amounts keeps one entry per sector and the stop sector
    // means the same place in both lists.
    std::vector<int> amounts;
    for (const std::string& id : pack->Rewards) {
        const ConfigsData::RewardData* reward = rewards_ ? rewards_->GetRewardData(id) : nullptr;
        amounts.push_back(reward != nullptr && !reward->RewardItems.empty() && reward->RewardItems.front()
                              ? reward->RewardItems.front()->Amount
                              : 0);
    }
    // The claim outlives this coroutine and perhaps the source, so it captures copies of the id
    // and the shared pointers instead of this.
    const std::string paid = pack->Rewards[static_cast<std::size_t>(pack->StopSector)];
    std::shared_ptr<engine::SignalBus> bus = signalBus_;
    std::shared_ptr<::ClientApi::StoreClientApi> store = store_;
    std::shared_ptr<bool> inFlight = claimInFlight_;
    auto claim = [bus, store, inFlight, paid, rewards = rewards_, drones = drones_](engine::Vector3 position) {
        // The flag goes up before anything is paid, so a second click, or one caused by the
        // signals fired below, finds it set and does nothing.
        if (*inFlight) return;
        *inFlight = true;
        if (bus) {
            // The drone service is looked up at the click, not when the model was loaded.
            if (rewards) ::Services::Store::PayRewardOffTheField(paid, *rewards, *bus, drones ? drones() : nullptr);
            ::Signals::FlyItems::UIFlyItemSignal fly;
            fly.RewardId = paid;
            fly.WorldPosition = position;
            bus->Fire(fly);
        }
        engine::log::Info("EnergyBonusWheelSource: claimed the energy bonus \"{}\"", paid);
        // The answers capture only the shared flag, so they can arrive after the window and the
        // source are destroyed.
        store->ClaimEnergyBonus([inFlight](const ::ClientApi::Models::Store::EnergyStoreClientModel&) { *inFlight = false; },
                                [inFlight](const ::ClientApi::RequestError& error) {
                                    // The reward is paid; a refused claim only means the backend's
                                    // timer did not move.
                                    engine::log::Error("EnergyBonusWheelSource: the bonus claim failed: {}", error.Message);
                                    *inFlight = false;
                                });
    };
    co_return std::make_shared<BonusWheelWindowModel>(std::move(amounts), pack->StopSector, std::move(claim));
}

}  // namespace UI::Windows::EnergyBonus
