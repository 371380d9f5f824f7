#pragma once
// The item production bindings: the worker service and the timer skip for the whole application
// (with the player's profile), the item components of the map scene.

namespace engine::di {
class Container;
}

namespace Installers {

// Project container, after the profile and the economy services.
void BindWorkerServices(engine::di::Container& container);
// Map scene container, after the field services.
void InstallItemComponents(engine::di::Container& container);

}  // namespace Installers
