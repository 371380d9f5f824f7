#pragma once
// The scene installers. Each binds, in its order, what its scene's container offers; the scene
// initializer comes last and starts the scene's work when the container is built. Later features
// add their bindings in their places.

#include "engine/scene/SceneManager.hpp"

namespace Installers {

class AppTrackingTransparencyInstaller {
public:
    void InstallBindings(engine::SceneBuildContext& scene);
};

class SplashSceneInstaller {
public:
    void InstallBindings(engine::SceneBuildContext& scene);
};

class LoadingSceneInstaller {
public:
    void InstallBindings(engine::SceneBuildContext& scene);
};

// Registers every scene of the game, built by these installers, with the scene manager.
void RegisterGameScenes(engine::SceneManager& scenes);

}  // namespace Installers
