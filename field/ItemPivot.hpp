#pragma once
// The pivot of an item on the grid: the lower-left cell of its footprint, the one its position
// names. Every place that starts from some cell of a multi-cell item walks to it here.

#include "engine/core/Vector.hpp"

#include <string>

namespace Game::Map {

class FieldDataModel;

// Walks left, then down, from `cell` while the cells hold `id`; a cell whose neighbours hold
// something else is its own pivot.
engine::Vector2Int ItemPivot(const FieldDataModel& grid, engine::Vector2Int cell, const std::string& id);

}  // namespace Game::Map
