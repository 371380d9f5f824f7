#pragma once
// The headless driver's finger on the guidance: `tap-arrow` touches what the pointer arrow (or the
// hard tutorial's tapping hand) points at now, at its screen point, as a finger would.

#include "app/headless/Script.hpp"

namespace engine {
class InputRouter;
class SceneManager;
}  // namespace engine

namespace App::Headless {

// Finds the screen point of the newest shown arrow's target (a HUD or window element, a map item
// or a button on the map), or of the hand's cell while it shows a tap, and checks with the input
// path that a touch there lands on that target. Needs `effects.worldToScreen`.
void AddGuidanceEffects(ScriptRunner::Effects& effects, engine::SceneManager& scenes, const engine::InputRouter& router);

}  // namespace App::Headless
