/*
 * Steps a house through restoring and item generation with two separate indexes, each counting up
 * towards its number of stages. CompleteRestore advances the first and opens generation after the
 * last stage. From then on SetGenerationPrepare loads the items of a stage and
 * UpdateSpawnedItemsCount counts them off, until CompleteRefresh returns to stage 0 after the
 * wait.
 */
#include "field/MapItems/HouseItemModel.hpp"

#include "engine/core/Random.hpp"

namespace Game::Map::MapItems {

int HouseItemModel::TotalRestoreStateCount() const {
    return ObjectData() ? static_cast<int>(ObjectData()->RestoreStages.size()) : 0;
}

int HouseItemModel::RestoreTime() const {
    // RestoreActive compares only with the total, so a negative index needs its own check; past
    // this line the record and the stage exist.
    if (!RestoreActive() || restoreIndex_ < 0) return 0;
    return ObjectData()->RestoreStages[static_cast<std::size_t>(restoreIndex_)].RestoreTime;
}

int HouseItemModel::RestorePrice() const {
    if (!RestoreActive() || restoreIndex_ < 0) return 0;
    return ObjectData()->RestoreStages[static_cast<std::size_t>(restoreIndex_)].Price;
}

void HouseItemModel::CompleteRestore() {
    ++restoreIndex_;
    // With three stages the third call raises the index to 3, and generation opens before
    // RestoreStageFinished is raised.
    if (HouseRestored()) {
        generationReady_ = true;
        ItemsGenerationBecameAvailable.Raise();
    }
    RestoreStageFinished.Raise();
}

int HouseItemModel::TotalGenerationStateCount() const {
    return ObjectData() ? static_cast<int>(ObjectData()->GenerationStages.size()) : 0;
}

const ConfigsData::GenerationStageInfo* HouseItemModel::CurrentGenerationStage() const {
    if (generationIndex_ < 0 || generationIndex_ >= TotalGenerationStateCount()) return nullptr;
    return &ObjectData()->GenerationStages[static_cast<std::size_t>(generationIndex_)];
}

int HouseItemModel::GenerationPrice() const {
    const auto* stage = CurrentGenerationStage();
    return stage != nullptr ? stage->Price : 0;
}

const ConfigsData::ItemsGenerationRules* HouseItemModel::GenerationRules() const {
    const auto* stage = CurrentGenerationStage();
    return stage != nullptr && stage->ItemsGenerationRules ? &*stage->ItemsGenerationRules : nullptr;
}

void HouseItemModel::SetGenerationPrepare() {
    generationReady_ = false;
    const auto* rules = GenerationRules();
    if (rules == nullptr) engine::log::Error("HouseItemModel {}: no generation stage {}", DesignId(), generationIndex_);
    itemsLeft_ = rules != nullptr ? rules->Count : 0;
    generationSeed_ = engine::Random::Shared().Range(0, 10000);
}

void HouseItemModel::UpdateSpawnedItemsCount(int spawnedItemsCount) {
    itemsLeft_ -= spawnedItemsCount;
    // With 5 items, spawning 3 leaves 2 and the stage goes on; spawning 2 more ends it.
    if (itemsLeft_ <= 0) {
        generationReady_ = true;
        ++generationIndex_;
    }
    // An index equal to the total means the last stage is used up, so the refresh wait starts now.
    if (generationIndex_ == TotalGenerationStateCount() && ObjectData())
        nextGenerationTime_ = Now() + std::chrono::seconds(ObjectData()->RefreshTime);
}

void HouseItemModel::CompleteRefresh() {
    generationReady_ = true;
    generationIndex_ = 0;
}

}  // namespace Game::Map::MapItems
