#pragma once
// Economy and rewards.

#include "app/signals/SignalFieldTypes.hpp"

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace Signals::UserProfile {

// Currency was added to the wallet; Balance is the balance after the change.
struct CurrencyAddedSignal {
    ::Models::CurrencyType CurrencyType{};
    int AddAmount = 0;
    int Balance = 0;
};

// Energy was added.
struct EnergyAddedSignal {
    int Amount = 0;
};

// Energy was spent.
struct EnergySubtractedSignal {
    int Amount = 0;
};

}  // namespace Signals::UserProfile

namespace Signals {

// Currency was spent; Balance is the balance after the change.
struct CurrencySubtractedSignal {
    ::Models::CurrencyType CurrencyType{};
    int SubtractAmount = 0;
    int Balance = 0;
};

// The server raised the player's level; RewardsId is the reward of the new level.
struct UserLevelUpSignal {
    int Level = 0;
    std::string RewardsId;

    UserLevelUpSignal(int level, std::string rewardsId) : Level(level), RewardsId(std::move(rewardsId)) {}
};

// Grant the reward with this id; its map items appear at the cell (absent when the reward does
// not come from a field cell).
struct RewardCollectedSignal {
    std::string RewardId;
    std::optional<::Game::Map::CellCoordinates> ReceiveFromFieldCell;
};

// Grant one reward item.
struct RewardItemCollectedSignal {
    std::shared_ptr<::Services::Rewards::RewardTypes::IRewardItem> RewardItem;

    explicit RewardItemCollectedSignal(std::shared_ptr<::Services::Rewards::RewardTypes::IRewardItem> rewardItem)
        : RewardItem(std::move(rewardItem)) {}
};

// One reward item was applied; RewardType is the item's kind (its class).
struct RewardApplySignal {
    std::type_index RewardType = typeid(void);
    std::shared_ptr<::Services::Rewards::RewardTypes::IRewardItem> RewardItem;
};

}  // namespace Signals
