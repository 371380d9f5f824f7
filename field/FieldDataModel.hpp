#pragma once
// The field grid: (MaxX - MinX) x (MaxY - MinY) cells indexed [x index][y index], the maxima
// exclusive. Built at load from the saved occupied cells (Initialize); read and written only
// through the field services (FieldDataProvider, FieldDataWriter). Every access by indices is
// bounds-checked: a cell outside the grid is null.

#include "field/CellData.hpp"

#include <memory>
#include <vector>

namespace Game::Map {

using FieldCellsGrid = std::vector<std::vector<std::shared_ptr<CellData>>>;

class IFieldDataModel {
public:
    virtual ~IFieldDataModel() = default;
    virtual const FieldCellsGrid& FieldCells() const = 0;
};

class FieldDataModel final : public IFieldDataModel {
public:
    // The largest grid a saved field may ask for (a 1000 x 1000 map).
    static constexpr long long kMaxCells = 1000LL * 1000LL;

    FieldDataModel() = default;
    FieldDataModel(std::vector<std::shared_ptr<CellData>> activeCells, int minX, int minY, int maxX, int maxY);

    // Rebuilds the grid from a model made of the saved field: saved cells in (x, then y) order
    // are taken in one ordered pass, any others in a leftover pass; saved cells outside the
    // bounds are logged and skipped. Bounds whose minimum differs from the field start point, or
    // whose maximum lies below the minimum, are logged as errors (the latter gives an empty grid).
    void Initialize(const FieldDataModel& incomingDataModel);
    // Empties the saved cells and drops the grid.
    void Reset();

    const FieldCellsGrid& FieldCells() const override { return fieldCells_; }
    const std::vector<std::shared_ptr<CellData>>& ActiveCells() const { return activeCells_; }

    int MinX() const { return minX_; }
    int MinY() const { return minY_; }
    int MaxX() const { return maxX_; }
    int MaxY() const { return maxY_; }
    int Width() const { return static_cast<int>(fieldCells_.size()); }
    int Height() const { return fieldCells_.empty() ? 0 : static_cast<int>(fieldCells_.front().size()); }

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
    // Null outside the grid.
    CellData* GetCell(int x, int y) const { return Contains(x, y) ? fieldCells_[x][y].get() : nullptr; }
    std::shared_ptr<CellData> GetCellShared(int x, int y) const { return Contains(x, y) ? fieldCells_[x][y] : nullptr; }

private:
    std::vector<std::shared_ptr<CellData>> activeCells_;
    int minX_ = 0;
    int minY_ = 0;
    int maxX_ = 0;
    int maxY_ = 0;
    FieldCellsGrid fieldCells_;
};

}  // namespace Game::Map
