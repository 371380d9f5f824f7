#pragma once
// The classification of map item design ids, also the categories of the discoveries book.
// Progression and Default are never produced by the classification.

#include <cstdint>

namespace Models::Locations {

enum class ItemType : std::int32_t {
    Building = 0,
    Chest = 1,
    Character = 2,
    Obstacle = 3,
    Quest = 4,
    Collectable = 5,
    Progression = 6,
    Default = 7,
};

}  // namespace Models::Locations
