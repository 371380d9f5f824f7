#pragma once
// What a bought shop pack hands on beside the store service, shared by the shop window and the
// headless driver: a market pack's map items go onto the interface drone (which flies out as a
// field drone when the shop closes; a tap unloads it onto free cells), and the market's paid
// reset takes its hard currency before it asks and gives it back when the reset fails.

#include "data/profile/DronesDataModel.hpp"
#include "shop/store/StoreModels.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Services::Rewards {
class IRewardDataProvider;
}
namespace Services::Wallet {
class IWalletService;
}
namespace Game::Drones {
class IDroneService;
}
namespace engine {
class SceneManager;
class SignalBus;
}

namespace Services::Store {

class IStoreService;
class IStoreDataProvider;

// The map items of a market pack's reward, in order (other reward kinds are left out).
std::vector<::Models::DroneRewardItem> MarketPackItems(const ConfigsData::Store::StorePack& pack,
                                                       const Rewards::IRewardDataProvider& rewards);

// Puts the pack's items on the interface drone; false (logged) when the pack is no market pack,
// carries no map item or there is no drone service.
bool DeliverMarketPack(const ConfigsData::Store::StorePack& pack, const Rewards::IRewardDataProvider& rewards,
                       Game::Drones::IDroneService* drones);

// Pays a reward claimed in a window, with no field cell to come from: its map items go onto new
// field drones, one per item entry (a tap unloads them onto free cells), everything else (currencies, energy,
// experience) is collected at once (RewardItemCollectedSignal). False (logged) when the reward is
// unknown; map items without a drone service are logged and left out.
bool PayRewardOffTheField(const std::string& rewardId, const Rewards::IRewardDataProvider& rewards,
                          engine::SignalBus& bus, Game::Drones::IDroneService* drones);

// The map scene's drone service while the map is loaded (null otherwise), for what the UI scene
// hands out.
std::function<Game::Drones::IDroneService*()> MapDrones(std::shared_ptr<engine::SceneManager> scenes);

// A market reset. A paid one needs the reset price in hard currency and takes it first; false
// (nothing asked) when it is short. When the backend refuses or fails, the price goes back.
bool RequestMarketReset(bool paid, IStoreService& store, const IStoreDataProvider& provider,
                        Wallet::IWalletService& wallet, std::function<void(bool success)> done = {});

}  // namespace Services::Store
