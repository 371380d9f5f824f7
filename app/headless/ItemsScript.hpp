#pragma once
// The headless driver's item production: the `item` script command (the on-item buttons and the
// timer-skip window's buttons) and the state dump's "workers" section.

#include "app/headless/Script.hpp"
#include "engine/di/Container.hpp"

#include <nlohmann/json.hpp>

namespace engine {
class SceneManager;
}

namespace App::Headless {

void AddItemEffects(ScriptRunner::Effects& effects, engine::di::Container& project, engine::SceneManager& scenes);

// The works (item, kind, worker, end time), the slots and free workers, the special workers, the
// extra worker's expiry and each map item's component state; null before the profile exists.
nlohmann::ordered_json DumpWorkers(engine::di::Container& project, engine::SceneManager& scenes);

}  // namespace App::Headless
