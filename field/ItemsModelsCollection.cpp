/*
 * Answers item queries by scanning the player's item list and, for chains and generators,
 * combining it with the field configuration. Chain queries first load the design's chain into a
 * shared scratch buffer and then match items against it. Results go into vectors that are cleared
 * first, so callers can reuse them.
 */
#include "field/ItemsModelsCollection.hpp"

#include "app/signals/MapSignals.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/MapItems/DegradeItemModels.hpp"

#include <algorithm>

namespace Game::Map {

void ItemsModelsCollection::AddMapItem(ItemPtr mapItem, const CellCoordinates& cellCoordinates) {
    // A held id is filtered out here, so a repeated add neither reaches the store's error log nor
    // fires the signal again.
    if (!mapItem || items_.GetItem(mapItem->RuntimeId())) return;
    items_.AddMapItem(mapItem);
    // Fired after registration, so a handler can already look the item up by its id.
    if (mapItem->Playable()) signalBus_.Fire(Signals::Map::NewPlayableItemAddedOnFieldSignal(cellCoordinates, mapItem));
}

IItemsModelsCollection::ItemPtr ItemsModelsCollection::GetItemModel(std::string_view runtimeId) const {
    return items_.GetItem(runtimeId);
}

void ItemsModelsCollection::RemoveItemModel(std::string_view runtimeId) { items_.RemoveItem(runtimeId); }

std::vector<IItemsModelsCollection::ItemPtr> ItemsModelsCollection::FindPlayableItemsWithDesignModelId(
    std::string_view designModelId) const {
    std::vector<ItemPtr> found;
    for (const auto& item : items_.Items())
        if (item && item->Playable() && item->DesignId() == designModelId) found.push_back(item);
    return found;
}

// Overwrites one mutable buffer, which makes these const queries unfit for concurrent use; its
// content holds only until the next call.
void ItemsModelsCollection::ChainIds(std::string_view designId) const {
    chainIds_.clear();
    if (const auto* chain = configs_.GetObjectProgression(designId); chain != nullptr && !chain->ItemIds.empty())
        chainIds_ = chain->ItemIds;
    else
        chainIds_.emplace_back(designId);
}

// Stages form the outer loop, so lower stages fill the limit first. For the chain a, b, c, a query
// for b without lower levels and with a limit of 2 returns the one b on the field and then the
// first c.
void ItemsModelsCollection::FindItemsOrProgression(std::string_view itemDesignId, std::vector<std::string>& foundItems,
                                                   bool includeLowerLevel, int maxNumber) const {
    foundItems.clear();
    ChainIds(itemDesignId);
    std::size_t begin = 0;
    if (!includeLowerLevel) {
        const auto it = std::find(chainIds_.begin(), chainIds_.end(), itemDesignId);
        begin = it == chainIds_.end() ? 0 : static_cast<std::size_t>(it - chainIds_.begin());
    }
    // A limit of 0 or less still allows one result.
    const std::size_t limit = static_cast<std::size_t>(std::max(maxNumber, 1));
    for (std::size_t i = begin; i < chainIds_.size(); ++i) {
        for (const auto& item : items_.Items()) {
            if (foundItems.size() >= limit) return;
            if (item && item->Playable() && item->DesignId() == chainIds_[i]) foundItems.push_back(item->RuntimeId());
        }
    }
}

std::shared_ptr<const ConfigsData::ItemsGenerationRules> ItemsModelsCollection::GetGenerationRules(
    const MapItems::BaseMapItemModel& model) const {
    // The typeid test matches the exact class only, so the cast is valid and a subclass would use
    // state 0. A negative state index also falls through to state 0.
    if (typeid(model) == typeid(MapItems::ObstacleItemModel)) {
        const auto& obstacle = static_cast<const MapItems::ObstacleItemModel&>(model);
        if (obstacle.CurrentStateIndex() >= 0) return configs_.GetGenerationRulesById(model.DesignId(), obstacle.CurrentStateIndex());
    }
    return configs_.GetGenerationRulesById(model.DesignId(), 0);
}

void ItemsModelsCollection::FindItemsOrProgressionInGenerators(std::string_view itemDesignId,
                                                               std::vector<std::string>& foundItems) const {
    foundItems.clear();
    ChainIds(itemDesignId);
    for (const auto& item : items_.Items()) {
        if (!item || !item->Playable()) continue;
        const auto rules = GetGenerationRules(*item);
        if (!rules) continue;
        // One matching design is enough, so a generator is listed once however many stages of the
        // chain it can produce.
        if (std::any_of(chainIds_.begin(), chainIds_.end(), [&](const std::string& id) { return rules->CanGenerateItem(id); }))
            foundItems.push_back(item->RuntimeId());
    }
}

void ItemsModelsCollection::GetAllUniqueDesignIds(std::vector<std::string>& result) const {
    result.clear();
    for (const auto& item : items_.Items())
        if (item && std::find(result.begin(), result.end(), item->DesignId()) == result.end())
            result.push_back(item->DesignId());
}

int ItemsModelsCollection::GetLevelByDesignId(std::string_view designId) const {
    const auto* chain = configs_.GetObjectProgression(designId);
    if (chain == nullptr) return -1;
    const auto it = std::find(chain->ItemIds.begin(), chain->ItemIds.end(), designId);
    return it == chain->ItemIds.end() ? -1 : static_cast<int>(it - chain->ItemIds.begin());
}

}  // namespace Game::Map
