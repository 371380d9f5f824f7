#pragma once
// One cell of the merge field: its grid coordinates, the map's properties (playable, location),
// the runtime id of the item standing on it (empty when free) and its lock. A reference object:
// the grid, the location lists and the loading code share the same instance.

#include "data/config/MapConfigs.hpp"
#include "field/CellCoordinates.hpp"

#include <string>

namespace Game::Map {

class CellData {
public:
    CellData() = default;
    CellData(std::string runtimeId, ConfigsData::FieldCellCoordinates gridCoordinates)
        : GridCoordinates(gridCoordinates), RuntimeId(std::move(runtimeId)) {}

    ConfigsData::FieldCellCoordinates GridCoordinates;
    bool Playable = false;
    std::string LocationId;
    // Empty while no item stands on the cell.
    std::string RuntimeId;
    bool Locked = false;

    bool CellPlayable() const { return Playable && !Locked; }
    bool HasItem() const { return !RuntimeId.empty(); }
    Game::Map::CellCoordinates CellCoordinates() const {
        return Game::Map::CellCoordinates::FromGridCoordinates(GridCoordinates.X, GridCoordinates.Y);
    }

    void SetCellProperties(const ConfigsData::CellInfo& info) {
        Playable = info.Playable;
        LocationId = info.LocationId;
    }
    void SetItemIds(std::string runtimeId) { RuntimeId = std::move(runtimeId); }
};

}  // namespace Game::Map
