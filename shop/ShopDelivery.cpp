/*
 * Pays out shop packs and rewards where no item is placed on the field directly, and handles the
 * paid or free reset of the market. Map items travel by drone, while other reward items are
 * announced on the signal bus. The drone service may be absent, so the delivery functions take it
 * as a pointer that can be null, and MapDrones looks it up on demand.
 */
#include "shop/ShopDelivery.hpp"

#include "app/signals/EconomySignals.hpp"
#include "data/economy/RewardService.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "ui/manager/SceneServices.hpp"
#include "data/economy/WalletService.hpp"
#include "engine/core/Log.hpp"
#include "features/drones/DroneService.hpp"
#include "shop/store/StoreDataProvider.hpp"
#include "shop/store/StoreService.hpp"

namespace Services::Store {

// An unknown reward gives an empty list, as does one without usable map items. Callers must treat
// empty as nothing to deliver.
std::vector<::Models::DroneRewardItem> MarketPackItems(const ConfigsData::Store::StorePack& pack,
                                                       const Rewards::IRewardDataProvider& rewards) {
    std::vector<::Models::DroneRewardItem> items;
    const ConfigsData::RewardData* reward = rewards.GetRewardData(pack.RewardId);
    if (!reward) return items;
    for (const auto& item : reward->RewardItems) {
        // The cast gives null for other reward types and for an empty pointer, so both are
        // skipped.
        const auto* mapItem = dynamic_cast<const Rewards::RewardTypes::MapItemReward*>(item.get());
        if (mapItem && !mapItem->MapItemId.empty() && mapItem->Amount > 0)
            items.push_back({mapItem->MapItemId, mapItem->Amount});
    }
    return items;
}

// Returns true only once the items are handed to the drone service. A pack of another type gets
// false without a log entry, so a caller can try it on any pack.
bool DeliverMarketPack(const ConfigsData::Store::StorePack& pack, const Rewards::IRewardDataProvider& rewards,
                       Game::Drones::IDroneService* drones) {
    if (!dynamic_cast<const ConfigsData::Store::Packs::MarketPurchasePack*>(&pack)) return false;
    const auto items = MarketPackItems(pack, rewards);
    if (items.empty()) {
        engine::log::Error("Market pack {} carries no map item (reward {})", pack.Id, pack.RewardId);
        return false;
    }
    if (!drones) {
        engine::log::Error("Market pack {}: no drone service to carry its items", pack.Id);
        return false;
    }
    // The price goes along with the items; no currency is taken here.
    drones->SetPackItemsToUiDrone(items, pack.Price.CurrencyType, pack.Price.Amount);
    return true;
}

// Returns false only for an unknown reward, before anything is paid.
bool PayRewardOffTheField(const std::string& rewardId, const Rewards::IRewardDataProvider& rewards,
                          engine::SignalBus& bus, Game::Drones::IDroneService* drones) {
    const ConfigsData::RewardData* reward = rewards.GetRewardData(rewardId);
    if (reward == nullptr) {
        engine::log::Error("Reward {} is unknown; nothing is paid", rewardId);
        return false;
    }
    std::vector<::Models::DroneRewardItem> items;
    for (const auto& item : reward->RewardItems) {
        if (!item) continue;
        if (const auto* mapItem = dynamic_cast<const Rewards::RewardTypes::MapItemReward*>(item.get())) {
            // An entry without an id or with no positive amount is dropped, and no map item
            // reaches the signal below.
            if (!mapItem->MapItemId.empty() && mapItem->Amount > 0) items.push_back({mapItem->MapItemId, mapItem->Amount});
            continue;
        }
        bus.Fire(::Signals::RewardItemCollectedSignal(item));
    }
    if (items.empty()) return true;
    if (drones == nullptr) {
        engine::log::Error("Reward {}: no drone service to carry its map items", rewardId);
        return true;
    }
    // Each entry gets its own drone. The list is local, so its items can be moved out.
    for (auto& item : items) drones->CreateFieldDroneWithItem(std::move(item), Game::Map::SpawnItemPlacement::Reward);
    return true;
}

std::function<Game::Drones::IDroneService*()> MapDrones(std::shared_ptr<engine::SceneManager> scenes) {
    // Holding the shared pointer keeps the scene manager alive as long as the function exists. The
    // search runs at each call, so the answer follows the scenes loaded at that moment.
    return [scenes]() -> Game::Drones::IDroneService* {
        return Core::Ui::FromLoadedScenes<Game::Drones::IDroneService>(scenes.get()).get();
    };
}

// False means the player cannot afford it: nothing was requested and `done` is not called.
bool RequestMarketReset(bool paid, IStoreService& store, const IStoreDataProvider& provider,
                        Wallet::IWalletService& wallet, std::function<void(bool)> done) {
    // Stays 0 for a free reset, which switches off both the charge and the refund.
    int price = 0;
    if (paid) {
        Core::DateTime endTime;
        provider.GetMarketTimerData(endTime, price);
        if (price > 0 && !wallet.IsEnoughCurrency(::Models::CurrencyType::Hard, price)) return false;
        if (price > 0) wallet.UseCurrency(::Models::CurrencyType::Hard, price);
    }
    Wallet::IWalletService* walletPtr = &wallet;
    // The charge comes before the request, so a failed reset gives back the same amount, say 50
    // taken and 50 returned. The price is copied, so a later change in the provider cannot alter
    // the refund. The wallet is held by plain pointer and must outlive the answer.
    store.ResetMarket([walletPtr, price, done](bool success) {
        if (!success && price > 0) walletPtr->AddCurrency(::Models::CurrencyType::Hard, price);
        if (done) done(success);
    });
    return true;
}

}  // namespace Services::Store
