/*
 * Builds and combines field cells so that the grid coordinates and the array indices of one cell
 * name the same place. The factories take one half and get the other from
 * GridCoordinatesConverter. The operators work on the array indices alone and end in
 * FromArrayIndices, which makes a new cell and leaves both operands as they were.
 */
#include "field/CellCoordinates.hpp"

#include "app/helpers/GridCoordinatesConverter.hpp"

#include <fmt/format.h>

namespace Game::Map {

CellCoordinates CellCoordinates::FromGridCoordinates(const engine::Vector3Int& grid) {
    return CellCoordinates(grid, Helpers::GridCoordinatesConverter::GridCoordsToArrayIndices(grid));
}

CellCoordinates CellCoordinates::FromGridCoordinates(int x, int y) {
    return FromGridCoordinates(engine::Vector3Int{x, y, 0});
}

CellCoordinates CellCoordinates::FromArrayIndices(int x, int y) {
    return CellCoordinates(Helpers::GridCoordinatesConverter::ArrayIndicesToGridCoords(x, y), engine::Vector2Int{x, y});
}

CellCoordinates CellCoordinates::FromArrayIndices(const engine::Vector2Int& indices) {
    return FromArrayIndices(indices.x, indices.y);
}

bool CellCoordinates::Equals(const CellCoordinates& other) const {
    return GridCoordinates == other.GridCoordinates && ArrayIndices == other.ArrayIndices;
}

CellCoordinates CellCoordinates::operator+(const CellCoordinates& other) const {
    // Indices (2, 3) plus (1, 1) give (3, 4); the grid half is converted anew from that sum, never
    // added.
    return *this + other.ArrayIndices;
}
CellCoordinates CellCoordinates::operator+(const engine::Vector2Int& offset) const {
    return FromArrayIndices(ArrayIndices.x + offset.x, ArrayIndices.y + offset.y);
}
CellCoordinates CellCoordinates::operator+(const engine::Vector3Int& offset) const {
    return *this + engine::Vector2Int{offset.x, offset.y};
}
CellCoordinates CellCoordinates::operator-(const CellCoordinates& other) const {
    return *this - other.ArrayIndices;
}
CellCoordinates CellCoordinates::operator-(const engine::Vector2Int& offset) const {
    // The result is not checked against the field here: indices (0, 3) minus (1, 0) give (-1, 3),
    // so callers must check the range before they index the field array.
    return FromArrayIndices(ArrayIndices.x - offset.x, ArrayIndices.y - offset.y);
}
CellCoordinates CellCoordinates::operator-(const engine::Vector3Int& offset) const {
    return *this - engine::Vector2Int{offset.x, offset.y};
}

std::string CellCoordinates::ToString() const {
    return fmt::format("array coordinates: ({}, {}), grid coordinates: ({}, {}, {})", ArrayIndices.x, ArrayIndices.y,
                       GridCoordinates.x, GridCoordinates.y, GridCoordinates.z);
}

std::size_t CellCoordinates::Hash() const {
    // Grid hash times 397, combined by exclusive or with the index hash.
    const auto mix = [](std::size_t seed, int value) {
        return seed ^ (std::hash<int>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
    };
    // Hash takes the same five numbers that Equals compares, so equal cells hash alike, as
    // unordered containers require. A field added to one must be added to the other.
    std::size_t grid = mix(mix(mix(0, GridCoordinates.x), GridCoordinates.y), GridCoordinates.z);
    std::size_t indices = mix(mix(0, ArrayIndices.x), ArrayIndices.y);
    return (grid * 397) ^ indices;
}

}  // namespace Game::Map
