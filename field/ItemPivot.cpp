/*
 * Finds an item's pivot by stepping over neighbouring cells that share its runtime id; a null cell
 * ends the walk like a foreign one.
 */
#include "field/ItemPivot.hpp"

#include "field/FieldDataModel.hpp"

namespace Game::Map {

engine::Vector2Int ItemPivot(const FieldDataModel& grid, engine::Vector2Int cell, const std::string& id) {
    auto holds = [&](int x, int y) {
        const CellData* other = grid.GetCell(x, y);
        return other != nullptr && other->RuntimeId == id;
    };
    int x = cell.x;
    while (holds(x - 1, cell.y)) --x;
    int y = cell.y;
    while (holds(cell.x, y - 1)) --y;
    return {x, y};
}

}  // namespace Game::Map
