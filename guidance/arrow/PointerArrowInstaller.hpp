#pragma once
// The pointer arrows of the map scene: the arrow template, the controller (bound under
// IPointerArrowController, disposed with the scene; it also answers the three highlight
// signals) and the arrows' section of the driver's state dump.

#include <nlohmann/json.hpp>

namespace engine {
class SceneBuildContext;
namespace di {
class Container;
}
}  // namespace engine

namespace Guidance::PointerArrow {

void InstallPointerArrows(engine::SceneBuildContext& scene);

// Every arrow alive in the map scene, oldest first:
//   {"kind": "mapItem" | "scene" | "mapUI" | "ui", "target": the target object's name,
//    "item": runtime id (map items only), "side": "Top" | "Bottom" | "Left" | "Right",
//    "duration": seconds (-1: until hidden), "visible": bool, "screen": [x, y] (the arrow's tip
//    in screen pixels, origin bottom-left), "savedAs": the id it was saved under (when saved)}
// An empty array without arrows; null without the controller.
nlohmann::ordered_json DumpPointerArrows(engine::di::Container& mapContainer);

}  // namespace Guidance::PointerArrow
