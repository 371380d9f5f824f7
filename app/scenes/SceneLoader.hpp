#pragma once
// The one service through which the game loads, unloads and activates scenes.

#include "app/scenes/SceneType.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <functional>
#include <string>

namespace Core::Scenes {

class SceneLoader {
public:
    explicit SceneLoader(engine::SceneManager& scenes) : scenes_(scenes) {}

    // Loads the named scene in single mode, at once (it replaces the loaded scenes next frame).
    void LoadScene(std::string name);
    engine::Task<void> LoadSceneAsync(SceneType sceneType, engine::LoadSceneMode mode, bool waitFullLoading);
    // Holds activation back until the load has reached 0.9, then allows it; completes then, or,
    // with waitFullLoading, once the scene is loaded. A failed load fails the task.
    engine::Task<void> LoadSceneAsync(std::string sceneName, engine::LoadSceneMode mode, bool waitFullLoading);
    engine::Task<void> UnloadSceneAsync(std::string sceneName);
    engine::Task<void> UnloadSceneAsync(SceneType sceneType);
    void SetActiveScene(SceneType sceneType);

    // For callers that go away with the scenes they unload or replace: the work runs in the
    // loader's own scope (it lives as long as the project), and `then` runs after it.
    void UnloadSceneThen(SceneType sceneType, std::function<void()> then);
    void LoadSceneDetached(SceneType sceneType, engine::LoadSceneMode mode, bool waitFullLoading);

    static std::string GetSceneNameByType(SceneType type);

private:
    engine::Task<void> UnloadThen(SceneType sceneType, std::function<void()> then);
    engine::Task<void> LoadDetached(SceneType sceneType, engine::LoadSceneMode mode, bool waitFullLoading);

    engine::SceneManager& scenes_;
    engine::TaskScope scope_{"SceneLoader"};
};

// The base of every scene initializer: the scene's container starts it once it is built.
class BaseSceneInitializer : public engine::di::IInitializable {
public:
    explicit BaseSceneInitializer(SceneLoader& sceneLoader) : _sceneLoader(sceneLoader) {}
    void Initialize() override { OnInitialize(); }

protected:
    virtual void OnInitialize() = 0;
    SceneLoader& _sceneLoader;
};

}  // namespace Core::Scenes
