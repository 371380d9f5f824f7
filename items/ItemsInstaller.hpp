#pragma once
// The item production bindings: the worker service and the timer skip for the whole application
// (with the player's profile), the item components of the map scene.

namespace engine {
struct SceneBuildContext;
}
namespace engine::di {
class Container;
}

namespace Installers {

// Project container, after the profile and the economy services.
void BindWorkerServices(engine::di::Container& container);
// Map scene container, after the field services.
void InstallItemComponents(engine::di::Container& container);
// The views over the map's items (state bars, bubbles, timers, special-worker markers); map scene,
// after the item components and the map views.
void InstallItemStatusViews(engine::di::Container& container);
// The flight of a received story quest's card into the quest panel; map scene, after the panel.
void InstallQuestFlyItems(engine::SceneBuildContext& scene);

}  // namespace Installers
