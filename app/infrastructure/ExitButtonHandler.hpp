#pragma once
// Turns the device's back key (Escape on desktop) into ExitButtonPressSignal: once at once, then
// about every 0.5 s while the key stays down.

#include "engine/core/FrameLoop.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/input/InputState.hpp"
#include "engine/signals/SignalBus.hpp"

namespace Core {

class ExitButtonHandler final : public engine::di::ITickable {
public:
    static constexpr float DelayTime = 0.5f;

    ExitButtonHandler(engine::SignalBus& signalBus, const engine::InputState& input,
                      const engine::FrameLoop& loop);

    void Tick() override;

private:
    engine::SignalBus& signalBus_;
    const engine::InputState& input_;
    const engine::FrameLoop& loop_;
    float _timer = 0.0f;
};

}  // namespace Core
