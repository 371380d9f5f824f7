/*
 * Turns a saved list of occupied cells into a dense grid in which a cell's index is its coordinate
 * minus the field minimum. The constructor only stores bounds and cells, so such a model serves as
 * input to Initialize, which copies them and builds the grid. After a successful build each slot
 * holds a cell, either a saved one or a blank one; after refused bounds the grid has no slots.
 * Width, Height and the bounds checks follow the grid itself, not the stored bounds.
 */
#include "field/FieldDataModel.hpp"

#include "app/helpers/GridCoordinatesConverter.hpp"
#include "engine/core/Log.hpp"

namespace Game::Map {

FieldDataModel::FieldDataModel(std::vector<std::shared_ptr<CellData>> activeCells, int minX, int minY, int maxX,
                               int maxY)
    : activeCells_(std::move(activeCells)), minX_(minX), minY_(minY), maxX_(maxX), maxY_(maxY) {}

void FieldDataModel::Initialize(const FieldDataModel& incoming) {
    minX_ = incoming.minX_;
    minY_ = incoming.minY_;
    maxX_ = incoming.maxX_;
    maxY_ = incoming.maxY_;
    activeCells_ = incoming.activeCells_;
    // Cleared before the checks, so an early return cannot leave the previous field's cells behind
    // the new bounds.
    fieldCells_.clear();

    const engine::Vector2Int start = Helpers::GridCoordinatesConverter::FieldStartPoint();
    // A different start is only logged: indices are taken from minX_ and minY_, so the build still
    // works.
    if (minX_ != start.x || minY_ != start.y)
        engine::log::Error("FieldDataModel: saved field starts at ({}, {}) but the field start point is ({}, {})",
                           minX_, minY_, start.x, start.y);
    if (maxX_ < minX_ || maxY_ < minY_) {
        engine::log::Error("FieldDataModel: saved field bounds ({}, {}) - ({}, {}) are inverted; the grid is empty",
                           minX_, minY_, maxX_, maxY_);
        return;
    }

    // Saved bounds come from outside: a field larger than any map is refused before allocating.
    const long long wide = static_cast<long long>(maxX_) - minX_;
    const long long high = static_cast<long long>(maxY_) - minY_;
    // Each side is tested before the product, which keeps the multiplication within long long. The
    // differences were widened first because two int bounds can lie further apart than an int
    // holds.
    if (wide > kMaxCells || high > kMaxCells || wide * high > kMaxCells) {
        engine::log::Error("FieldDataModel: saved field bounds ({}, {}) - ({}, {}) exceed {} cells; the grid is empty",
                           minX_, minY_, maxX_, maxY_, kMaxCells);
        fieldCells_.clear();
        return;
    }
    const int width = static_cast<int>(wide);
    const int height = static_cast<int>(high);
    fieldCells_.assign(static_cast<std::size_t>(width), std::vector<std::shared_ptr<CellData>>(static_cast<std::size_t>(height)));

    // Ordered pass: the saved list in (x, then y) order is taken cell by cell.
    const auto& saved = incoming.activeCells_;
    std::size_t cursor = 0;
    while (cursor < saved.size() && !saved[cursor]) ++cursor;
    for (int x = minX_; x < maxX_; ++x) {
        for (int y = minY_; y < maxY_; ++y) {
            auto& slot = fieldCells_[static_cast<std::size_t>(x - minX_)][static_cast<std::size_t>(y - minY_)];
            // The cursor moves only on a match. With (0,1) saved before (0,0), the walk puts a
            // blank at (0,0), takes (0,1), and then waits on (0,0) to the end, leaving it to the
            // leftover pass. A cell taken here is the same object that activeCells_ holds.
            if (cursor < saved.size() && saved[cursor]->GridCoordinates.X == x && saved[cursor]->GridCoordinates.Y == y) {
                slot = saved[cursor];
                ++cursor;
                while (cursor < saved.size() && !saved[cursor]) ++cursor;
            } else {
                slot = std::make_shared<CellData>(std::string(), ConfigsData::FieldCellCoordinates(x, y));
            }
        }
    }

    // Leftover pass: saved cells the ordered pass did not reach, each at its own place.
    for (; cursor < saved.size(); ++cursor) {
        const auto& cell = saved[cursor];
        if (!cell) continue;
        const int x = cell->GridCoordinates.X - minX_;
        const int y = cell->GridCoordinates.Y - minY_;
        if (!Contains(x, y)) {
            engine::log::Error("FieldDataModel: saved cell ({}, {}) with item {} lies outside the field; skipped",
                               cell->GridCoordinates.X, cell->GridCoordinates.Y, cell->RuntimeId);
            continue;
        }
        auto& slot = fieldCells_[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
        // A blank slot or one with the same id may be replaced. An occupied slot keeps its first
        // item, even against a saved cell with an empty id.
        if (slot && !slot->RuntimeId.empty() && slot->RuntimeId != cell->RuntimeId) {
            engine::log::Error("FieldDataModel: saved cell ({}, {}) holds {} and also {}; the second is skipped",
                               cell->GridCoordinates.X, cell->GridCoordinates.Y, slot->RuntimeId, cell->RuntimeId);
            continue;
        }
        slot = std::make_shared<CellData>(cell->RuntimeId, cell->GridCoordinates);
    }
}

// The bounds keep their values, but with no grid Contains is false for every index.
void FieldDataModel::Reset() {
    activeCells_.clear();
    fieldCells_.clear();
}

}  // namespace Game::Map
