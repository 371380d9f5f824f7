#pragma once
// The headless driver's special modes: the `midas`, `tap-firefly` and `firefly-reward` script
// commands, and the state dump's "midas" and "fireflies" sections.

#include "app/headless/Script.hpp"
#include "engine/di/Container.hpp"

#include <nlohmann/json.hpp>

namespace engine {
class SceneManager;
}

namespace App::Headless {

void AddSpecialModesEffects(ScriptRunner::Effects& effects, engine::SceneManager& scenes);

// "midas": the mode, the marked items, the hints, the bubbles and the last sale; null without a map.
nlohmann::ordered_json DumpMidas(engine::SceneManager& scenes);
// "fireflies": the counters, the next group, the ad rewards and every live firefly with its world
// position and grid cell; null without a map.
nlohmann::ordered_json DumpFireflies(engine::di::Container& project, engine::SceneManager& scenes);

}  // namespace App::Headless
