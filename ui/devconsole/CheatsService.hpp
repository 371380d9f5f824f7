#pragma once
// The developer console's actions, bound in the map scene of development builds only: grant or
// spend experience, energy and currencies, log in with another player id, restart, run a test
// dialog, create an item at a cell and simulate a return to the game. A release build compiles
// none of this (see DevelopmentBuild.hpp). The login id is never logged or shown.

#include "telemetry/DevelopmentBuild.hpp"

#include "engine/di/Container.hpp"

namespace Installers {

// Binds the actions in the map scene when this is a development build and a console exists;
// does nothing otherwise.
void InstallDeveloperConsole(engine::di::Container& sceneContainer);

}  // namespace Installers
