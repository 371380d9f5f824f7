#pragma once
// Where field cells lie in the world. The scene grid lays cells out as squares of `CellSize`
// world units from `Origin`: a cell's grid coordinates (x, y) cover the world rectangle
// [Origin + (x, y) * size, Origin + (x + 1, y + 1) * size). Pure math, shared by the views, the
// camera, the input and the headless driver.

#include "engine/core/Vector.hpp"
#include "field/CellCoordinates.hpp"

#include <cmath>

namespace Game::Map {

class IGridCoordinatesConverter {
public:
    virtual ~IGridCoordinatesConverter() = default;
    // The world position of the centre of the grid cell (z 0).
    virtual engine::Vector3 CellToWorldPosition(const engine::Vector3Int& cell) const = 0;
    // The grid cell that contains the world position (z 0).
    virtual engine::Vector3Int WorldToCellPosition(const engine::Vector3& world) const = 0;
    // CellCoordinates of WorldToCellPosition; the array indices follow from the field start point.
    virtual CellCoordinates WorldToCellCoordinates(const engine::Vector3& world) const = 0;
};

struct SceneGrid {
    float CellSize = 1.0f;
    engine::Vector2 Origin{};

    engine::Vector3 CellToWorld(const engine::Vector3Int& cell) const {
        return {Origin.x + (static_cast<float>(cell.x) + 0.5f) * CellSize,
                Origin.y + (static_cast<float>(cell.y) + 0.5f) * CellSize, 0.0f};
    }
    engine::Vector3Int WorldToCell(const engine::Vector3& world) const {
        return {static_cast<int>(std::floor((world.x - Origin.x) / CellSize)),
                static_cast<int>(std::floor((world.y - Origin.y) / CellSize)), 0};
    }
};

class GridCoordinatesConverterImpl : public IGridCoordinatesConverter {
public:
    explicit GridCoordinatesConverterImpl(SceneGrid grid = {}) : grid_(grid) {}
    engine::Vector3 CellToWorldPosition(const engine::Vector3Int& cell) const override { return grid_.CellToWorld(cell); }
    engine::Vector3Int WorldToCellPosition(const engine::Vector3& world) const override { return grid_.WorldToCell(world); }
    CellCoordinates WorldToCellCoordinates(const engine::Vector3& world) const override {
        return CellCoordinates::FromGridCoordinates(grid_.WorldToCell(world));
    }
    const SceneGrid& Grid() const { return grid_; }

private:
    SceneGrid grid_;
};

}  // namespace Game::Map
