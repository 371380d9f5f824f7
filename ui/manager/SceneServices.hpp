#pragma once
// Services bound in another loaded scene. The windows live with the interface scene, while the
// field, the goals and the drones live with the map scene: a window's maker looks for them in
// its own container first, then in the loaded scenes, in load order.

#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"

#include <memory>

namespace Core::Ui {

template <typename T>
std::shared_ptr<T> FromLoadedScenes(engine::SceneManager* scenes) {
    if (scenes == nullptr) return nullptr;
    for (engine::Scene* scene : scenes->LoadedScenes())
        if (scene != nullptr)
            if (auto found = scene->Container().TryResolve<T>()) return found;
    return nullptr;
}

template <typename T>
std::shared_ptr<T> FromLoadedScenes(engine::di::Container& container) {
    if (auto own = container.TryResolve<T>()) return own;
    return FromLoadedScenes<T>(container.TryResolve<engine::SceneManager>().get());
}

}  // namespace Core::Ui
