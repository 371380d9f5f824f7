/*
 * Moves obstacles and mines through their worn states, with stateIndex_ as the position and -1 as
 * the mark that no state is left. For each state SetReadyToCollect loads the items,
 * UpdateGeneratedItemsCount takes them off, and DecreaseState then moves on. After the last state
 * an obstacle is destroyed inside DecreaseState, while a mine waits at -1 for one more round with
 * its destroy state and a separate Destroy call.
 */
#include "field/MapItems/DegradeItemModels.hpp"

#include "app/signals/MapItemSignals.hpp"
#include "engine/core/Random.hpp"
#include "engine/signals/SignalBus.hpp"

namespace Game::Map::MapItems {

namespace {

const ConfigsData::DegradeStateInfo* StateAt(const std::vector<ConfigsData::DegradeStateInfo>& states, int index) {
    // The sign is tested before the cast; -1 or an index past the end gives null.
    if (index < 0 || static_cast<std::size_t>(index) >= states.size()) return nullptr;
    return &states[static_cast<std::size_t>(index)];
}

// Seeds run from 0 to 9999; unlike for the chest, 0 has no special meaning here.
int NewSeed() { return engine::Random::Shared().Range(0, 10000); }

}  // namespace

// ---- obstacle ----------------------------------------------------------------------------------

int ObstacleItemModel::StateCount() const {
    return ObjectData() ? static_cast<int>(ObjectData()->ObstacleStates.size()) : 0;
}

const ConfigsData::DegradeStateInfo* ObstacleItemModel::CurrentState() const {
    return ObjectData() ? StateAt(ObjectData()->ObstacleStates, stateIndex_) : nullptr;
}

void ObstacleItemModel::DecreaseState() {
    const auto* state = CurrentState();
    if (state == nullptr) {
        engine::log::Error("ObstacleItemModel {}: no state {} to lower", DesignId(), stateIndex_);
        return;
    }
    // Fired before the index changes, so handlers still see the state that was worn down.
    if (SignalBus != nullptr) SignalBus->Fire(Signals::MapItems::MapItemDegradeSignal{state->XpForDestroy, RuntimeId()});
    // With three states, index 2 is the last: it becomes -1, which makes CurrentState null and
    // Workable false.
    if (stateIndex_ == StateCount() - 1) {
        stateIndex_ = -1;
        // The field's handler of Destroyed drops the registry's hold on this model: keep it alive
        // until this call has finished with its own members.
        const auto self = weak_from_this().lock();
        SendItemDestroyed();
        if (SignalBus != nullptr) SignalBus->Fire(Signals::MapItems::ObstacleDestroyedSignal(DesignId()));
        engine::log::Info("ObstacleItemModel {} removed!", DesignId());
        return;
    }
    ++stateIndex_;
}

void ObstacleItemModel::SetReadyToCollect() {
    const auto* state = CurrentState();
    if (state == nullptr) {
        engine::log::Error("ObstacleItemModel {}: no state {} to collect", DesignId(), stateIndex_);
        return;
    }
    generationSeed_ = NewSeed();
    // A positive count turns ReadyToCollect on and Workable off until the items are handed out.
    itemsLeft_ = state->GetGenerateItemsCount();
}

// ---- mine --------------------------------------------------------------------------------------

int MineItemModel::StateCount() const { return ObjectData() ? static_cast<int>(ObjectData()->States.size()) : 0; }

const ConfigsData::DegradeStateInfo* MineItemModel::CurrentState() const {
    return ObjectData() ? StateAt(ObjectData()->States, stateIndex_) : nullptr;
}

const ConfigsData::DegradeStateInfo* MineItemModel::DestroyState() const {
    return ObjectData() ? &ObjectData()->DestroyState : nullptr;
}

void MineItemModel::DecreaseState() {
    const auto* state = CurrentState();
    if (state == nullptr) {
        engine::log::Error("MineItemModel {}: no state {} to lower", DesignId(), stateIndex_);
        return;
    }
    if (SignalBus != nullptr) SignalBus->Fire(Signals::MapItems::MapItemDegradeSignal{state->XpForDestroy, RuntimeId()});
    // With three states the index runs 0, 1, 2, -1; at -1 the mine is Destroyable.
    stateIndex_ = stateIndex_ == StateCount() - 1 ? -1 : stateIndex_ + 1;
}

void MineItemModel::Destroy() {
    // As for the obstacle: the Destroyed handler may release the last other hold on this model.
    const auto self = weak_from_this().lock();
    SendItemDestroyed();
    engine::log::Info("MineItemModel {} removed!", DesignId());
}

void MineItemModel::SetReadyToCollect() {
    // After the last state the final work pays from the destroy state, as CurrentState gives null
    // at -1.
    const auto* state = stateIndex_ == -1 ? DestroyState() : CurrentState();
    if (state == nullptr) {
        engine::log::Error("MineItemModel {}: no state {} to collect", DesignId(), stateIndex_);
        return;
    }
    generationSeed_ = NewSeed();
    itemsLeft_ = state->GetGenerateItemsCount();
}

}  // namespace Game::Map::MapItems
