#pragma once
// The hints of the map scene: the three presenters (top, centre, bottom) on their own screen
// canvas above the windows, the hints service and the signal converter; the merge-bonus badge
// over the field; and the hints' section of the driver's state dump.

#include <nlohmann/json.hpp>

namespace engine {
class SceneBuildContext;
namespace di {
class Container;
}
}  // namespace engine

namespace Guidance::Hints {

void InstallHints(engine::SceneBuildContext& scene);

// {"shown": [{"text", "type", "icons"}...] (oldest first, the last 64), "shownCount": all shown,
//  "onScreen": [{"text", "type"}...] (the views playing now, oldest first),
//  "mergeFiveHints": [design ids], "mergeBonus": {"shownCount": n, "active": [[x, y]...]}};
// null without the service.
nlohmann::ordered_json DumpHints(engine::di::Container& mapContainer);

}  // namespace Guidance::Hints
