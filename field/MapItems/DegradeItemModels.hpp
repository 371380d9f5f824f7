#pragma once
// Items worn down state by state by workers: the obstacle (gone after its last state) and the
// mine (destroyable after its last state, removed by a final destroy work). A state, once its
// work ended, hands out the items of its rules (drawn from a fresh seed) before it is lowered.

#include "field/MapItems/ItemModelInterfaces.hpp"
#include "field/MapItems/MapItemModel.hpp"

#include <vector>

namespace Game::Map::MapItems {

class ObstacleItemModel final : public MapItemModel<ConfigsData::ObstacleData>,
                                public IDegradeItemModel,
                                public IWorkableItemModel {
public:
    using MapItemModel::MapItemModel;
    ObstacleItemModel(engine::SignalBus* signalBus, const Core::Services::ITimeProvider* timeProvider,
                      int currentStateIndex, int itemsLeftForGeneration, int generationSeed)
        : MapItemModel(signalBus, timeProvider),
          stateIndex_(currentStateIndex),
          itemsLeft_(itemsLeftForGeneration),
          generationSeed_(generationSeed) {}

    int MergeXp() const override { return 0; }
    bool MergeAvailable() const override { return MergeableFlag(); }
    bool MoveAvailable() const override { return MovableFlag(); }

    bool Interactable() const override { return interactable_; }
    void Interactable(bool value) override { interactable_ = value; }
    bool Workable() const override { return stateIndex_ != -1 && itemsLeft_ <= 0; }

    int CurrentStateIndex() const override { return stateIndex_; }
    int StateCount() const override;
    const ConfigsData::DegradeStateInfo* CurrentState() const override;
    bool Degradable() const override { return StateCount() > 0; }
    bool ReadyToCollect() const override { return itemsLeft_ > 0; }
    int GenerationSeed() const override { return generationSeed_; }
    int ItemsLeftForGeneration() const override { return itemsLeft_; }
    // Fires MapItemDegradeSignal; after the last state the obstacle is destroyed and
    // ObstacleDestroyedSignal follows.
    void DecreaseState() override;
    void SetReadyToCollect() override;
    void UpdateGeneratedItemsCount(int generatedItemsCount) override { itemsLeft_ -= generatedItemsCount; }
    void SetObstacleState(int state) { stateIndex_ = state; }

private:
    int stateIndex_ = 0;
    int itemsLeft_ = 0;
    int generationSeed_ = 0;
    bool interactable_ = true;
};

class MineItemModel final : public MapItemModel<ConfigsData::MineData>,
                            public IDegradeItemModel,
                            public IDestroyItemModel,
                            public IWorkableItemModel {
public:
    using MapItemModel::MapItemModel;
    MineItemModel(engine::SignalBus* signalBus, const Core::Services::ITimeProvider* timeProvider,
                  int currentStateIndex, int itemsLeftForGeneration, int generationSeed)
        : MapItemModel(signalBus, timeProvider),
          stateIndex_(currentStateIndex),
          itemsLeft_(itemsLeftForGeneration),
          generationSeed_(generationSeed) {}

    int MergeXp() const override { return 0; }
    bool MergeAvailable() const override { return HasMergeResult(); }
    bool MoveAvailable() const override { return MovableFlag(); }

    bool Interactable() const override { return interactable_; }
    void Interactable(bool value) override { interactable_ = value; }
    bool Workable() const override { return itemsLeft_ <= 0 && (Degradable() || stateIndex_ == -1); }

    int CurrentStateIndex() const override { return stateIndex_; }
    int StateCount() const override;
    const ConfigsData::DegradeStateInfo* CurrentState() const override;
    bool Degradable() const override { return StateCount() > 0 && stateIndex_ >= 0; }
    bool Destroyable() const override { return stateIndex_ == -1; }
    const ConfigsData::DegradeStateInfo* DestroyState() const override;
    bool ReadyToCollect() const override { return itemsLeft_ > 0; }
    int GenerationSeed() const override { return generationSeed_; }
    int ItemsLeftForGeneration() const override { return itemsLeft_; }
    // Fires MapItemDegradeSignal; after the last state the mine stays, now destroyable.
    void DecreaseState() override;
    // The final work ended: the mine is destroyed.
    void Destroy() override;
    void SetReadyToCollect() override;
    void UpdateGeneratedItemsCount(int generatedItemsCount) override { itemsLeft_ -= generatedItemsCount; }
    void SetObstacleState(int state) { stateIndex_ = state; }

private:
    int stateIndex_ = 0;
    int itemsLeft_ = 0;
    int generationSeed_ = 0;
    bool interactable_ = true;
};

}  // namespace Game::Map::MapItems
