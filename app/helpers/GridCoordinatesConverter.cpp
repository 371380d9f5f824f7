#include "app/helpers/GridCoordinatesConverter.hpp"

#include "field/GridCoordinatesConverter.hpp"

namespace Helpers {

void GridCoordinatesConverter::SetFieldSize(engine::Vector2Int startPoint) {
    Game::Map::GridCoordinatesConverter::SetStartPoint(startPoint.x, startPoint.y);
}

engine::Vector2Int GridCoordinatesConverter::FieldStartPoint() { return Game::Map::GridCoordinatesConverter::StartPoint(); }

engine::Vector2Int GridCoordinatesConverter::GridCoordsToArrayIndices(const engine::Vector3Int& gridCoords) {
    return Game::Map::GridCoordinatesConverter::GridCoordsToArrayIndices(gridCoords);
}

engine::Vector3Int GridCoordinatesConverter::ArrayIndicesToGridCoords(int xIndex, int yIndex) {
    return Game::Map::GridCoordinatesConverter::ArrayIndicesToGridCoords(xIndex, yIndex);
}

}  // namespace Helpers
