/*
 * Reads reward tables from JSON and answers lookups by id. Reward items are created through a
 * registry of kinds, then filled by Describe, and items with a negative amount are removed while
 * their reward is being read. Both configs clear their index at the end of Describe and build it
 * in OnInitialize, so the index is made from the list just read.
 */
#include "data/config/RewardConfigs.hpp"

#include "engine/core/Log.hpp"

namespace Services::Rewards::RewardTypes {

// The overrides below call this first; without that call their Amount would stay 0.
void IRewardItem::Describe(Data::Json::JsonReader& r) { r.Member("Amount", Amount); }

void MapItemReward::Describe(Data::Json::JsonReader& r) {
    IRewardItem::Describe(r);
    r.Member("MapItemId", MapItemId);
}

void CharacterItemReward::Describe(Data::Json::JsonReader& r) {
    IRewardItem::Describe(r);
    r.Member("SequenceIndex", SequenceIndex);
}

void HardCurrencyBonusReward::Describe(Data::Json::JsonReader& r) {
    IRewardItem::Describe(r);
    // The nested item is again an IRewardItem, so it goes through the same registry and may be a
    // bonus reward with a further item inside.
    r.Required("BonusReward", BonusReward);
}

}  // namespace Services::Rewards::RewardTypes

namespace Data::Json {

using namespace Services::Rewards::RewardTypes;

const KindRegistry<IRewardItem>& PolymorphicKinds<IRewardItem>::Registry() {
    // Built on the first call and reused afterwards; C++ guarantees that a function-local static
    // is initialized once even when threads race to it.
    static const KindRegistry<IRewardItem> registry = [] {
        KindRegistry<IRewardItem> r("Services.Rewards.RewardTypes.IRewardItem");
        // Each string must match the TypeName of the class it is added with, as the two are
        // written separately.
        r.Add<SoftCurrencyReward>("Services.Rewards.RewardTypes.SoftCurrencyReward")
            .Add<HardCurrencyReward>("Services.Rewards.RewardTypes.HardCurrencyReward")
            .Add<LocationCurrencyReward>("Services.Rewards.RewardTypes.LocationCurrencyReward")
            .Add<EnergyCurrencyReward>("Services.Rewards.RewardTypes.EnergyCurrencyReward")
            .Add<ExperienceReward>("Services.Rewards.RewardTypes.ExperienceReward")
            .Add<MapItemReward>("Services.Rewards.RewardTypes.MapItemReward")
            .Add<CharacterItemReward>("Services.Rewards.RewardTypes.CharacterItemReward")
            .Add<HardCurrencyBonusReward>("Services.Rewards.RewardTypes.HardCurrencyBonusReward");
        return r;
    }();
    return registry;
}

}  // namespace Data::Json

namespace ConfigsData {

void RewardData::Describe(Data::Json::JsonReader& r) {
    r.Member("Id", Id);
    r.Required("RewardsItems", RewardItems);
    // Logging comes before removal so that i is still the position in the JSON list. Amounts 5,
    // -2, 3 log index 1 and leave 5 and 3; an amount of 0 stays. Id is read earlier so the message
    // can name the reward.
    for (std::size_t i = 0; i < RewardItems.size(); ++i)
        if (RewardItems[i]->Amount < 0)
            engine::log::Error("Configs: {}.RewardsItems[{}]: negative Amount {} in reward {} dropped", r.Path(), i,
                               RewardItems[i]->Amount, Id);
    std::erase_if(RewardItems, [](const auto& item) { return item->Amount < 0; });
}

const RewardData* RewardConfig::GetRewardData(std::string_view id) const {
    return LookUp(Rewards, index_, id, [](const RewardData& r) -> const std::string& { return r.Id; });
}

// Can be const because index_ is mutable.
void RewardConfig::BuildRewardsMap() const {
    index_.Build(Rewards, [](const RewardData& r) -> const std::string& { return r.Id; });
}

void RewardConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("Rewards", Rewards);
    // The old index describes the list that was just replaced, so it must not outlive the read.
    index_.Clear();
}

void ::ConfigsData::DiscoveriesRewardData::Describe(Data::Json::JsonReader& r) {
    r.Member("Id", Id);
    r.Member("RewardId", RewardId);
}

const std::string& DiscoveriesRewardConfig::GetRewardId(std::string_view id) const {
    const auto* entry = LookUp(DiscoveriesRewardData, index_, id,
                               [](const ::ConfigsData::DiscoveriesRewardData& d) -> const std::string& { return d.Id; });
    // Returns a reference into this config, either to the entry or to the default, so it must not
    // be kept across a reload.
    return entry ? entry->RewardId : DefaultRewardData.RewardId;
}

void DiscoveriesRewardConfig::Describe(Data::Json::JsonReader& r) {
    r.Member("DefaultRewardData", DefaultRewardData);
    r.Required("DiscoveriesRewardData", DiscoveriesRewardData);
    index_.Clear();
}

void DiscoveriesRewardConfig::OnInitialize() {
    index_.Build(DiscoveriesRewardData, [](const ::ConfigsData::DiscoveriesRewardData& d) -> const std::string& { return d.Id; });
}

}  // namespace ConfigsData
