#pragma once
// The process-wide field start point: the grid cell that has array indices (0, 0). It is (0, 0)
// until the configuration loading sets it to the map record's (MinX, MinY), before any field is
// built. Main thread only.

#include "engine/core/Vector.hpp"

namespace Game::Map {

class GridCoordinatesConverter {
public:
    static void SetStartPoint(int x, int y);
    static engine::Vector2Int StartPoint();

    // (grid x - start x, grid y - start y)
    static engine::Vector2Int GridCoordsToArrayIndices(const engine::Vector3Int& grid);
    // (x + start x, y + start y, 0)
    static engine::Vector3Int ArrayIndicesToGridCoords(int x, int y);
};

}  // namespace Game::Map
