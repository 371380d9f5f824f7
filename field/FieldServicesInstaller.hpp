#pragma once
// The map scene's field services, in this order: the field's construction and merge services
// (BindMapFieldServices), the drones, the field service (started by the map scene's initializer,
// after the location service), the field save, and the field's backend client.
// Needs from the project: the field data (BindFieldData), the request queue, the drones data
// model and its client, the tutorial data model, the frame loop and the time provider.

#include "engine/di/Container.hpp"

#include <vector>

namespace Core::Scenes {
class IStartupInitializable;
}

namespace Installers {

void BindMapSceneFieldServices(engine::di::Container& container);

// The field's start-up services in the map scene's order (those that are bound).
std::vector<Core::Scenes::IStartupInitializable*> FieldStartupServices(engine::di::Container& container);

}  // namespace Installers
