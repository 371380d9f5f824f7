#pragma once
// The group search of a merge: the four-connected items of one design reachable from a start
// cell, depth first in a fixed order (the start cell's item, then walking to smaller x, larger x,
// smaller y, larger y, each cell taken branching the other way at once), leaving out one item
// until the end, where its own pivot is appended. A multi-cell item counts once (its pivot).
// The cost of a search follows the group it finds, not the size of the field.

#include "engine/core/Vector.hpp"
#include "field/FieldDataModel.hpp"
#include "field/FieldSearchHelper.hpp"
#include "field/ItemsModelsCollection.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Workers {
class IWorkerDataProvider;
}

namespace Game::Map::Merge {

class IMergeCalculationService {
public:
    virtual ~IMergeCalculationService() = default;
    // Pivots (array indices) of the group of itemDesignId around startPosition, itemRuntimeId's
    // own pivot last. The list belongs to the service and is replaced by the next search.
    virtual const std::vector<engine::Vector2Int>& GetMergeableItemsCoordinates(engine::Vector2Int startPosition,
                                                                               std::string_view itemDesignId,
                                                                               std::string_view itemRuntimeId) = 0;
};

class MergeCalculationService final : public IMergeCalculationService {
public:
    MergeCalculationService(const FieldDataModel& field, const IFieldSearchHelper& search,
                            const IItemsModelsCollection& items, const Workers::IWorkerDataProvider& workers)
        : field_(field), search_(search), items_(items), workers_(workers) {}

    const std::vector<engine::Vector2Int>& GetMergeableItemsCoordinates(engine::Vector2Int startPosition,
                                                                       std::string_view itemDesignId,
                                                                       std::string_view itemRuntimeId) override;

private:
    bool IsMergeTarget(int x, int y) const;
    void AddPosition(int x, int y);
    bool Added(int x, int y) const { return added_[Index(x, y)] == stamp_; }
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(fieldSize_.y) + static_cast<std::size_t>(y);
    }
    void CheckVertical(int x, int y);
    void CheckHorizontal(int x, int y);
    void GoUp(int x, int y);
    void GoDown(int x, int y);
    void GoLeft(int x, int y);
    void GoRight(int x, int y);

    const FieldDataModel& field_;
    const IFieldSearchHelper& search_;
    const IItemsModelsCollection& items_;
    const Workers::IWorkerDataProvider& workers_;

    engine::Vector2Int fieldSize_{0, 0};
    std::vector<engine::Vector2Int> positions_;
    // The cells of items already taken: a cell is taken when its stamp is this search's. Made
    // once per field size, so a search never clears the whole grid.
    std::vector<std::uint32_t> added_;
    std::uint32_t stamp_ = 0;
    std::string startItemDesignId_;
    std::string startItemRuntimeId_;
};

}  // namespace Game::Map::Merge
