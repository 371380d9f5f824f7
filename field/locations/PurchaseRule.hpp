#pragma once
// When a location may be bought: the player's level reaches its unlock level and the item it asks
// for, if any, has been discovered. The location service and the overlay's design-data fallback
// both ask here.

#include "data/config/MapConfigs.hpp"

#include <functional>
#include <string>

namespace Game::Map::Locations {

// `discovered` null: nothing counts as discovered.
inline bool OpenForPurchase(const ConfigsData::LocationData& data, int level,
                            const std::function<bool(const std::string&)>& discovered) {
    return level >= data.UnlockLevel &&
           (data.RequiredObjectToUnlock.empty() || (discovered && discovered(data.RequiredObjectToUnlock)));
}

}  // namespace Game::Map::Locations
