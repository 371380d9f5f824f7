#pragma once
// The design data of the store, ads and fireflies calls, read once at start and checked there.
//
// Sources: Server/Store.json (which packs the server sells and their live terms), checked against
// Configs/StoreData.json (every id exists with the kind its place needs); Configs/EnergyBonus.json
// (the bonus wheel's sectors, their probabilities and the spin interval); Server/Ads.json (the
// settings per ad placement and the reward pool of the ad firefly, checked against
// Configs/GameRewards.json); Configs/AdPlacements.json (placements without own settings get the
// default ones). An absent server file means that part is not offered; a present one must be sound.
// The real-money packs are read from Configs/StoreData.json alone (entries it cannot read are
// skipped: the game's own reader reports them).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct LastMoneyPackDesign {
    std::string id;
    int count = 0;  // energy the pack grants
    int price = 0;
};

struct AdsPackDesign {
    std::string id;
    int cooldownSeconds = 0;
};

struct MarketPackDesign {
    std::string id;
    int amount = 0;  // stock after each restock
};

struct EnergyBonusSector {
    std::string id;
    std::string rewardId;
    double probability = 0;  // relative weight, >= 0
};

struct AdPlacementDesign {
    static constexpr int kDefaultCooldownSeconds = 300;
    static constexpr int kDefaultDailyCap = 10;
    int cooldownSeconds = kDefaultCooldownSeconds;
    int dailyCap = kDefaultDailyCap;
};

struct ShopDesign {
    static constexpr int kDefaultBonusIntervalSeconds = 86'400;

    // Energy store.
    std::vector<std::string> energyPacks;  // ordinary packs
    std::optional<LastMoneyPackDesign> lastMoneyPack;
    std::optional<AdsPackDesign> adsPack;
    std::string energyBonusPack;  // empty: no bonus wheel
    std::vector<EnergyBonusSector> energyBonusSectors;
    int energyBonusIntervalSeconds = kDefaultBonusIntervalSeconds;

    std::vector<std::string> softPacks;
    std::vector<std::string> hardPacks;
    // The packs of Configs/StoreData.json sold for real money (an in-app or offer pack whose
    // Price.CurrencyType is 3): the products a store receipt may name ("redeemPurchase").
    std::set<std::string, std::less<>> realMoneyPacks;
    // The reward id of each of them ("RewardId").
    std::map<std::string, std::string, std::less<>> realMoneyRewards;

    // Market.
    std::vector<MarketPackDesign> marketSpecials;
    std::vector<MarketPackDesign> marketBuildings;
    int marketResetPrice = 0;
    int marketResetPeriodSeconds = 86'400;

    // Ads.
    std::map<std::string, AdPlacementDesign, std::less<>> placements;
    std::vector<std::string> firefliesRewards;  // distinct reward ids

    bool HasEnergyBonus() const { return !energyBonusPack.empty(); }
    const AdPlacementDesign* FindPlacement(std::string_view id) const;
    // The market pack with this id (specials first), or null.
    const MarketPackDesign* FindMarketPack(std::string_view id) const;
    bool IsRealMoneyPack(std::string_view id) const { return realMoneyPacks.find(id) != realMoneyPacks.end(); }
};

// Number of ad rewards offered for one ad firefly.
inline constexpr std::size_t kFirefliesRewardCount = 3;

// A placement id: 1 to 64 characters of [A-Za-z0-9_-].
bool IsValidPlacementId(std::string_view id);

// Throws std::runtime_error naming the file and the fault.
ShopDesign LoadShopDesign(const std::filesystem::path& designDir);

}  // namespace server
