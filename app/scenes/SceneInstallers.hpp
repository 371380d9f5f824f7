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

    // The progress values of the start-up steps (the bar value each one reaches).
    static constexpr float PrewarmProgress = 0.30f;
    static constexpr float LoadConfigurationsProgress = 0.45f;
    static constexpr float LoginProgress = 0.55f;
    static constexpr float LoadUserProfileProgress = 0.60f;
    static constexpr float LoadQuestsProgress = 0.64f;
    static constexpr float LoadStoreProgress = 0.69f;
    static constexpr float LoadDailyTasksProgress = 0.74f;
    static constexpr float LoadScenesProgress = 0.80f;
    static constexpr float ActivateMapSceneProgress = 0.99f;

private:
    static void BindLoadingSteps(engine::di::Container& container);
};

class UiSceneInstaller {
public:
    void InstallBindings(engine::SceneBuildContext& scene);
};

class MapSceneInstaller {
public:
    void InstallBindings(engine::SceneBuildContext& scene);
};

// Registers every scene of the game, built by these installers, with the scene manager.
void RegisterGameScenes(engine::SceneManager& scenes);

}  // namespace Installers
