#pragma once
// Conversion between a field cell's grid coordinates and its array indices, over the process-wide
// field start point (the grid cell of array index (0, 0)) that CellCoordinates and the map view
// use: (0, 0) until the configuration loading sets it to the map's minimum corner. Main thread
// only.

#include "engine/core/Vector.hpp"

namespace Helpers {

class GridCoordinatesConverter {
public:
    static void SetFieldSize(engine::Vector2Int startPoint);
    static engine::Vector2Int FieldStartPoint();

    // (x - start x, y - start y); z is ignored.
    static engine::Vector2Int GridCoordsToArrayIndices(const engine::Vector3Int& gridCoords);
    // (xIndex + start x, yIndex + start y, 0).
    static engine::Vector3Int ArrayIndicesToGridCoords(int xIndex, int yIndex);
};

}  // namespace Helpers
