/*
 * Shifts cells by one shared offset, so the two conversions undo each other in x and y only while
 * the start point stays unchanged.
 */
#include "field/GridCoordinatesConverter.hpp"

namespace Game::Map {

namespace {
engine::Vector2Int startPoint{0, 0};
}

void GridCoordinatesConverter::SetStartPoint(int x, int y) { startPoint = {x, y}; }

engine::Vector2Int GridCoordinatesConverter::StartPoint() { return startPoint; }

// With start (-3, 2), grid (0, 5) gives indices (3, 3).
engine::Vector2Int GridCoordinatesConverter::GridCoordsToArrayIndices(const engine::Vector3Int& grid) {
    return {grid.x - startPoint.x, grid.y - startPoint.y};
}

engine::Vector3Int GridCoordinatesConverter::ArrayIndicesToGridCoords(int x, int y) {
    return {x + startPoint.x, y + startPoint.y, 0};
}

}  // namespace Game::Map
