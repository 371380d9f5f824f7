/*
 * Keeps the same models in a list, which gives the order, and in a map, which gives fast lookup by
 * id. Each change has to touch both, or a lookup and a walk over the list would disagree.
 */
#include "field/ItemsCollectionDataModel.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>

namespace Models {

void ItemsCollectionDataModel::AddMapItem(ItemPtr mapItem) {
    if (!mapItem) {
        engine::log::Error("ItemsCollectionDataModel: no item to add");
        return;
    }
    if (byId_.count(mapItem->RuntimeId()) != 0) {
        engine::log::Error("Object {} with id {} was already added", mapItem->DesignId(), mapItem->RuntimeId());
        return;
    }
    // The map takes its copy first, because the move below empties the pointer.
    byId_.emplace(mapItem->RuntimeId(), mapItem);
    items_.push_back(std::move(mapItem));
}

IItemsCollectionDataModel::ItemPtr ItemsCollectionDataModel::GetItem(std::string_view runtimeId) const {
    if (runtimeId.empty()) return nullptr;
    const auto it = byId_.find(std::string(runtimeId));
    return it == byId_.end() ? nullptr : it->second;
}

void ItemsCollectionDataModel::RemoveItem(std::string_view runtimeId) {
    const auto it = byId_.find(std::string(runtimeId));
    if (it == byId_.end()) return;
    // The address is taken before the map entry goes; the list is then searched by identity, not
    // by id.
    const auto* item = it->second.get();
    byId_.erase(it);
    std::erase_if(items_, [item](const ItemPtr& held) { return held.get() == item; });
}

void ItemsCollectionDataModel::Reset() {
    items_.clear();
    byId_.clear();
}

void ItemsCollectionDataModel::Initialize(const ItemsCollectionDataModel& other) {
    items_ = other.items_;
    byId_.clear();
    for (const auto& item : items_)
        if (item) byId_.insert_or_assign(item->RuntimeId(), item);
}

}  // namespace Models
