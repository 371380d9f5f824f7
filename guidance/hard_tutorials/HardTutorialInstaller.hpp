#pragma once
// The hard tutorials in the map scene: the overlay with the foreshadow, the pointer hand and the
// popups; the tutorials and their steps; the service (created with the scene); the driver's
// tutorial commands and the tutorial's section of the state dump.

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

namespace engine {
class SceneBuildContext;
namespace di {
class Container;
}
}  // namespace engine

namespace Tutorial::HardTutorial {

void InstallHardTutorials(engine::SceneBuildContext& scene);

// The running tutorial, its step, the completed tutorials, the hint popup, the pointer hand (in
// grid cells and screen points) and the highlighted areas; null without the service.
nlohmann::ordered_json DumpHardTutorials(engine::di::Container& mapContainer);
// Presses the shown continue button; false when none is shown.
bool PressTutorialContinue(engine::di::Container& mapContainer);
// The pointer hand's cells {x1, y1, x2, y2} (a tap repeats its cell); none without a hand.
std::optional<std::array<int, 4>> TutorialHandCells(engine::di::Container& mapContainer);

}  // namespace Tutorial::HardTutorial
