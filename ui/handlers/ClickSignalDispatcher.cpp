/*
 * Passes a button's click on to the signal bus: the bus arrives by injection, the subscription
 * made in WireTo calls DispatchSignal, and that fires the signal. The bus starts out null, so
 * injection has to come before the first click.
 */
#include "ui/handlers/ClickSignalDispatcher.hpp"

#include "app/signals/UiSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Button.hpp"
#include "engine/view/ViewObject.hpp"

namespace UI {

void ClickSignalDispatcher::InjectMembers(engine::di::Container& container) {
    Construct(container.TryResolve<engine::SignalBus>());
}

void ClickSignalDispatcher::DispatchSignal() {
    if (!_signalBus) {
        engine::log::Error("ClickSignalDispatcher: no signal bus on '{}'", Object().Name());
        return;
    }
    _signalBus->Fire(Signals::UI::ButtonClickSignal{});
}

ClickSignalDispatcher& ClickSignalDispatcher::WireTo(engine::ui::Button& button) {
    auto& dispatcher = button.Object().AddComponent<ClickSignalDispatcher>();
    // Both components live as long as their one object.
    ClickSignalDispatcher* target = &dispatcher;
    // A second call for the same button subscribes again, and one click then fires twice.
    button.onClick.Subscribe([target] { target->DispatchSignal(); });
    return dispatcher;
}

}  // namespace UI
