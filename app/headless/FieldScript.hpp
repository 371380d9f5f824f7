#pragma once
// The headless driver's field: the script commands that act on the field without its views
// (spawn, drop, buy-location) and the state dump's "field" section.

#include "app/headless/Script.hpp"
#include "engine/di/Container.hpp"

#include <nlohmann/json.hpp>

namespace engine {
class SceneManager;
}

namespace App::Headless {

// Wires spawn, drop and buy-location to the running game; each fails while the map scene's field
// is not there.
void AddFieldEffects(ScriptRunner::Effects& effects, engine::di::Container& project, engine::SceneManager& scenes);

// Wires the tutorial commands (continue, follow) to the map scene's hard tutorials.
void AddTutorialEffects(ScriptRunner::Effects& effects, engine::SceneManager& scenes);

// Every item (design id, runtime id, kind, state, cells in grid coordinates), the locked cells,
// the free-cell count and the drones with their items; null before the field exists.
nlohmann::ordered_json DumpField(engine::di::Container& project, engine::SceneManager& scenes);

}  // namespace App::Headless
