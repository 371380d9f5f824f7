/*
 * Derives a building's build state and generation timing from its bound record, falling back to
 * neutral values when the record or its rules are absent.
 */
#include "field/MapItems/BuildingItemModel.hpp"

namespace Game::Map::MapItems {

bool BuildingItemModel::BuildRequired() const {
    return ObjectData() && ObjectData()->BuildTime > 0 && !buildCompleted_;
}

const ConfigsData::ItemsGenerationRules* BuildingItemModel::ItemsGenerationRules() const {
    if (!ObjectData() || !ObjectData()->ItemsGenerationRules) return nullptr;
    return &*ObjectData()->ItemsGenerationRules;
}

int BuildingItemModel::GenerationsCount() const {
    const auto* rules = ItemsGenerationRules();
    return rules != nullptr ? rules->Count : 0;
}

int BuildingItemModel::GenerationTimeAmount() const {
    const auto* rules = ItemsGenerationRules();
    return rules != nullptr ? rules->TimeToGenerate : 0;
}

// A last generation at 12:00:00 with 90 seconds ends at 12:01:30; without rules the end equals the
// start.
Core::DateTime BuildingItemModel::GenerationEndDateTime() const {
    return lastGenerationTime_ + std::chrono::seconds(GenerationTimeAmount());
}

}  // namespace Game::Map::MapItems
