#pragma once
// The player's store of map item models: every item on the field, in registration order and by
// runtime id. Filled by the profile load; afterwards only the item registry
// (Game::Map::ItemsModelsCollection) adds and removes.

#include "data/profile/IDataModel.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Models {

class IItemsCollectionDataModel {
public:
    using ItemPtr = std::shared_ptr<Game::Map::MapItems::BaseMapItemModel>;
    virtual ~IItemsCollectionDataModel() = default;
    // A second item with a held runtime id logs an error and changes nothing.
    virtual void AddMapItem(ItemPtr mapItem) = 0;
    // Null for an empty or unknown id.
    virtual ItemPtr GetItem(std::string_view runtimeId) const = 0;
    virtual void RemoveItem(std::string_view runtimeId) = 0;
    virtual const std::vector<ItemPtr>& Items() const = 0;
};

class ItemsCollectionDataModel final : public IItemsCollectionDataModel, public IDataModel<ItemsCollectionDataModel> {
public:
    void AddMapItem(ItemPtr mapItem) override;
    ItemPtr GetItem(std::string_view runtimeId) const override;
    void RemoveItem(std::string_view runtimeId) override;
    const std::vector<ItemPtr>& Items() const override { return items_; }

    void Reset() override;
    // Takes over the other's list; a later item with a repeated id wins in the map.
    void Initialize(const ItemsCollectionDataModel& other) override;

private:
    std::vector<ItemPtr> items_;
    std::unordered_map<std::string, ItemPtr> byId_;
};

}  // namespace Models
