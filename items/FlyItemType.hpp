#pragma once
// The kind of thing that flies to the HUD: picks the icon, the HUD counter and the collecting-sign
// icon.

#include <cstdint>

namespace Game::FlyItems {

enum class FlyItemType : std::int32_t {
    None = 0,
    Energy = 1,
    SoftCurrency = 2,
    HardCurrency = 3,
    LocationCurrency = 4,
    XP = 5,
};

}  // namespace Game::FlyItems
