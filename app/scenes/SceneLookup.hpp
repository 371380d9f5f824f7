#pragma once
// Reaching a service of another loaded scene from an installer: the scene manager bound in the
// project container finds the scene of a type, and its container resolves the service.

#include "app/scenes/SceneType.hpp"
#include "engine/di/Container.hpp"

#include <memory>

namespace Core::Scenes {

// The container of the loaded scene of `type`; null without a scene manager or that scene.
engine::di::Container* SceneContainer(engine::di::Container& c, SceneType type);

// `T` of the loaded scene of `type`; null when the scene or the service is not there.
template <typename T>
std::shared_ptr<T> ResolveInScene(engine::di::Container& c, SceneType type) {
    engine::di::Container* scene = SceneContainer(c, type);
    return scene != nullptr ? scene->TryResolve<T>() : nullptr;
}

// `T` from `c` itself, else from the loaded scene of `type`.
template <typename T>
std::shared_ptr<T> ResolveHereOrInScene(engine::di::Container& c, SceneType type) {
    if (auto here = c.TryResolve<T>()) return here;
    return ResolveInScene<T>(c, type);
}

}  // namespace Core::Scenes
