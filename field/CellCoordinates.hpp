#pragma once
// A field cell by both of its names: the grid coordinates of the map's scene grid and design data
// (x, y, z; z is 0 for every cell the game creates) and the 0-based array indices of the field
// array. The two halves are kept consistent through the field start point
// (Helpers::GridCoordinatesConverter). A value type.

#include "engine/core/Vector.hpp"

#include <cstddef>
#include <functional>
#include <string>

namespace Game::Map {

struct CellCoordinates {
    engine::Vector3Int GridCoordinates;
    engine::Vector2Int ArrayIndices;

    CellCoordinates() = default;
    CellCoordinates(const CellCoordinates&) = default;
    CellCoordinates& operator=(const CellCoordinates&) = default;

    // Keeps z; the indices follow from x and y.
    static CellCoordinates FromGridCoordinates(const engine::Vector3Int& grid);
    // z = 0.
    static CellCoordinates FromGridCoordinates(int x, int y);
    // The grid coordinates follow, with z = 0.
    static CellCoordinates FromArrayIndices(int x, int y);
    static CellCoordinates FromArrayIndices(const engine::Vector2Int& indices);

    // True when grid x, y, z and both array indices are equal.
    bool Equals(const CellCoordinates& other) const;
    friend bool operator==(const CellCoordinates& a, const CellCoordinates& b) { return a.Equals(b); }

    // The right side's x and y move the array indices (a z is ignored); the grid coordinates
    // follow from the new indices with z = 0.
    CellCoordinates operator+(const CellCoordinates& other) const;
    CellCoordinates operator+(const engine::Vector2Int& offset) const;
    CellCoordinates operator+(const engine::Vector3Int& offset) const;
    CellCoordinates operator-(const CellCoordinates& other) const;
    CellCoordinates operator-(const engine::Vector2Int& offset) const;
    CellCoordinates operator-(const engine::Vector3Int& offset) const;

    // "array coordinates: (2, 3), grid coordinates: (7, 8, 0)"
    std::string ToString() const;

    std::size_t Hash() const;

private:
    CellCoordinates(const engine::Vector3Int& grid, const engine::Vector2Int& indices)
        : GridCoordinates(grid), ArrayIndices(indices) {}
};

}  // namespace Game::Map

template <>
struct std::hash<Game::Map::CellCoordinates> {
    std::size_t operator()(const Game::Map::CellCoordinates& cell) const noexcept { return cell.Hash(); }
};
