/*
 * Turns a scene type into its name and borrows that loaded scene's container.
 */
#include "app/scenes/SceneLookup.hpp"

#include "app/scenes/SceneLoader.hpp"
#include "engine/scene/SceneManager.hpp"

namespace Core::Scenes {

engine::di::Container* SceneContainer(engine::di::Container& c, SceneType type) {
    auto scenes = c.TryResolve<engine::SceneManager>();
    if (!scenes) return nullptr;
    // Scenes are matched by name, so GetSceneNameByType must return the exact loaded name.
    engine::Scene* scene = scenes->GetScene(SceneLoader::GetSceneNameByType(type));
    return scene != nullptr ? &scene->Container() : nullptr;
}

}  // namespace Core::Scenes
