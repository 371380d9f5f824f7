/*
 * Polls the key and fires when no delay is running. The countdown goes on after the key is
 * released, so a new press within it is reported only if still held afterwards.
 */
#include "app/infrastructure/ExitButtonHandler.hpp"

#include "app/signals/AppSignals.hpp"

namespace Core {

ExitButtonHandler::ExitButtonHandler(engine::SignalBus& signalBus, const engine::InputState& input,
                                     const engine::FrameLoop& loop)
    : signalBus_(signalBus), input_(input), loop_(loop) {}

void ExitButtonHandler::Tick() {
    if (_timer > 0.0f) {
        _timer -= loop_.Time().deltaTime;
        return;
    }
    if (input_.IsKeyHeld(engine::KeyCode::Escape)) {
        signalBus_.Fire(Signals::ExitButtonPressSignal{});
        _timer = DelayTime;
    }
}

}  // namespace Core
