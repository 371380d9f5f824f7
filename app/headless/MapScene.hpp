#pragma once
// The driver's way to the map scene: its container while the map scene is loaded.

#include "engine/di/Container.hpp"

namespace engine {
class SceneManager;
}

namespace App::Headless {

// The loaded map scene's container; null while the map scene is not loaded.
engine::di::Container* MapContainer(engine::SceneManager& scenes);

}  // namespace App::Headless
