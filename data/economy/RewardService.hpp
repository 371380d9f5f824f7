#pragma once
// Rewards: a reward is a named, ordered bundle of reward items taken from the title data's
// rewards configuration. Firing RewardCollectedSignal grants a whole reward (its map items appear
// at the signal's field cell), RewardItemCollectedSignal one item. Each item goes to the wallet,
// the energy service or the progression service, or becomes a spawn request for the field; after
// each applied item (bonus items included) RewardApplySignal is fired. A failure skips only the
// item or reward concerned, with a log line. Main thread only.

#include "app/signals/EconomySignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/config/RewardConfigs.hpp"
#include "data/economy/EnergyService.hpp"
#include "data/economy/UserProgressService.hpp"
#include "data/economy/WalletService.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "data/titledata/ConfigProviders.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace Services::Rewards {

class IRewardDataProvider {
public:
    virtual ~IRewardDataProvider() = default;
    // The reward with this id from the title data; null when the title data has no rewards
    // configuration or no such reward.
    virtual const ConfigsData::RewardData* GetRewardData(std::string_view rewardId) const = 0;
};

class RewardDataProvider final : public IRewardDataProvider {
public:
    explicit RewardDataProvider(const TitleData::IRewardsConfigProvider& rewardsConfigProvider)
        : rewardsConfigProvider_(rewardsConfigProvider) {}
    const ConfigsData::RewardData* GetRewardData(std::string_view rewardId) const override;

private:
    const TitleData::IRewardsConfigProvider& rewardsConfigProvider_;
};

// The empty marker of the reward service.
class IRewardService {
public:
    virtual ~IRewardService() = default;
};

using ItemTypesConfigGetter = std::function<std::shared_ptr<const ConfigsData::ItemTypesConfig>()>;

namespace ConvertRewardExtension {
// A MapItemReward as it is; a CharacterItemReward as the map item of the active character's chain
// at its SequenceIndex with the same amount; null for other kinds and when there is no such item.
std::shared_ptr<RewardTypes::MapItemReward> ToMapItemReward(
    const std::shared_ptr<RewardTypes::IRewardItem>& rewardItem, const ConfigsData::ItemTypesConfig* itemTypesConfig,
    const ::Models::ICharactersQuestsProgressDataModel& questsProgress);
}  // namespace ConvertRewardExtension

class RewardService final : public IRewardService, public engine::di::IInitializable, public engine::di::IDisposable {
public:
    RewardService(engine::SignalBus& signalBus, Wallet::IWalletService& walletService,
                  Energy::IEnergyService& energyService, Progression::IUserProgressionService& progressionService,
                  const IRewardDataProvider& rewardDataProvider, ItemTypesConfigGetter itemTypesConfig,
                  const ::Models::ICharactersQuestsProgressDataModel& charactersQuestsProgress);
    ~RewardService() override;
    RewardService(const RewardService&) = delete;
    RewardService& operator=(const RewardService&) = delete;

    void Initialize() override;
    void Dispose() override;

private:
    using Handler = void (RewardService::*)(const std::shared_ptr<RewardTypes::IRewardItem>&);

    void OnRewardCollected(const ::Signals::RewardCollectedSignal& signal);
    void OnRewardItemCollected(const ::Signals::RewardItemCollectedSignal& signal);
    void ApplyItem(const std::shared_ptr<RewardTypes::IRewardItem>& item, int bonusDepth);

    void ApplySoftCurrency(const std::shared_ptr<RewardTypes::IRewardItem>& item);
    void ApplyHardCurrency(const std::shared_ptr<RewardTypes::IRewardItem>& item);
    void ApplyLocationCurrency(const std::shared_ptr<RewardTypes::IRewardItem>& item);
    void ApplyEnergy(const std::shared_ptr<RewardTypes::IRewardItem>& item);
    void ApplyExperience(const std::shared_ptr<RewardTypes::IRewardItem>& item);
    void ApplyMapItem(const std::shared_ptr<RewardTypes::IRewardItem>& item);
    void ApplyCharacterItem(const std::shared_ptr<RewardTypes::IRewardItem>& item);

    ::Game::Map::CellCoordinates SpawnCell() const;
    void SpawnItems(const std::string& designId, int amount);

    engine::SignalBus& signalBus_;
    Wallet::IWalletService& walletService_;
    Energy::IEnergyService& energyService_;
    Progression::IUserProgressionService& progressionService_;
    const IRewardDataProvider& rewardDataProvider_;
    ItemTypesConfigGetter itemTypesConfig_;
    const ::Models::ICharactersQuestsProgressDataModel& charactersQuestsProgress_;
    std::unordered_map<std::type_index, Handler> handlers_;
    std::optional<::Game::Map::CellCoordinates> currentCell_;
    bool subscribed_ = false;
};

}  // namespace Services::Rewards
