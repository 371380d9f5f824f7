#pragma once
// The map scene's views, input and camera, in this order: the items manager (its "MapItems"
// root in the scene), MapView (the grid converter), the item registry and selection, the player
// input reader, the map input, the camera presenter and the location overlay. The camera starts
// over the middle of the playable land. Needs from the project: engine::Camera2D,
// engine::InputRouter, engine::IBackend (screen size), the field's data provider and item models,
// the atlas provider; the item generator when bound (chests).

#include "engine/scene/SceneManager.hpp"

namespace Installers {

void InstallMapViews(engine::SceneBuildContext& scene);

}  // namespace Installers
