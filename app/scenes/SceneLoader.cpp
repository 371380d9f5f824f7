/*
 * Loads, activates and unloads scenes by type or by name on top of the scene manager. Overloads by
 * type turn the type into a name and pass it on, so the waiting logic exists once. Awaitable calls
 * belong to their caller, while the detached ones run in the loader's own scope.
 */
#include "app/scenes/SceneLoader.hpp"

#include "app/core/ExtendedTasks.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"

#include <stdexcept>

namespace Core::Scenes {

std::string SceneLoader::GetSceneNameByType(SceneType type) {
    switch (type) {
        case SceneType::Loading: return "Loading";
        case SceneType::Game: return "Game";
        case SceneType::Map: return "Map";
        case SceneType::Ui: return "Ui";
    }
    // Reached only by a value outside the enumeration.
    return "Loading";
}

void SceneLoader::LoadScene(std::string name) { scenes_.LoadScene(name, engine::LoadSceneMode::Single); }

engine::Task<void> SceneLoader::LoadSceneAsync(SceneType sceneType, engine::LoadSceneMode mode, bool waitFullLoading) {
    auto load = LoadSceneAsync(GetSceneNameByType(sceneType), mode, waitFullLoading);
    co_await load;
}

engine::Task<void> SceneLoader::LoadSceneAsync(std::string sceneName, engine::LoadSceneMode mode, bool waitFullLoading) {
    auto operation = scenes_.LoadSceneAsync(sceneName, mode, false);
    // Activation is held back until progress reaches 0.9. IsDone ends the wait too, so an
    // operation that finishes below that mark, perhaps with an error, doesn't loop forever.
    while (operation->Progress() < 0.9f && !operation->IsDone()) {
        co_await engine::NextFrame();
    }
    operation->SetAllowSceneActivation(true);
    // Without the full wait, the caller resumes before the scene is necessarily active, and a load
    // error is not thrown to it.
    if (!waitFullLoading) co_return;
    while (!operation->IsDone()) {
        co_await engine::NextFrame();
    }
    if (!operation->Error().empty()) {
        throw std::runtime_error("SceneLoader: " + sceneName + ": " + operation->Error());
    }
}

engine::Task<void> SceneLoader::UnloadSceneAsync(std::string sceneName) {
    auto operation = scenes_.UnloadSceneAsync(sceneName);
    auto wait = ExtendedTasks::ExtendedTasks::WaitEngineOperation(operation);
    co_await wait;
}

engine::Task<void> SceneLoader::UnloadSceneAsync(SceneType sceneType) {
    auto unload = UnloadSceneAsync(GetSceneNameByType(sceneType));
    co_await unload;
}

void SceneLoader::UnloadSceneThen(SceneType sceneType, std::function<void()> then) {
    // The loader's scope holds this task, so it doesn't depend on a scope inside the scene being
    // unloaded.
    scope_.Spawn(UnloadThen(sceneType, std::move(then)));
}

engine::Task<void> SceneLoader::UnloadThen(SceneType sceneType, std::function<void()> then) {
    auto unload = UnloadSceneAsync(sceneType);
    co_await unload;
    // Skipped if the unload throws; an empty callback is allowed.
    if (then) then();
}

void SceneLoader::LoadSceneDetached(SceneType sceneType, engine::LoadSceneMode mode, bool waitFullLoading) {
    scope_.Spawn(LoadDetached(sceneType, mode, waitFullLoading));
}

engine::Task<void> SceneLoader::LoadDetached(SceneType sceneType, engine::LoadSceneMode mode, bool waitFullLoading) {
    auto load = LoadSceneAsync(sceneType, mode, waitFullLoading);
    co_await load;
}

void SceneLoader::SetActiveScene(SceneType sceneType) { scenes_.SetActiveScene(GetSceneNameByType(sceneType)); }

}  // namespace Core::Scenes
