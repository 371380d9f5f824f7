#pragma once
// Short visual effects: the kind of an effect (its key in the effect configuration and, by name,
// in the effect pool) and where it is placed.

#include <cstdint>
#include <string_view>

namespace Game::Vfx {

enum class VfxType : std::int32_t {
    None = 0,
    UiEnergy = 1,
    UiSoftCurrency = 2,
    UiLocationCurrency = 3,
    UiHardCurrency = 4,
    EnergyMerge = 5,
    SoftMerge = 6,
    LocationMerge = 7,
    HardMerge = 8,
    DefaultMerge = 9,
    ItemGeneration = 10,
    ItemTrail = 11,
    Explosion = 12,
};

enum class VfxCategory : std::int32_t {
    UI = 0,    // under a UI parent at an anchored position
    Game = 1,  // in the world, first child of its parent, at a local position
};

// The value's name ("DefaultMerge"), which is the effect's pool id; empty for an unknown value.
constexpr std::string_view ToString(VfxType type) {
    switch (type) {
        case VfxType::None: return "None";
        case VfxType::UiEnergy: return "UiEnergy";
        case VfxType::UiSoftCurrency: return "UiSoftCurrency";
        case VfxType::UiLocationCurrency: return "UiLocationCurrency";
        case VfxType::UiHardCurrency: return "UiHardCurrency";
        case VfxType::EnergyMerge: return "EnergyMerge";
        case VfxType::SoftMerge: return "SoftMerge";
        case VfxType::LocationMerge: return "LocationMerge";
        case VfxType::HardMerge: return "HardMerge";
        case VfxType::DefaultMerge: return "DefaultMerge";
        case VfxType::ItemGeneration: return "ItemGeneration";
        case VfxType::ItemTrail: return "ItemTrail";
        case VfxType::Explosion: return "Explosion";
    }
    return {};
}

}  // namespace Game::Vfx
