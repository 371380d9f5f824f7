/*
 * Reads the game's tuning settings from JSON, corrects a few values that would break later
 * arithmetic, and answers simple queries on them. Describe only copies members; the corrections
 * happen in OnInitialize, after reading. Most lookups scan a short list in order and return the
 * first match, while the Midas Touch reward lookup uses an index that is cleared on reading and
 * built on initialization. Lookups that return a pointer point into the config's own lists.
 */
#include "data/config/SettingsConfigs.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Models::Designs {

void EnergyConfiguration::Describe(Data::Json::JsonReader& r) {
    r.Member("MaxEnergy", MaxEnergy);
    r.Member("RestoreTime", RestoreTime);
    r.Member("RestoreEnergyCount", RestoreEnergyCount);
}

void EnergyConfiguration::OnInitialize() {
    // Zero is replaced as well as negative values. The message is written before the assignment so
    // that it shows the value that was read.
    if (RestoreEnergyCount <= 0) {
        engine::log::Error("EnergyConfiguration: RestoreEnergyCount {} is not positive; using {}", RestoreEnergyCount,
                           kDefaultRestoreEnergyCount);
        RestoreEnergyCount = kDefaultRestoreEnergyCount;
    }
}

}  // namespace Models::Designs

namespace Models::Timers {

// Charges one unit per started block of TimeExchangeRate seconds, with nothing to pay up to
// FreeSkipTime. With FreeSkipTime 60 and a rate of 30, 60 seconds cost 0, while 61 seconds give 61
// / 30 = 2.03, rounded up to 3.
int TimerConfiguration::GetTimerSkipPrice(Core::TimeSpan timeLeft) const {
    // Converting to a double duration keeps fractions of a second, so 60.5 seconds is already past
    // a free limit of 60.
    const double seconds = std::chrono::duration<double>(timeLeft).count();
    if (seconds <= static_cast<double>(FreeSkipTime)) return 0;
    // Repeats the check made in OnInitialize, so a configuration that was never initialized does
    // not divide by zero here.
    const float rate = TimeExchangeRate > 0 ? static_cast<float>(TimeExchangeRate) : float{kDefaultTimeExchangeRate};
    // A timer of years would overflow the cast: the price stops at the largest int.
    const float price = std::ceil(static_cast<float>(seconds) / rate);
    // As a float, the largest int rounds up to 2147483648, which no longer fits an int, so a price
    // equal to it must be capped too. Writing the test as a negated "less than" also sends NaN to
    // the cap rather than into the cast.
    if (!(price < static_cast<float>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
    return static_cast<int>(price);
}

void TimerConfiguration::Describe(Data::Json::JsonReader& r) {
    r.Member("FreeSkipTime", FreeSkipTime);
    r.Member("TimeExchangeRate", TimeExchangeRate);
    r.Member("SkipWithAdTime", SkipWithAdTime);
    r.Member("NetworkStatusTimeout", NetworkStatusTimeout);
}

void TimerConfiguration::OnInitialize() {
    // The rate is the divisor in GetTimerSkipPrice, so zero and negative values are replaced by
    // the default.
    if (TimeExchangeRate <= 0) {
        engine::log::Error("TimerConfiguration: TimeExchangeRate {} is not positive; using {}", TimeExchangeRate,
                           kDefaultTimeExchangeRate);
        TimeExchangeRate = kDefaultTimeExchangeRate;
    }
}

}  // namespace Models::Timers

namespace Models::Designs::Levels {

void LevelInfo::Describe(Data::Json::JsonReader& r) {
    r.Member("Level", Level);
    r.Member("Experience", Experience);
    r.Member("WorkerCount", WorkerCount);
    r.Member("RewardsId", RewardsId);
}

// Matches on the Level field, not on the position in the list, so levels may be unordered or have
// gaps. A miss is logged as an error and gives null, so probing for a level past the last one
// leaves a log entry.
const LevelInfo* LevelConfiguration::GetLevelInfo(int level) const {
    for (const LevelInfo& info : LevelInfos)
        if (info.Level == level) return &info;
    engine::log::Error("Could not find level info for level: {}", level);
    return nullptr;
}

void LevelConfiguration::Describe(Data::Json::JsonReader& r) { r.Required("LevelInfos", LevelInfos); }

}  // namespace Models::Designs::Levels

namespace ConfigsData {

void AppConfig::Describe(Data::Json::JsonReader& r) { r.Member("DelayBeforeRefreshOnRefocus", DelayBeforeRefreshOnRefocus); }

void MidasTouchConfig::ConversionData::Describe(Data::Json::JsonReader& r) {
    r.Member("MapItemId", MapItemId);
    r.Member("RewardId", RewardId);
}

// Scans the list directly and so does not depend on the index having been built.
bool MidasTouchConfig::MapItemCanBeSold(std::string_view designId) const {
    for (const ConversionData& c : ConversionsData)
        if (c.MapItemId == designId) return true;
    return false;
}

const std::string* MidasTouchConfig::GetRewardId(std::string_view designId) const {
    const auto* entry =
        LookUp(ConversionsData, index_, designId, [](const ConversionData& c) -> const std::string& { return c.MapItemId; });
    // Null means the item has no conversion, which keeps that case apart from an entry whose
    // RewardId is empty.
    return entry ? &entry->RewardId : nullptr;
}

std::vector<std::string> MidasTouchConfig::GetSellableItemsList() const {
    std::vector<std::string> ids;
    // Skips repeats and keeps the order of first appearance: A, B, A gives A, B. The search
    // through the result for each entry makes the cost quadratic in the list length.
    for (const ConversionData& c : ConversionsData)
        if (std::find(ids.begin(), ids.end(), c.MapItemId) == ids.end()) ids.push_back(c.MapItemId);
    return ids;
}

void MidasTouchConfig::Describe(Data::Json::JsonReader& r) {
    r.Member("BubblePrefabPath", BubblePrefabPath);
    r.Member("UnlockLevel", UnlockLevel);
    r.Member("UnlockQuestId", UnlockQuestId);
    r.Required("ConversionsData", ConversionsData);
    // ConversionsData has just been replaced, so positions recorded for the former list no longer
    // apply.
    index_.Clear();
}

void MidasTouchConfig::OnInitialize() {
    // The key is MapItemId, the same one GetRewardId passes to LookUp; the two must stay alike.
    index_.Build(ConversionsData, [](const ConversionData& c) -> const std::string& { return c.MapItemId; });
}

void FirefliesSettingsData::SerializablePoint::Describe(Data::Json::JsonReader& r) {
    r.Member("X", X);
    r.Member("Y", Y);
}

// Reads values as they stand: no check is made here that a minimum lies below its maximum or that
// an amount is positive.
void FirefliesSettingsData::Describe(Data::Json::JsonReader& r) {
    r.Member("SpawnIntervalInSeconds", SpawnIntervalInSeconds);
    r.Member("SpawnScatter", SpawnScatter);
    r.Member("AvailableAmountInDay", AvailableAmountInDay);
    r.Member("AvailableAmountInSession", AvailableAmountInSession);
    r.Member("MinFireflySpeed", MinFireflySpeed);
    r.Member("MaxFireflySpeed", MaxFireflySpeed);
    r.Member("MinFirefliesInGroup", MinFirefliesInGroup);
    r.Member("MaxFirefliesInGroup", MaxFirefliesInGroup);
    r.Member("RequiredLevel", RequiredLevel);
    r.Member("SpawnPoint", SpawnPoint);
    r.Member("FinishPoint", FinishPoint);
    r.Member("PrefabsPath", PrefabsPath);
    r.Member("AdFireflyPrefabsPath", AdFireflyPrefabsPath);
}

void FirefliesConfig::Describe(Data::Json::JsonReader& r) {
    r.Member("FirefliesSettings", FirefliesSettings);
    r.Member("GenerationRules", GenerationRules);
}

void MergeVfxTypeData::Describe(Data::Json::JsonReader& r) {
    r.Member("ItemTypeId", ItemTypeId);
    r.Member("VfxType", VfxType);
}

void VfxData::Describe(Data::Json::JsonReader& r) {
    r.Member("VfxType", VfxType);
    r.Member("PrefabPath", PrefabPath);
}

// An item type without an entry gets DefaultMerge, so callers need no case for a miss.
Game::Vfx::VfxType VfxConfig::GetMergeVfxType(std::string_view itemTypeId) const {
    // The member has the same name as its element type, so inside the class the plain name means
    // the list; auto avoids spelling the type out.
    for (const auto& entry : MergeVfxTypeData)
        if (entry.ItemTypeId == itemTypeId) return entry.VfxType;
    return Game::Vfx::VfxType::DefaultMerge;
}

// Unlike GetMergeVfxType there is no fallback: a type without an entry gives null, which the
// caller must test, and that includes DefaultMerge when the list does not contain it.
const std::string* VfxConfig::GetPrefabPath(Game::Vfx::VfxType type) const {
    for (const auto& entry : VfxData)
        if (entry.VfxType == type) return &entry.PrefabPath;
    return nullptr;
}

void VfxConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("MergeVfxTypeData", MergeVfxTypeData);
    r.Required("VfxData", VfxData);
}

void FlyItemData::Describe(Data::Json::JsonReader& r) {
    r.Member("FlyItemPrefabPath", FlyItemPrefabPath);
    r.Member("QuestFlyItemPrefabPath", QuestFlyItemPrefabPath);
    r.Member("FlyItemAmount", FlyItemAmount);
    r.Member("FlyItemMaxSpeed", FlyItemMaxSpeed);
}

void FlyItemConfig::Describe(Data::Json::JsonReader& r) { r.Member("FlyItemData", FlyItemData); }

void CollectingSignConfig::Describe(Data::Json::JsonReader& r) { r.Member("PrefabPath", PrefabPath); }

}  // namespace ConfigsData

namespace Ads {

void PlacementSettings::Describe(Data::Json::JsonReader& r) {
    r.Member("PlacementId", PlacementId);
    r.Member("RequiredPlayerLevel", RequiredPlayerLevel);
    r.Member("RequiredFinishedQuestId", RequiredFinishedQuestId);
    r.Member("RequiredTutorialStepId", RequiredTutorialStepId);
    r.Member("RequiredUnlockedItemDesignId", RequiredUnlockedItemDesignId);
}

// A miss gives null without logging, unlike GetLevelInfo, so asking for a placement that is not
// configured is quiet.
const PlacementSettings* AdPlacementsConfig::GetSettings(std::string_view placementId) const {
    for (const PlacementSettings& p : Placements)
        if (p.PlacementId == placementId) return &p;
    return nullptr;
}

// Read with Member rather than Required, so settings without a "Placements" list are accepted and
// the vector stays as it was.
void AdPlacementsConfig::Describe(Data::Json::JsonReader& r) { r.Member("Placements", Placements); }

}  // namespace Ads
