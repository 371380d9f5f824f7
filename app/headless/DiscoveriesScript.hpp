#pragma once
// The headless driver's discoveries book: the `discovery` script command and the state dump's
// "discoveries" section.

#include "app/headless/Script.hpp"
#include "engine/di/Container.hpp"

#include <nlohmann/json.hpp>

namespace engine {
class SceneManager;
}

namespace App::Headless {

// `discovery claim ID` taps the tile of that design in the open window (showing its category
// first); `discovery tab TYPE` shows a category (building, chest, character, obstacle, quest,
// collectable). Both fail while the window is not open.
void AddDiscoveriesEffects(ScriptRunner::Effects& effects);

// Every design of every chain: unlocked (recorded), collected, claimable (recorded, reward
// waiting); the client's queued batches; and the open window's category, scroll, tab badges and
// tile states. Null before the profile exists.
nlohmann::ordered_json DumpDiscoveries(engine::di::Container& project, engine::SceneManager& scenes);

}  // namespace App::Headless
