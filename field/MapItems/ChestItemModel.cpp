/*
 * Fills a chest with a seed and an item count at its first binding, and later compares that count
 * with the rules to decide on merging.
 */
#include "field/MapItems/ChestItemModel.hpp"

#include "engine/core/Random.hpp"

namespace Game::Map::MapItems {

bool ChestItemModel::MergeAvailable() const {
    const auto* rules = GenerationRules();
    // Without rules the expected count is 0, so a chest with nothing left can merge.
    return MergeableFlag() && itemsLeft_ == (rules != nullptr ? rules->Count : 0);
}

const ConfigsData::ItemsGenerationRules* ChestItemModel::GenerationRules() const {
    if (!ObjectData() || !ObjectData()->ItemsGenerationRules) return nullptr;
    return &*ObjectData()->ItemsGenerationRules;
}

void ChestItemModel::OnSetObjectData(const ConfigsData::ChestData& data) {
    // Seed 0 marks an unfilled chest; a later binding must not refill a partly emptied one.
    if (generationSeed_ != 0) return;
    generationSeed_ = engine::Random::Shared().Range(1, 10000);
    itemsLeft_ = data.ItemsGenerationRules ? data.ItemsGenerationRules->Count : 0;
}

}  // namespace Game::Map::MapItems
