/*
 * Turns taps, button presses and timer ends into calls on the models of items that are worn down
 * or removed, and keeps the panel, timer and bubble in step with them. Both presenters follow one
 * path: selection opens the panel, PressStart tests energy and workers and books the work,
 * OnTimerEnd marks the model ready, and TryCollect hands out items and moves the model on. The
 * model holds the progress (seed, count left, readiness), and the bubble is derived from it again
 * through MakeBatch. Lowering or destroying the model can leave the presenter without one, so
 * those calls run with a local copy of model_ held.
 */
#include "items/components/DegradeComponents.hpp"

#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/config/FieldObjectData.hpp"
#include "data/economy/EnergyService.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/ItemGeneratorService.hpp"
#include "field/MapItems/DegradeItemModels.hpp"
#include "items/workers/WorkerDataProvider.hpp"
#include "items/workers/WorkerService.hpp"

#include <algorithm>

namespace Game::Items::Components {

using Map::MapItems::IDegradeItemModel;
using Map::MapItems::IDestroyItemModel;

// Relies on the generator giving the same list for the same seed, because every call draws the
// full batch again, reorders it in the same way and cuts off what is already handed out. A draw of
// [a, chest, b, c] becomes [a, b, c, chest]; with itemsLeft 2 the result is [c, chest].
std::vector<std::string> MakeBatch(ComponentServices& services, const ConfigsData::DegradeStateInfo& state, int seed,
                                   int itemsLeft, std::string& chestId) {
    // Cleared before the early return, so a state without rules does not leave the caller with the
    // chest id of an earlier batch.
    chestId.clear();
    if (!state.GeneratedItems || state.GeneratedItems->Count <= 0) return {};
    auto batch = services.Generator.GenerateItemsIds(*state.GeneratedItems, state.GeneratedItems->Count, seed);
    // The chest lookup is optional: without the function, or when it returns null, the batch keeps
    // its drawn order.
    if (const auto chests = services.Chests ? services.Chests() : nullptr) {
        // Chests are tried in configuration order, so if a batch holds two kinds, the one
        // configured earlier is moved, whatever its place in the batch.
        for (const auto& chest : chests->Chests) {
            const auto it = std::find(batch.begin(), batch.end(), chest.ID);
            if (it == batch.end()) continue;
            chestId = chest.ID;
            std::rotate(it, it + 1, batch.end());
            break;
        }
    }
    // With 5 entries, itemsLeft 3 erases the first 2; a negative count is taken as 0 and erases
    // all 5. A count of 5 or more leaves the batch whole.
    if (itemsLeft < static_cast<int>(batch.size())) {
        batch.erase(batch.begin(), batch.begin() + (static_cast<int>(batch.size()) - std::max(itemsLeft, 0)));
    }
    return batch;
}

namespace {

// Hands out as much of `batch` as the free cells take, chest first when all fit; empty when none fit.
std::vector<std::string> ItemsToGive(ComponentServices& services, std::vector<std::string> batch, const std::string& chestId) {
    // Clamped because a negative count would become a huge size in the cast for resize below.
    const int freeCells = std::max(0, services.Field.FreeCellsCount());
    if (freeCells < static_cast<int>(batch.size())) {
        services.SignalBus.Fire(Signals::Map::NotEnoughSpaceSignal{true});
        // Cuts from the back, so the front goes out first, which is the end MakeBatch trims. With
        // 5 entries and 2 free cells, entries 0 and 1 go out, 3 stay due, and the next batch
        // starts at entry 2.
        batch.resize(static_cast<std::size_t>(freeCells));
    } else if (!chestId.empty()) {
        // The order may change here because the whole batch goes out at once, so no later trim
        // depends on it.
        const auto it = std::find(batch.begin(), batch.end(), chestId);
        if (it != batch.end()) std::rotate(batch.begin(), it, it + 1);
    }
    return batch;
}

// A draw that found nothing (an entry locked at the player's level) is handed out as nothing.
void Spawn(ComponentServices& services, const Map::CellCoordinates& cell, std::vector<std::string> items) {
    // Callers count the list before passing it here, so an empty id still uses up one of the items
    // due and the batch can run out.
    items.erase(std::remove(items.begin(), items.end(), std::string()), items.end());
    if (items.empty()) return;
    Signals::Map::SpawnItemsSignal spawn;
    spawn.SpawnCoordinates = cell;
    spawn.ItemsIds = std::move(items);
    spawn.Placement = Map::SpawnItemPlacement::Field;
    services.SignalBus.Fire(spawn);
}

// The energy and worker tests of a start button; true when the work may start.
bool CanStart(ComponentServices& services, const std::string& designId, int energy, const std::string& specialWorkerId) {
    // Nothing is spent here. Energy is tested first, so a press that lacks both energy and a
    // worker fires just the energy signal.
    if (!services.Energy.IsEnoughEnergy(energy)) {
        services.SignalBus.Fire(Signals::UI::NotEnoughEnergySignal{designId, energy});
        return false;
    }
    // A special worker id stands in for a free regular worker.
    if (!services.WorkerData.HaveFreeWorkers() && specialWorkerId.empty()) {
        services.SignalBus.Fire(Signals::Workers::NotEnoughWorkerSignal{});
        return false;
    }
    return true;
}

}  // namespace

// --- degrade -------------------------------------------------------------------------------------

bool DegradeComponentPresenter::Accepts(const Map::MapItems::BaseMapItemModel& model) const {
    return dynamic_cast<const IDegradeItemModel*>(&model) != nullptr;
}

// Needs model_ to be set. The reference cast throws std::bad_cast on a model without the
// interface; Accepts makes the same test without throwing.
IDegradeItemModel& DegradeComponentPresenter::Degrade() const { return dynamic_cast<IDegradeItemModel&>(*model_); }

bool DegradeComponentPresenter::Workable() const { return model_ && Degrade().Degradable(); }

// Rebuilds the view from the model's progress: running work shows the timer, a finished state its
// bubble, an idle item at most its state bar.
void DegradeComponentPresenter::OnInitialize() {
    chestId_.clear();
    generated_.clear();
    bubble_.clear();
    panel_ = stateBar_ = false;
    if (!Workable()) return;
    if (WorkInProgress()) {
        ShowTimer(Degrade().CurrentStateIndex());
    } else if (Degrade().ReadyToCollect()) {
        ShowBubble();
    } else {
        RefreshStateBar();
    }
}

// chestId_ can stay: BubbleIconIndex ignores it while the bubble is empty, and OnInitialize clears
// it.
void DegradeComponentPresenter::OnReset() {
    WorkableBaseComponentPresenter::OnReset();
    panel_ = stateBar_ = false;
    bubble_.clear();
}

// At index 0 there is no bar; at index 2 it shows as long as no work runs and no batch waits.
void DegradeComponentPresenter::RefreshStateBar() {
    stateBar_ = Degrade().CurrentStateIndex() > 0 && !WorkInProgress() && !Degrade().ReadyToCollect();
}

void DegradeComponentPresenter::OnSelectionChanged(bool selected) {
    if (!Interactable() || !Workable()) return;
    if (!selected) {
        panel_ = false;
        if (WorkInProgress()) {
            ShowTimer(Degrade().CurrentStateIndex());
        } else {
            RefreshStateBar();
        }
        return;
    }
    if (!WorkInProgress() && !Degrade().ReadyToCollect()) {
        panel_ = true;
        stateBar_ = false;
    }
    // Returns at once unless a batch is ready, so idle and working items pass through unchanged.
    TryCollect();
    // Collecting can end an obstacle's last state and leave no model, so model_ is tested before
    // the work is asked about.
    if (model_ && WorkInProgress()) TimerSkip();
}

// True means the press was taken, not that work started: Decrease may still refuse for lack of
// energy. ItemComponentsService stops at the first component that returns true.
bool DegradeComponentPresenter::PressStart(bool specialWorker) {
    if (!panel_) return false;
    const std::string worker = specialWorker ? S.WorkerData.GetFreeSpecialWorkerWithGreatestTime() : std::string();
    // A special worker is used just when one is free and no regular worker is.
    if (specialWorker && (worker.empty() || S.WorkerData.HaveFreeWorkers())) return false;
    Decrease(worker);
    return true;
}

void DegradeComponentPresenter::Decrease(const std::string& specialWorkerId) {
    const auto* state = Degrade().CurrentState();
    if (state == nullptr) return;
    const int energy = state->EnergyToDestroy;
    if (!CanStart(S, model_->DesignId(), energy, specialWorkerId)) return;
    S.Workers.Degrade(model_->RuntimeId(), Degrade().CurrentStateIndex(), specialWorkerId);
    // Energy is paid only once the booking shows as work in progress, so a start the worker
    // service did not carry out costs nothing.
    if (!WorkInProgress()) return;
    auto keep = model_;
    model_->Select(false);
    S.Energy.UseEnergy(energy);
    panel_ = false;
}

void DegradeComponentPresenter::OnTimerEnd() {
    WorkableBaseComponentPresenter::OnTimerEnd();
    IDegradeItemModel& degrade = Degrade();
    // The model decides whether there is anything to collect; ReadyToCollect still being false
    // after this call means the state gives nothing.
    degrade.SetReadyToCollect();
    S.SignalBus.Fire(Signals::MapItems::GenerationReadySignal(model_->RuntimeId()));
    if (!degrade.ReadyToCollect()) {
        // A state whose rules give nothing is lowered at once (the obstacle may be gone after it).
        auto keep = model_;
        // The reference stays valid through this call because keep holds the model, even if model_
        // is dropped meanwhile.
        degrade.DecreaseState();
        if (model_) RefreshStateBar();
        return;
    }
    // ReadyToCollect is now true, so this hides the bar before the bubble appears.
    RefreshStateBar();
    ShowBubble();
}

void DegradeComponentPresenter::ShowBubble() {
    const auto* state = Degrade().CurrentState();
    if (state == nullptr) return;
    bubble_ = MakeBatch(S, *state, Degrade().GenerationSeed(), Degrade().ItemsLeftForGeneration(), chestId_);
}

bool DegradeComponentPresenter::PressCollect() {
    if (bubble_.empty()) return false;
    TryCollect();
    return true;
}

// Can be called at any time and does nothing unless a batch is ready. With 5 items due and 2 free
// cells it hands out 2, leaves the state as it is and rebuilds the bubble with the last 3; the
// call that brings the count to 0 lowers the state.
void DegradeComponentPresenter::TryCollect() {
    if (!model_ || !Workable() || !Degrade().ReadyToCollect()) return;
    if (bubble_.empty()) ShowBubble();
    auto items = ItemsToGive(S, bubble_, chestId_);
    // With no free cell the model and the bubble stay untouched, so the same batch can be
    // collected later.
    if (items.empty()) return;
    auto keep = model_;
    // Read before the state is lowered, since a removed item no longer has a field position to ask
    // for.
    const Map::CellCoordinates cell = S.Field.GetItemFieldPosition(model_->RuntimeId());
    IDegradeItemModel& degrade = Degrade();
    // Counted before the spawn signal goes out, so a handler that looks at the model already sees
    // the new count.
    degrade.UpdateGeneratedItemsCount(static_cast<int>(items.size()));
    const bool done = degrade.ItemsLeftForGeneration() <= 0;
    if (done) {
        bubble_.clear();
        // The state is lowered before the items land, so an obstacle's last batch lands on its
        // former cells.
        degrade.DecreaseState();
        if (model_) RefreshStateBar();
    } else {
        ShowBubble();
    }
    Spawn(S, cell, std::move(items));
    // Members are still used after the item may be gone. This works because ItemComponentsService
    // keeps detached presenters until its next Tick.
    if (done) {
        generated_.clear();
        chestId_.clear();
    }
}

nlohmann::ordered_json DegradeComponentPresenter::State() const {
    nlohmann::ordered_json state;
    if (model_) {
        state["stateIndex"] = Degrade().CurrentStateIndex();
        state["stateCount"] = Degrade().StateCount();
        state["itemsLeft"] = Degrade().ItemsLeftForGeneration();
    }
    state["panel"] = panel_;
    state["stateBar"] = stateBar_;
    state["bubble"] = bubble_;
    AddTimerState(state);
    return state;
}

// --- destroy -------------------------------------------------------------------------------------

bool DestroyComponentPresenter::Accepts(const Map::MapItems::BaseMapItemModel& model) const {
    return dynamic_cast<const IDestroyItemModel*>(&model) != nullptr;
}

IDestroyItemModel& DestroyComponentPresenter::DestroyModel() const { return dynamic_cast<IDestroyItemModel&>(*model_); }

bool DestroyComponentPresenter::Workable() const { return model_ && DestroyModel().Destroyable(); }

// A mine that still has states to lose is not workable here, so it gets neither the destroy look
// nor the marker.
void DestroyComponentPresenter::OnInitialize() {
    chestId_.clear();
    generated_.clear();
    bubble_.clear();
    panel_ = false;
    destroyLook_ = Workable();
    if (!Workable()) {
        info_ = false;
        return;
    }
    info_ = !WorkInProgress() && !DestroyModel().ReadyToCollect();
    if (WorkInProgress()) ShowTimer(0);
    if (model_ && DestroyModel().ReadyToCollect()) ShowBubble();
}

void DestroyComponentPresenter::OnReset() {
    WorkableBaseComponentPresenter::OnReset();
    panel_ = info_ = destroyLook_ = false;
    bubble_.clear();
}

void DestroyComponentPresenter::OnSelectionChanged(bool selected) {
    if (!Interactable() || !Workable()) return;
    // Set again on selection because a mine can become destroyable after OnInitialize ran.
    destroyLook_ = true;
    if (selected) {
        if (WorkInProgress()) {
            TimerSkip();
        } else if (DestroyModel().ReadyToCollect()) {
            TryCollect();
        } else {
            panel_ = true;
        }
        return;
    }
    info_ = !WorkInProgress();
    panel_ = false;
    if (WorkInProgress()) ShowTimer(0);
}

bool DestroyComponentPresenter::PressStart(bool specialWorker) {
    if (!panel_) return false;
    const std::string worker = specialWorker ? S.WorkerData.GetFreeSpecialWorkerWithGreatestTime() : std::string();
    if (specialWorker && (worker.empty() || S.WorkerData.HaveFreeWorkers())) return false;
    DestroyItem(worker);
    return true;
}

void DestroyComponentPresenter::DestroyItem(const std::string& specialWorkerId) {
    const auto* state = DestroyModel().DestroyState();
    if (state == nullptr) return;
    const int energy = state->EnergyToDestroy;
    if (!CanStart(S, model_->DesignId(), energy, specialWorkerId)) return;
    S.Workers.Destroy(model_->RuntimeId(), specialWorkerId);
    // As in Decrease, the booking is confirmed before energy is taken.
    if (!WorkInProgress()) return;
    ShowTimer(0);
    auto keep = model_;
    model_->Select(false);
    S.Energy.UseEnergy(energy);
    info_ = false;
    panel_ = false;
}

void DestroyComponentPresenter::OnTimerEnd() {
    WorkableBaseComponentPresenter::OnTimerEnd();
    IDestroyItemModel& destroy = DestroyModel();
    destroy.SetReadyToCollect();
    const auto* state = destroy.DestroyState();
    // Decides by the rules' item count: with no state or a count of 0 there is nothing to collect,
    // and the item is destroyed at once.
    if (state != nullptr && state->GetGenerateItemsCount() > 0) {
        ShowBubble();
    } else {
        auto keep = model_;
        destroy.Destroy();
    }
}

void DestroyComponentPresenter::ShowBubble() {
    const auto* state = DestroyModel().DestroyState();
    if (state == nullptr) return;
    bubble_ = MakeBatch(S, *state, DestroyModel().GenerationSeed(), DestroyModel().ItemsLeftForGeneration(), chestId_);
}

bool DestroyComponentPresenter::PressCollect() {
    if (bubble_.empty()) return false;
    TryCollect();
    return true;
}

// Works like the degrade version, except that the count reaching 0 destroys the item instead of
// lowering a state.
void DestroyComponentPresenter::TryCollect() {
    if (!model_ || !Workable() || !DestroyModel().ReadyToCollect()) return;
    if (bubble_.empty()) ShowBubble();
    auto items = ItemsToGive(S, bubble_, chestId_);
    if (items.empty()) return;
    auto keep = model_;
    // The position must be read while the item is still on the field, as Destroy may follow.
    const Map::CellCoordinates cell = S.Field.GetItemFieldPosition(model_->RuntimeId());
    IDestroyItemModel& destroy = DestroyModel();
    destroy.UpdateGeneratedItemsCount(static_cast<int>(items.size()));
    if (destroy.ItemsLeftForGeneration() <= 0) {
        bubble_.clear();
        destroy.Destroy();
    } else {
        ShowBubble();
    }
    // Comes after Destroy, so the last batch can use the cells the item stood on. The free cells
    // were counted while it still stood there.
    Spawn(S, cell, std::move(items));
}

nlohmann::ordered_json DestroyComponentPresenter::State() const {
    nlohmann::ordered_json state;
    state["destroyable"] = Workable();
    if (model_) state["itemsLeft"] = DestroyModel().ItemsLeftForGeneration();
    state["panel"] = panel_;
    state["marker"] = info_;
    state["bubble"] = bubble_;
    AddTimerState(state);
    return state;
}

}  // namespace Game::Items::Components
