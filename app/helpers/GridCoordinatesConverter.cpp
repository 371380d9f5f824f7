/*
 * Shifts x and y by one shared offset, so the two conversions undo each other only while that
 * offset stays the same: with start (-3, 2), cell (-1, 5) is index (2, 3) and back.
 */
#include "app/helpers/GridCoordinatesConverter.hpp"

namespace Helpers {

namespace {
engine::Vector2Int startPoint{0, 0};
}

void GridCoordinatesConverter::SetFieldSize(engine::Vector2Int point) { startPoint = point; }

engine::Vector2Int GridCoordinatesConverter::FieldStartPoint() { return startPoint; }

engine::Vector2Int GridCoordinatesConverter::GridCoordsToArrayIndices(const engine::Vector3Int& gridCoords) {
    return {gridCoords.x - startPoint.x, gridCoords.y - startPoint.y};
}

engine::Vector3Int GridCoordinatesConverter::ArrayIndicesToGridCoords(int xIndex, int yIndex) {
    return {xIndex + startPoint.x, yIndex + startPoint.y, 0};
}

}  // namespace Helpers
