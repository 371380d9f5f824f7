#pragma once
// A chest: hands out the items of its rules, drawn from its seed; mergeable only while full.

#include "field/MapItems/MapItemModel.hpp"

namespace Game::Map::MapItems {

class ChestItemModel final : public MapItemModel<ConfigsData::ChestData> {
public:
    using MapItemModel::MapItemModel;
    ChestItemModel(engine::SignalBus* signalBus, const Core::Services::ITimeProvider* timeProvider, int generationSeed,
                   int itemsLeftForGeneration)
        : MapItemModel(signalBus, timeProvider), generationSeed_(generationSeed), itemsLeft_(itemsLeftForGeneration) {}

    int MergeXp() const override { return 0; }
    bool MergeAvailable() const override;
    bool MoveAvailable() const override { return MovableFlag(); }

    const ConfigsData::ItemsGenerationRules* GenerationRules() const;
    int GenerationSeed() const { return generationSeed_; }
    int ItemsLeftForGeneration() const { return itemsLeft_; }
    void UpdateGeneratedItemsCount(int generatedItemsCount) { itemsLeft_ -= generatedItemsCount; }

protected:
    // A chest without a seed yet gets one (1 .. 9999) and is filled with its rules' count.
    void OnSetObjectData(const ConfigsData::ChestData& data) override;

private:
    int generationSeed_ = 0;
    int itemsLeft_ = 0;
};

}  // namespace Game::Map::MapItems
