#pragma once
// The item registry the whole game queries: by runtime id, by design id, by merge chain and by
// what generators can produce. It holds nothing of its own: it works over the player's items data
// model. Only playable items are found by the design and chain queries.

#include "field/CellCoordinates.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/ItemsCollectionDataModel.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SignalBus;
}

namespace Game::Map {

class IItemsModelsCollection {
public:
    using ItemPtr = std::shared_ptr<MapItems::BaseMapItemModel>;
    virtual ~IItemsModelsCollection() = default;

    // Registers the model unless its runtime id is held; a playable one fires
    // NewPlayableItemAddedOnFieldSignal with the cell.
    virtual void AddMapItem(ItemPtr mapItem, const CellCoordinates& cellCoordinates) = 0;
    // Null for an empty or unknown id.
    virtual ItemPtr GetItemModel(std::string_view runtimeId) const = 0;
    virtual void RemoveItemModel(std::string_view runtimeId) = 0;
    // The playable models with this design id, in registration order.
    virtual std::vector<ItemPtr> FindPlayableItemsWithDesignModelId(std::string_view designModelId) const = 0;
    // Runtime ids of playable items of the design's chain: from its stage (or the lowest when
    // includeLowerLevel) upwards, stage by stage, at most max(maxNumber, 1).
    virtual void FindItemsOrProgression(std::string_view itemDesignId, std::vector<std::string>& foundItems,
                                        bool includeLowerLevel, int maxNumber) const = 0;
    // Runtime ids of playable items whose generation rules can produce a design of the chain.
    virtual void FindItemsOrProgressionInGenerators(std::string_view itemDesignId,
                                                    std::vector<std::string>& foundItems) const = 0;
    // Every distinct design id of all models (playable or not), in registration order.
    virtual void GetAllUniqueDesignIds(std::vector<std::string>& result) const = 0;
    // The stage of the design in its chain (0 = lowest); -1 when it belongs to no chain.
    virtual int GetLevelByDesignId(std::string_view designId) const = 0;
    // Every registered model, in registration order.
    virtual const std::vector<ItemPtr>& Items() const = 0;

    // The runtime ids of the playable models of kind T (or a subclass), in registration order.
    template <typename T>
    std::vector<std::string> GetPlayableItemIdsByType() const {
        std::vector<std::string> ids;
        for (const auto& item : Items())
            if (item && item->Playable() && dynamic_cast<const T*>(item.get()) != nullptr) ids.push_back(item->RuntimeId());
        return ids;
    }
};

class ItemsModelsCollection final : public IItemsModelsCollection {
public:
    ItemsModelsCollection(Models::IItemsCollectionDataModel& items, const IFieldConfiguration& configs,
                          engine::SignalBus& signalBus)
        : items_(items), configs_(configs), signalBus_(signalBus) {}

    void AddMapItem(ItemPtr mapItem, const CellCoordinates& cellCoordinates) override;
    ItemPtr GetItemModel(std::string_view runtimeId) const override;
    void RemoveItemModel(std::string_view runtimeId) override;
    std::vector<ItemPtr> FindPlayableItemsWithDesignModelId(std::string_view designModelId) const override;
    void FindItemsOrProgression(std::string_view itemDesignId, std::vector<std::string>& foundItems,
                                bool includeLowerLevel, int maxNumber) const override;
    void FindItemsOrProgressionInGenerators(std::string_view itemDesignId,
                                            std::vector<std::string>& foundItems) const override;
    void GetAllUniqueDesignIds(std::vector<std::string>& result) const override;
    int GetLevelByDesignId(std::string_view designId) const override;
    const std::vector<ItemPtr>& Items() const override { return items_.Items(); }

    // The rules that say what a model generates now: an obstacle's current degrade state, for
    // every other model its state-0 rules (a building's or chest's own, a house's first stage).
    std::shared_ptr<const ConfigsData::ItemsGenerationRules> GetGenerationRules(const MapItems::BaseMapItemModel& model) const;

private:
    // The chain's design ids; a design in no chain is a chain of its own.
    void ChainIds(std::string_view designId) const;

    Models::IItemsCollectionDataModel& items_;
    const IFieldConfiguration& configs_;
    engine::SignalBus& signalBus_;
    mutable std::vector<std::string> chainIds_;
};

}  // namespace Game::Map
