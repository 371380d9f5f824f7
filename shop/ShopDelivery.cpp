#include "shop/ShopDelivery.hpp"

#include "data/economy/RewardService.hpp"
#include "data/economy/WalletService.hpp"
#include "engine/core/Log.hpp"
#include "features/drones/DroneService.hpp"
#include "shop/store/StoreDataProvider.hpp"
#include "shop/store/StoreService.hpp"

namespace Services::Store {

std::vector<::Models::DroneRewardItem> MarketPackItems(const ConfigsData::Store::StorePack& pack,
                                                       const Rewards::IRewardDataProvider& rewards) {
    std::vector<::Models::DroneRewardItem> items;
    const ConfigsData::RewardData* reward = rewards.GetRewardData(pack.RewardId);
    if (!reward) return items;
    for (const auto& item : reward->RewardItems) {
        const auto* mapItem = dynamic_cast<const Rewards::RewardTypes::MapItemReward*>(item.get());
        if (mapItem && !mapItem->MapItemId.empty() && mapItem->Amount > 0)
            items.push_back({mapItem->MapItemId, mapItem->Amount});
    }
    return items;
}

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
    drones->SetItemsToUiDrone(items);
    return true;
}

bool RequestMarketReset(bool paid, IStoreService& store, const IStoreDataProvider& provider,
                        Wallet::IWalletService& wallet, std::function<void(bool)> done) {
    int price = 0;
    if (paid) {
        Core::DateTime endTime;
        provider.GetMarketTimerData(endTime, price);
        if (price > 0 && !wallet.IsEnoughCurrency(::Models::CurrencyType::Hard, price)) return false;
        if (price > 0) wallet.UseCurrency(::Models::CurrencyType::Hard, price);
    }
    Wallet::IWalletService* walletPtr = &wallet;
    store.ResetMarket([walletPtr, price, done](bool success) {
        if (!success && price > 0) walletPtr->AddCurrency(::Models::CurrencyType::Hard, price);
        if (done) done(success);
    });
    return true;
}

}  // namespace Services::Store
