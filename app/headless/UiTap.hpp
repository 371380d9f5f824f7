#pragma once
// Where a finger would touch an element of the view trees: the driver's `tap-ui NAME` (and any
// command that touches what something points at) taps a screen point that the input router's
// own hit test gives to that element, so a shadow, a window or a panel drawn over it is seen, not
// tapped through.

#include "engine/core/Vector.hpp"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace engine {
class InputRouter;
class ViewObject;
class ViewTree;
}  // namespace engine

namespace App::Headless {

struct TapScene {
    const engine::InputRouter* router = nullptr;
    std::span<engine::ViewTree* const> trees;  // what the router searches, in draw order
    std::function<engine::Vector2(engine::Vector2 world)> worldToScreen;
    engine::Vector2 screenSize;
};

// "Root/Child/Leaf": the names from the root down, the way the errors name what a tap hit.
std::string ViewPath(const engine::ViewObject& object);

// A screen point inside `target` (its rect, or its hit area on the map) where the hit test lands
// on the target or on something inside it; the centre when it is free, else the first free point
// of a grid over it. Otherwise why not: off screen, no area, or what lies over it.
std::variant<engine::Vector2, std::string> TapPointOn(const TapScene& scene, const engine::ViewObject& target);

// The one active element named `name` (or whose path ends with "Parent/Name") that a finger can
// touch now, and the point to touch. Fails when none is there, none can be touched (naming what
// lies over it), or several can (naming them).
std::variant<engine::Vector2, std::string> FindUiTapPoint(const TapScene& scene, const std::string& name);

}  // namespace App::Headless
