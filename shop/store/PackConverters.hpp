#pragma once
// Merges the backend's live store values into the store configuration's pack records, in place:
// each Convert takes one wire pack and the configuration and returns the configured record with
// the live values written in, or null (the record is then left untouched).
//
//   plain entry         the record of that id, any kind, unchanged; null without a line
//   last-money pack     RewardlessPurchasePack: RewardItem = a new EnergyCurrencyReward of "count",
//                       Price.Amount = "price"; else "Could not find EnergyCurrencyReward."
//   energy bonus pack   EnergyBonusShopPackData: NextResetDate, Rewards, StopSector;
//                       else "Could not find EnergyBonusShopPackData."
//   ad pack             AdPurchasePack: NextAvailable; else "Could not find AdPurchasePack."
//   market pack         MarketPurchasePack: LeftCount; else "Could not find MarketPurchasePack."
//
// The "Could not find" lines are informational; the writer names the id it leaves out. Values a
// record must not take are refused with an error line: a last-money pack granting no energy
// (count <= 0) or with a negative price yields null; a negative market amount is written as 0
// (sold out).

#include "backend/store/StoreClientModels.hpp"
#include "data/config/StoreConfigs.hpp"

#include <memory>

namespace Services::Store {

class PackConverters {
public:
    PackConverters() = delete;

    using PackPtr = std::shared_ptr<ConfigsData::Store::StorePack>;
    using StoreConfiguration = ConfigsData::Store::StoreConfiguration;

    static PackPtr Convert(const ClientApi::Models::Store::StorePack& pack, const StoreConfiguration& config);
    static PackPtr Convert(const ClientApi::Models::Store::LastMoneyEnergyPack& pack, const StoreConfiguration& config);
    static PackPtr Convert(const ClientApi::Models::Store::EnergyBonusPack& pack, const StoreConfiguration& config);
    static PackPtr Convert(const ClientApi::Models::Store::AdsEnergyPack& pack, const StoreConfiguration& config);
    static PackPtr Convert(const ClientApi::Models::Store::MarketStoreClientModel::MarketStorePack& pack,
                           const StoreConfiguration& config);
};

}  // namespace Services::Store
