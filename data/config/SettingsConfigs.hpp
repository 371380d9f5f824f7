#pragma once
// Single settings objects: energy, timers, levels, the title data's app settings, Midas Touch,
// fireflies, effects, flying icons, the collecting sign, and the ad placements.

#include "app/time/DateTime.hpp"
#include "data/config/BaseConfig.hpp"
#include "data/config/IdIndex.hpp"
#include "data/config/ItemsGenerationRules.hpp"
#include "items/VfxType.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Models::Designs {

class EnergyConfiguration : public ConfigsData::BaseConfig {
public:
    static constexpr int kDefaultRestoreEnergyCount = 1;

    int MaxEnergy = 0;
    int RestoreTime = 0;
    int RestoreEnergyCount = 0;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    // A RestoreEnergyCount of 0 or less is replaced by its default, with an error.
    void OnInitialize() override;
};

}  // namespace Models::Designs

namespace Models::Timers {

class TimerConfiguration : public ConfigsData::BaseConfig {
public:
    static constexpr int kDefaultTimeExchangeRate = 60;

    int FreeSkipTime = 60;
    int TimeExchangeRate = kDefaultTimeExchangeRate;
    int SkipWithAdTime = 180;
    int NetworkStatusTimeout = 3;

    // The hard-currency price of skipping a timer with `timeLeft` to run.
    int GetTimerSkipPrice(Core::TimeSpan timeLeft) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    // A TimeExchangeRate of 0 or less is replaced by its default, with an error.
    void OnInitialize() override;
};

}  // namespace Models::Timers

namespace Models::Designs::Levels {

class LevelInfo {
public:
    int Level = 0;
    int Experience = 0;
    int WorkerCount = 0;
    std::string RewardsId;
    void Describe(Data::Json::JsonReader& r);
};

class LevelConfiguration : public ConfigsData::BaseConfig {
public:
    std::vector<LevelInfo> LevelInfos;
    // The first entry of that level; null (and an error line) when none.
    const LevelInfo* GetLevelInfo(int level) const;
    void Describe(Data::Json::JsonReader& r) override;
};

}  // namespace Models::Designs::Levels

namespace ConfigsData {

class AppConfig : public BaseConfig {
public:
    float DelayBeforeRefreshOnRefocus = 30.0F;
    void Describe(Data::Json::JsonReader& r) override;
};

class MidasTouchConfig : public BaseConfig {
public:
    class ConversionData {
    public:
        std::string MapItemId;
        std::string RewardId;
        void Describe(Data::Json::JsonReader& r);
    };

    std::string BubblePrefabPath;
    int UnlockLevel = 0;
    std::string UnlockQuestId;
    std::vector<ConversionData> ConversionsData;

    bool MapItemCanBeSold(std::string_view designId) const;
    // The reward of the design id's last entry; null when not sellable.
    const std::string* GetRewardId(std::string_view designId) const;
    // Sellable design ids in the order of their first entry.
    std::vector<std::string> GetSellableItemsList() const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    mutable IdIndex index_;
};

class FirefliesSettingsData {
public:
    class SerializablePoint {
    public:
        float X = 0.0F;
        float Y = 0.0F;
        void Describe(Data::Json::JsonReader& r);
    };

    float SpawnIntervalInSeconds = 0.0F;
    float SpawnScatter = 0.0F;
    float AvailableAmountInDay = 0.0F;
    float AvailableAmountInSession = 0.0F;
    float MinFireflySpeed = 0.0F;
    float MaxFireflySpeed = 0.0F;
    int MinFirefliesInGroup = 0;
    int MaxFirefliesInGroup = 0;
    int RequiredLevel = 0;
    SerializablePoint SpawnPoint;
    SerializablePoint FinishPoint;
    std::string PrefabsPath;
    std::string AdFireflyPrefabsPath;
    void Describe(Data::Json::JsonReader& r);
};

class FirefliesConfig : public BaseConfig {
public:
    FirefliesSettingsData FirefliesSettings;
    std::optional<ItemsGenerationRules> GenerationRules;
    void Describe(Data::Json::JsonReader& r) override;
};

class MergeVfxTypeData {
public:
    std::string ItemTypeId;
    Game::Vfx::VfxType VfxType = Game::Vfx::VfxType::None;
    void Describe(Data::Json::JsonReader& r);
};

class VfxData {
public:
    Game::Vfx::VfxType VfxType = Game::Vfx::VfxType::None;
    std::string PrefabPath;
    void Describe(Data::Json::JsonReader& r);
};

class VfxConfig : public BaseConfig {
public:
    std::vector<::ConfigsData::MergeVfxTypeData> MergeVfxTypeData;
    std::vector<::ConfigsData::VfxData> VfxData;

    // The effect of a merge in that chain: its first entry's type, else DefaultMerge.
    Game::Vfx::VfxType GetMergeVfxType(std::string_view itemTypeId) const;
    // The view template of the first entry of that type; null when none.
    const std::string* GetPrefabPath(Game::Vfx::VfxType type) const;
    void Describe(Data::Json::JsonReader& r) override;
};

class FlyItemData {
public:
    std::string FlyItemPrefabPath;
    std::string QuestFlyItemPrefabPath;
    int FlyItemAmount = 0;
    float FlyItemMaxSpeed = 0.0F;
    void Describe(Data::Json::JsonReader& r);
};

class FlyItemConfig : public BaseConfig {
public:
    ::ConfigsData::FlyItemData FlyItemData;
    void Describe(Data::Json::JsonReader& r) override;
};

class CollectingSignConfig : public BaseConfig {
public:
    std::string PrefabPath;
    void Describe(Data::Json::JsonReader& r) override;
};

}  // namespace ConfigsData

namespace Ads {

class PlacementSettings {
public:
    std::string PlacementId;
    int RequiredPlayerLevel = 0;
    std::string RequiredFinishedQuestId;
    std::string RequiredTutorialStepId;
    std::string RequiredUnlockedItemDesignId;
    void Describe(Data::Json::JsonReader& r);
};

class AdPlacementsConfig : public ConfigsData::BaseConfig {
public:
    std::vector<PlacementSettings> Placements;  // absent or null: empty
    // The first record of that placement id; null when none.
    const PlacementSettings* GetSettings(std::string_view placementId) const;
    void Describe(Data::Json::JsonReader& r) override;
};

}  // namespace Ads
