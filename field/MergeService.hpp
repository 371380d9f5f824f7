#pragma once
// The merge: how many results and leftovers a group yields (three alike give one result, five
// give two), where each goes (nearest to the drop cell first), the free-space test and the
// signal that announces it. The merge only decides and announces: the field service destroys
// the merged items and creates the results later. The mirror booster joins the group of the item
// it is dropped on.

#include "engine/core/Vector.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MergeCalculationService.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class SignalBus;
}

namespace Game::Map::Merge {

class IMergeService {
public:
    virtual ~IMergeService() = default;
    // Merges the group that the dropped item forms at dropCoordinates (array indices of its new
    // pivot). Called after the field's own merge test passed.
    virtual void Merge(MapItems::BaseMapItemModel& itemModel, engine::Vector2Int dropCoordinates) = 0;
};

class MergeService final : public IMergeService {
public:
    static constexpr int AmountForNormalMerge = 3;
    static constexpr int AmountForExtraMerge = 5;
    static constexpr int NumOfCreatedItemsForExtraMerge = 2;

    MergeService(IMergeCalculationService& calculation, const IFieldDataProvider& field, const IItemsModelsCollection& items,
                 const IFieldConfiguration& configs, engine::SignalBus& signalBus)
        : calculation_(calculation), field_(field), items_(items), configs_(configs), signalBus_(signalBus) {}

    void Merge(MapItems::BaseMapItemModel& itemModel, engine::Vector2Int dropCoordinates) override;

    // (results, leftovers) of a group of n alike items.
    static std::pair<int, int> CountMergeResults(int n);
    // The results (each the record's MergeResultId) followed by the leftovers (its own ID).
    static std::vector<std::string> GetMergeResultIds(int n, const ConfigsData::BaseFieldObjectData& record);
    // Gives each id, in order, the remaining position nearest to start (squared distance; ties
    // keep the group's order).
    static std::vector<std::pair<engine::Vector2Int, std::string>> GetCreatedItemsPositions(
        engine::Vector2Int start, const std::vector<std::string>& ids, std::vector<engine::Vector2Int> positions);

private:
    using CreateList = std::vector<std::pair<CellCoordinates, std::string>>;
    CreateList MergeLocal(const std::string& designId, const std::string& runtimeId, engine::Vector2Int drop);
    void Discard(MapItems::BaseMapItemModel& item);

    IMergeCalculationService& calculation_;
    const IFieldDataProvider& field_;
    const IItemsModelsCollection& items_;
    const IFieldConfiguration& configs_;
    engine::SignalBus& signalBus_;

    int mergeRewardXpAmount_ = 0;
    int mergedItemsCount_ = 0;
    std::shared_ptr<const ConfigsData::BaseFieldObjectData> mergedItemObjectData_;
    std::shared_ptr<const ConfigsData::BaseFieldObjectData> itemToCreateObjectData_;
    std::vector<engine::Vector2Int> group_;
};

}  // namespace Game::Map::Merge
