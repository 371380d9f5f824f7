#pragma once
// Declares every signal of the game on the application's one signal bus, once, at start-up and
// before any scene is loaded. The composition root binds the bus into the root container and
// calls DeclareSignals on it.
//
// Eighteen signals are required (a firing that nobody hears logs a warning); every other one is
// declared with the optional-subscriber flag.

namespace engine {
class SignalBus;
}

namespace Installers {

void DeclareSignals(engine::SignalBus& bus);

}  // namespace Installers
