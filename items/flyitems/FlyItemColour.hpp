#pragma once
// The colour each kind of flying reward is tinted with, where its icon is drawn as a plain
// panel: the flying icons and the collecting signs.

#include "engine/view/Color.hpp"
#include "items/FlyItemType.hpp"

namespace Game::FlyItems {

inline engine::Color FlyItemColour(FlyItemType type) {
    switch (type) {
        case FlyItemType::Energy: return {0.20f, 0.62f, 0.30f, 1.0f};
        case FlyItemType::SoftCurrency: return {0.93f, 0.74f, 0.16f, 1.0f};
        case FlyItemType::HardCurrency: return {0.62f, 0.28f, 0.80f, 1.0f};
        case FlyItemType::LocationCurrency: return {0.85f, 0.45f, 0.20f, 1.0f};
        case FlyItemType::XP: return {0.22f, 0.50f, 0.90f, 1.0f};
        case FlyItemType::None: break;
    }
    return engine::Color::White();
}

}  // namespace Game::FlyItems
