#pragma once
// Turns a button press into ButtonClickSignal (the click sound listens to it). Templates put it on
// a button's object and wire the button's click to DispatchSignal (WireTo does both). The bus is
// injected when the view factories instantiate the template.

#include "engine/view/Component.hpp"
#include "ui/presenters/IMemberInjected.hpp"

#include <memory>

namespace engine {
class SignalBus;
namespace ui {
class Button;
}
}  // namespace engine

namespace UI {

class ClickSignalDispatcher final : public engine::Component, public ::Core::Ui::IMemberInjected {
public:
    void InjectMembers(engine::di::Container& container) override;
    void Construct(std::shared_ptr<engine::SignalBus> signalBus) { _signalBus = std::move(signalBus); }

    // Fires ButtonClickSignal; without a bus it logs an error and fires nothing.
    void DispatchSignal();

    // Adds a dispatcher to the button's object and dispatches on each of its clicks.
    static ClickSignalDispatcher& WireTo(engine::ui::Button& button);

private:
    std::shared_ptr<engine::SignalBus> _signalBus;
};

}  // namespace UI
