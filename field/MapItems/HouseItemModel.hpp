/*
 * Keeps the saved progress of a house and serves it through three interfaces: one for workers, one
 * for restoring and one for item generation. The restore index drives the first phase and decides
 * Workable, while the generation index, ready flag, item count and seed belong to the second.
 * Binding a record leaves these fields alone, so values passed to the constructor survive it.
 * Stage totals, prices and rules are read from the record at each query.
 */
#pragma once
// A house: restored stage by stage by workers, then hands out items in generation stages and,
// after its last stage, waits for its refresh time before starting again at stage 0. Never merged
// or moved; always visible, also on a location that is not bought.

#include "field/MapItems/ItemModelInterfaces.hpp"
#include "field/MapItems/MapItemModel.hpp"

namespace Game::Map::MapItems {

class HouseItemModel final : public MapItemModel<ConfigsData::HouseData>,
                             public IRestoreItemModel,
                             public IWorkableItemModel,
                             public IHouseItemsGenerationModel {
public:
    using MapItemModel::MapItemModel;
    // Takes over saved progress; the last three arguments are all int, so a swapped order would
    // compile unnoticed.
    HouseItemModel(engine::SignalBus* signalBus, const Core::Services::ITimeProvider* timeProvider,
                   int restoreStateIndex, Core::DateTime nextGenerationTime, bool prepareGeneration,
                   int itemsLeftForGeneration, int generationSeed, int generationStateIndex)
        : MapItemModel(signalBus, timeProvider),
          restoreIndex_(restoreStateIndex),
          generationIndex_(generationStateIndex),
          nextGenerationTime_(nextGenerationTime),
          generationReady_(prepareGeneration),
          itemsLeft_(itemsLeftForGeneration),
          generationSeed_(generationSeed) {}

    int MergeXp() const override { return 0; }
    bool ItemVisible() const override { return true; }
    bool MergeAvailable() const override { return false; }
    bool MoveAvailable() const override { return false; }

    bool Interactable() const override { return interactable_; }
    void Interactable(bool value) override { interactable_ = value; }
    bool Workable() const override { return RestoreActive(); }

    // --- restore ---
    bool RestoreActive() const override { return restoreIndex_ < TotalRestoreStateCount(); }
    // A house with no restore stages counts as restored from index 0.
    bool HouseRestored() const { return !RestoreActive(); }
    int RestoreTime() const override;
    int RestorePrice() const override;
    int CurrentRestoreStateIndex() const override { return restoreIndex_; }
    int RestoreStateIndex() const { return restoreIndex_; }
    int TotalRestoreStateCount() const override;
    void CompleteRestore() override;

    // --- generation ---
    int CurrentGenerationStateIndex() const override { return generationIndex_; }
    int TotalGenerationStateCount() const override;
    int GenerationPrice() const override;
    Core::DateTime NextGenerationTime() const override { return nextGenerationTime_; }
    // Stays true during the refresh wait too; it does not tell whether items are ready.
    bool IsGenerationActive() const override { return HouseRestored(); }
    bool GenerationReady() const override { return generationReady_; }
    int GenerationSeed() const override { return generationSeed_; }
    int ItemsLeftForGeneration() const override { return itemsLeft_; }
    const ConfigsData::ItemsGenerationRules* GenerationRules() const override;
    void SetGenerationPrepare() override;
    void UpdateSpawnedItemsCount(int spawnedItemsCount) override;
    void UpdateRefreshEndTime(Core::DateTime time) override { nextGenerationTime_ = time; }
    void CompleteRefresh() override;

    // Raised after every finished stage, the last one included.
    engine::Event<> RestoreStageFinished;

private:
    // Null while waiting for the refresh, when the index equals the stage total.
    const ConfigsData::GenerationStageInfo* CurrentGenerationStage() const;

    // Number of finished restore stages, and so the index of the next one.
    int restoreIndex_ = 0;
    // Starts at 0; a value equal to the stage total means that all stages are used up.
    int generationIndex_ = 0;
    Core::DateTime nextGenerationTime_ = Core::DateTime::MinValue();
    // Cleared by SetGenerationPrepare and set again when the stage's items are used up.
    bool generationReady_ = false;
    int itemsLeft_ = 0;
    int generationSeed_ = 0;
    bool interactable_ = true;
};

}  // namespace Game::Map::MapItems
