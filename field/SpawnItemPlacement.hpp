#pragma once
// Where a request to put items on the field comes from. The field ignores it; it travels with the
// spawn and drone signals, and analytics writes its value name as text.

#include <cstdint>
#include <string_view>

namespace Game::Map {

enum class SpawnItemPlacement : std::int32_t {
    Cheats = 0,
    Tutorial = 1,
    EasterEgg = 2,
    ExtraWorker = 3,
    Field = 4,
    Reward = 5,
    Chest = 6,
    Drone = 7,
    Fireflies = 8,
    AdFireflies = 9,
    Shop = 10,
};

// The value's name ("Reward"); the empty string for a value outside the list.
constexpr std::string_view ToString(SpawnItemPlacement placement) {
    switch (placement) {
        case SpawnItemPlacement::Cheats: return "Cheats";
        case SpawnItemPlacement::Tutorial: return "Tutorial";
        case SpawnItemPlacement::EasterEgg: return "EasterEgg";
        case SpawnItemPlacement::ExtraWorker: return "ExtraWorker";
        case SpawnItemPlacement::Field: return "Field";
        case SpawnItemPlacement::Reward: return "Reward";
        case SpawnItemPlacement::Chest: return "Chest";
        case SpawnItemPlacement::Drone: return "Drone";
        case SpawnItemPlacement::Fireflies: return "Fireflies";
        case SpawnItemPlacement::AdFireflies: return "AdFireflies";
        case SpawnItemPlacement::Shop: return "Shop";
    }
    return {};
}

}  // namespace Game::Map
