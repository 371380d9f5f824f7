#pragma once
// The headless driver's shop: the script commands `buy PACK` (a purchase through the store
// service, as a pack's buy button starts it; a bought market pack's items go onto the interface
// drone, which flies out as a field drone) and `market-reset free|paid`, and the state dump's
// "store" section (every store list with its packs' live values, the market's reset time and
// price, whether a purchase runs, and the last purchase's outcome).

#include "app/headless/Script.hpp"
#include "engine/di/Container.hpp"

#include <nlohmann/json.hpp>

namespace engine {
class SceneManager;
}

namespace App::Headless {

void AddShopEffects(ScriptRunner::Effects& effects, engine::di::Container& project, engine::SceneManager& scenes);

// Null before the store service exists.
nlohmann::ordered_json DumpStore(engine::di::Container& project);

}  // namespace App::Headless
