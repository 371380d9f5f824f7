#pragma once
// The player's models as the headless state dump shows them: balances, energy, level, tutorials,
// locations, quests, discoveries, fireflies, offers, the field's occupied cells and items, and the
// server state that loading fetches (daily tasks, store) once those models exist.

#include "engine/di/Container.hpp"

#include <nlohmann/json.hpp>

namespace App::Headless {

// Empty when the project has no player models.
nlohmann::ordered_json DumpPlayer(engine::di::Container& project);

}  // namespace App::Headless
