#include "app/headless/MapScene.hpp"

#include "app/scenes/SceneLoader.hpp"
#include "engine/scene/SceneManager.hpp"

namespace App::Headless {

engine::di::Container* MapContainer(engine::SceneManager& scenes) {
    const std::string name = Core::Scenes::SceneLoader::GetSceneNameByType(Core::Scenes::SceneType::Map);
    for (auto* scene : scenes.LoadedScenes())
        if (scene->Name() == name) return &scene->Container();
    return nullptr;
}

}  // namespace App::Headless
