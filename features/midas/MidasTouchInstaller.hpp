#pragma once
// The Midas Touch mode's bindings in the map scene: the mode handler, the sale service with its
// backend client, and the map views (bubbles and hints, one of the map's hover pickers).

namespace engine {
struct SceneBuildContext;
}

namespace Installers {
void InstallMidasTouch(engine::SceneBuildContext& mapScene);
}
