/*
 * Grants and shows the reward of a tapped item through signals, then has the item's model announce
 * its own destruction. The cell and the reward id are read up front, since they are still needed
 * after other code has been told of the pickup.
 */
#include "items/components/CollectableComponentPresenter.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/MapItems/SimpleItemModels.hpp"

namespace Game::Items::Components {

using Map::MapItems::CollectableItemModel;

bool CollectableComponentPresenter::Accepts(const Map::MapItems::BaseMapItemModel& model) const {
    return dynamic_cast<const CollectableItemModel*>(&model) != nullptr;
}

void CollectableComponentPresenter::OnSelectionChanged(bool selected) {
    // Holds the model to the end: handlers of the signals below may reset this component, and the
    // log line still reads the item.
    auto keep = model_;
    const auto& item = static_cast<const CollectableItemModel&>(*keep);
    // An item already pending removal is skipped, so its reward is not given twice.
    if (!selected || !item.Collectable() || item.PendingForRemove()) return;
    const Map::CellCoordinates cell = S.Field.GetItemFieldPosition(item.RuntimeId());
    const std::string rewardId = item.RewardId();
    S.SignalBus.Fire(Signals::RewardCollectedSignal{rewardId, std::nullopt});
    S.SignalBus.Fire(Signals::MapItems::ItemCollectedSignal{item.DesignId()});
    Signals::FlyItems::FlyRewardSignal fly;
    fly.RewardId = rewardId;
    fly.CellCoordinates = cell;
    fly.IsCollectingSignNeed = true;
    S.SignalBus.Fire(fly);
    keep->SendItemDestroyed();
    engine::log::Info("Collected MapItem: {} {}", keep->DesignId(), cell.ToString());
}

nlohmann::ordered_json CollectableComponentPresenter::State() const {
    nlohmann::ordered_json state;
    state["collectable"] = model_ && static_cast<const CollectableItemModel&>(*model_).Collectable();
    return state;
}

}  // namespace Game::Items::Components
