/*
 * Listens for the signal that no worker was free and answers it with an optional highlight
 * followed by a centred hint.
 */
#include "items/workers/WorkerHintHandler.hpp"

#include "app/signals/MapItemSignals.hpp"
#include "app/signals/QuestSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "guidance/HintType.hpp"
#include "engine/signals/SignalBus.hpp"
#include "items/workers/WorkerDataProvider.hpp"

namespace Game::Workers {

// The flag makes repeated calls harmless: a second Initialize does not subscribe twice, and the
// destructor may call Dispose again.
void WorkerHintHandler::Initialize() {
    if (subscribed_) return;
    bus_.Subscribe<Signals::Workers::NotEnoughWorkerSignal>(this, &WorkerHintHandler::OnNotEnoughWorker);
    subscribed_ = true;
}

void WorkerHintHandler::Dispose() {
    if (!subscribed_) return;
    bus_.TryUnsubscribe<Signals::Workers::NotEnoughWorkerSignal>(this, &WorkerHintHandler::OnNotEnoughWorker);
    subscribed_ = false;
}

void WorkerHintHandler::OnNotEnoughWorker() {
    // An empty id means no work runs, so there is nothing to highlight and waiting would not help;
    // that picks the other text too.
    const std::string first = data_.GetLeastTimeWork();
    if (!first.empty()) {
        Signals::Quests::HighlightMapItemSignal highlight;
        highlight.ItemRuntimeId = first;
        bus_.Fire(highlight);
    }
    Signals::UI::ShowHintSignal hint;
    hint.Text = first.empty() ? kNotEnoughWorkers : kWorkersBusy;
    hint.NeedLocalization = true;
    hint.HintType = Guidance::Hints::HintType::Center;
    bus_.Fire(hint);
}

}  // namespace Game::Workers
