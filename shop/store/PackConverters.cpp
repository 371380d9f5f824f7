/*
 * Resolves a backend store pack to the configuration's record with the same id and writes the live
 * values into that record. The configuration is passed as const, but its records are reached
 * through shared pointers, so a write here shows to everyone who holds the record. StoreDataWriter
 * picks the overload through the wire type it passes. Every refusal comes before the first write,
 * so a null result means nothing was changed.
 */
#include "shop/store/PackConverters.hpp"

#include "data/config/RewardConfigs.hpp"
#include "engine/core/Log.hpp"

namespace Services::Store {

using namespace ConfigsData::Store::Packs;
namespace Wire = ClientApi::Models::Store;

namespace {

// The record of `id` when it is of kind Kind; null otherwise.
template <typename Kind>
std::shared_ptr<Kind> RecordOfKind(const ConfigsData::Store::StoreConfiguration& config, const std::string& id) {
    // The cast gives null both when the lookup found nothing and when the record is of another
    // kind, so callers cannot tell the two apart.
    return std::dynamic_pointer_cast<Kind>(config.GetPackData(id));
}

}  // namespace

PackConverters::PackPtr PackConverters::Convert(const Wire::StorePack& pack, const StoreConfiguration& config) {
    return config.GetPackData(pack.Id);
}

PackConverters::PackPtr PackConverters::Convert(const Wire::LastMoneyEnergyPack& pack,
                                                const StoreConfiguration& config) {
    auto record = RecordOfKind<RewardlessPurchasePack>(config, pack.Id);
    if (!record) {
        engine::log::Info("Could not find EnergyCurrencyReward.");
        return nullptr;
    }
    // A price of 0 passes while a count of 0 does not: count 50 at price 0 is accepted, count 0 at
    // price 5 is refused.
    if (pack.Count <= 0 || pack.Price < 0) {
        engine::log::Error("PackConverters: last-money pack '{}' with count {} and price {} refused", pack.Id,
                           pack.Count, pack.Price);
        return nullptr;
    }
    // A new reward is made on each call instead of editing the old one, so code still holding the
    // earlier reward keeps its amount.
    auto reward = std::make_shared<Services::Rewards::RewardTypes::EnergyCurrencyReward>();
    reward->Amount = pack.Count;
    record->RewardItem = std::move(reward);
    record->Price.Amount = static_cast<float>(pack.Price);
    return record;
}

PackConverters::PackPtr PackConverters::Convert(const Wire::EnergyBonusPack& pack, const StoreConfiguration& config) {
    auto record = RecordOfKind<EnergyBonusShopPackData>(config, pack.Id);
    if (!record) {
        engine::log::Info("Could not find EnergyBonusShopPackData.");
        return nullptr;
    }
    record->NextResetDate = pack.NextResetDate;
    record->Rewards = pack.Rewards;
    record->StopSector = pack.StopSector;
    return record;
}

PackConverters::PackPtr PackConverters::Convert(const Wire::AdsEnergyPack& pack, const StoreConfiguration& config) {
    auto record = RecordOfKind<AdPurchasePack>(config, pack.Id);
    if (!record) {
        engine::log::Info("Could not find AdPurchasePack.");
        return nullptr;
    }
    record->NextAvailable = pack.NextAvailable;
    return record;
}

PackConverters::PackPtr PackConverters::Convert(const Wire::MarketStoreClientModel::MarketStorePack& pack,
                                                const StoreConfiguration& config) {
    auto record = RecordOfKind<MarketPurchasePack>(config, pack.Id);
    if (!record) {
        engine::log::Info("Could not find MarketPurchasePack.");
        return nullptr;
    }
    // Unlike a bad last-money pack, this one is still returned: -3 is logged and stored as 0,
    // while 4 is stored as 4.
    if (pack.LeftCount < 0) {
        engine::log::Error("PackConverters: market pack '{}' with amount {} is taken as sold out", pack.Id,
                           pack.LeftCount);
    }
    record->LeftCount = pack.LeftCount < 0 ? 0 : pack.LeftCount;
    return record;
}

}  // namespace Services::Store
