#pragma once
// Binds the soft tutorials in the map scene: the controller (non-lazy, it starts when the saved
// items have their views), the services its handlers use and the arrows' book. Also what the
// headless driver reads of them (the "softTutorials" dump section) and does with them (follows
// the running step of a tutorial as a finger would).

#include "engine/core/Vector.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace engine {
struct SceneBuildContext;
namespace di {
class Container;
}
}  // namespace engine

namespace Tutorial::SoftTutorial {

void InstallSoftTutorials(engine::SceneBuildContext& scene);

// Active tutorials with their step and arrows, completed ones, and those still locked; null
// without the controller.
nlohmann::ordered_json DumpSoftTutorials(engine::di::Container& map);

// What following the running step of a tutorial takes: a button clicked already (the game did
// it, as a tap on it does), a map cell to tap, or a world point on the map to tap.
struct SoftTutorialFollow {
    bool Clicked = false;
    std::optional<engine::Vector2Int> Cell;
    std::optional<engine::Vector2> World;
};
// None when the tutorial is not active or its step points at nothing yet.
std::optional<SoftTutorialFollow> FollowSoftTutorial(engine::di::Container& map, const std::string& tutorialId);

}  // namespace Tutorial::SoftTutorial
