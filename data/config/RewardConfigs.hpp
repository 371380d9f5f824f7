#pragma once
// Rewards ("GameRewards.json" and the title data's "rewardsConfiguration"): a reward id with its
// ordered reward items, each of one kind named by "$type"; and the discoveries reward table.

#include "data/config/BaseConfig.hpp"
#include "data/config/IdIndex.hpp"

#include <memory>
#include <string>
#include <vector>

namespace Services::Rewards::RewardTypes {

// A reward item; its kinds are the closed set registered below. Behaviour belongs to the reward
// service: these are records.
class IRewardItem {
public:
    virtual ~IRewardItem() = default;
    int Amount = 0;
    // The kind's full class name, as written in "$type".
    virtual std::string_view TypeName() const = 0;
    virtual void Describe(Data::Json::JsonReader& r);
};

class IBonusRewardItem {
public:
    virtual ~IBonusRewardItem() = default;
    std::shared_ptr<IRewardItem> BonusReward;
};

class SoftCurrencyReward : public IRewardItem {
public:
    std::string_view TypeName() const override { return "Services.Rewards.RewardTypes.SoftCurrencyReward"; }
};
class HardCurrencyReward : public IRewardItem {
public:
    std::string_view TypeName() const override { return "Services.Rewards.RewardTypes.HardCurrencyReward"; }
};
class LocationCurrencyReward : public IRewardItem {
public:
    std::string_view TypeName() const override { return "Services.Rewards.RewardTypes.LocationCurrencyReward"; }
};
class EnergyCurrencyReward : public IRewardItem {
public:
    std::string_view TypeName() const override { return "Services.Rewards.RewardTypes.EnergyCurrencyReward"; }
};
class ExperienceReward : public IRewardItem {
public:
    std::string_view TypeName() const override { return "Services.Rewards.RewardTypes.ExperienceReward"; }
};
class MapItemReward : public IRewardItem {
public:
    std::string MapItemId;
    std::string_view TypeName() const override { return "Services.Rewards.RewardTypes.MapItemReward"; }
    void Describe(Data::Json::JsonReader& r) override;
};
class CharacterItemReward : public IRewardItem {
public:
    int SequenceIndex = 0;
    std::string_view TypeName() const override { return "Services.Rewards.RewardTypes.CharacterItemReward"; }
    void Describe(Data::Json::JsonReader& r) override;
};
// Hard currency, then the bonus item (required; itself any kind, bonuses included).
class HardCurrencyBonusReward : public HardCurrencyReward, public IBonusRewardItem {
public:
    std::string_view TypeName() const override { return "Services.Rewards.RewardTypes.HardCurrencyBonusReward"; }
    void Describe(Data::Json::JsonReader& r) override;
};

}  // namespace Services::Rewards::RewardTypes

template <>
struct Data::Json::PolymorphicKinds<Services::Rewards::RewardTypes::IRewardItem> {
    static const KindRegistry<Services::Rewards::RewardTypes::IRewardItem>& Registry();
};

namespace ConfigsData {

class RewardData {
public:
    std::string Id;
    // JSON "RewardsItems". Items with a negative amount are logged and dropped.
    std::vector<std::shared_ptr<Services::Rewards::RewardTypes::IRewardItem>> RewardItems;

    void Describe(Data::Json::JsonReader& r);
};

class RewardConfig : public BaseConfig {
public:
    std::vector<RewardData> Rewards;

    const RewardData* GetRewardData(std::string_view id) const;
    void BuildRewardsMap() const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override { BuildRewardsMap(); }

private:
    mutable IdIndex index_;
};

class DiscoveriesRewardData {
public:
    std::string Id;
    std::string RewardId;
    void Describe(Data::Json::JsonReader& r);
};

class DiscoveriesRewardConfig : public BaseConfig {
public:
    ::ConfigsData::DiscoveriesRewardData DefaultRewardData;
    std::vector<::ConfigsData::DiscoveriesRewardData> DiscoveriesRewardData;

    // The item's reward id, or the default entry's when it has none.
    const std::string& GetRewardId(std::string_view id) const;
    void Describe(Data::Json::JsonReader& r) override;

protected:
    void OnInitialize() override;

private:
    mutable IdIndex index_;
};

}  // namespace ConfigsData
