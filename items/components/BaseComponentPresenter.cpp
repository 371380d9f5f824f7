/*
 * Binds a component to one map item at a time and runs the timer of the work done on that item.
 * Initialize and Reset open and close the binding, and subclasses hook in through OnInitialize,
 * OnReset and OnSelectionChanged. For workable items ShowTimer starts the countdown, and Update,
 * the free-skip button or a skip signal can end it. Those paths meet in OnMapItemTimerEnd, which
 * locks the item and asks the worker service to finish; the result follows in OnTimerEnd once the
 * service calls back.
 */
#include "items/components/BaseComponentPresenter.hpp"

#include "app/signals/MapItemSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/MapItems/ItemModelInterfaces.hpp"
#include "items/workers/WorkerDataProvider.hpp"
#include "items/workers/WorkerService.hpp"

#include <chrono>
#include <stdexcept>

namespace Game::Items::Components {

BaseComponentPresenter::~BaseComponentPresenter() = default;

void BaseComponentPresenter::Initialize(std::shared_ptr<Map::MapItems::BaseMapItemModel> model) {
    // Checked before Reset, so a rejected model leaves the current binding as it was.
    if (!model || !Accepts(*model)) throw std::invalid_argument("");
    Reset();
    model_ = std::move(model);
    selectionId_ = model_->SelectionChanged.Subscribe([this](bool selected) { OnSelectionChanged(selected); });
    OnInitialize();
}

void BaseComponentPresenter::Reset() {
    if (!model_) return;
    // Runs while model_ is still set, so an override can still read the item it is leaving.
    OnReset();
    for (auto& release : releases_) release();
    releases_.clear();
    model_->SelectionChanged.Unsubscribe(selectionId_);
    model_.reset();
}

Core::DateTime BaseComponentPresenter::Now() const { return S.Time.CurrentTime(); }

void BaseComponentPresenter::TimerSkip() {
    const std::string& runtimeId = model_->RuntimeId();
    if (S.WorkerData.GetSkipEndTime(runtimeId) > Now()) return;
    const Core::DateTime end = S.WorkerData.GetEndTime(runtimeId);
    const double left = std::chrono::duration<double>(end - Now()).count();
    // With a free time of 60, 45 seconds left fires the signal with 0 seconds, which
    // OnTimerSkipSignal takes as a whole skip; 61 seconds left opens the window.
    if (left <= S.FreeSkipTime) {
        S.SignalBus.Fire(Signals::TimerSkip::TimerSkipSignal(model_->DesignId(), runtimeId, 0, 0.0f));
        return;
    }
    if (S.ShowSkipWindow) S.ShowSkipWindow(model_->DesignId(), runtimeId, end);
}

// --- workable base -------------------------------------------------------------------------------

WorkableBaseComponentPresenter::~WorkableBaseComponentPresenter() { scope_.Dispose(); }

Map::MapItems::IWorkableItemModel* WorkableBaseComponentPresenter::WorkableModel() const {
    // Null when nothing is bound or the item is not workable; Interactable and Workable then
    // answer false.
    return dynamic_cast<Map::MapItems::IWorkableItemModel*>(model_.get());
}

bool WorkableBaseComponentPresenter::WorkInProgress() const {
    return model_ && S.WorkerData.IsWorkInProgress(model_->RuntimeId());
}

bool WorkableBaseComponentPresenter::Interactable() const {
    const auto* workable = WorkableModel();
    return workable != nullptr && workable->Interactable();
}

bool WorkableBaseComponentPresenter::Workable() const {
    const auto* workable = WorkableModel();
    return workable != nullptr && workable->Workable();
}

void WorkableBaseComponentPresenter::OnReset() {
    timerRunning_ = freeSkip_ = false;
    sandClock_ = false;
}

void WorkableBaseComponentPresenter::OnTimerEnd() {
    if (auto* workable = WorkableModel()) workable->Interactable(true);
    sandClock_ = false;
}

void WorkableBaseComponentPresenter::ShowTimer(int /*currentStateIndex*/) {
    const Core::DateTime end = S.WorkerData.GetEndTime(model_->RuntimeId());
    if (end <= Now()) {
        timerRunning_ = false;
        OnMapItemTimerEnd();
        return;
    }
    // A changed end takes the button back until Update offers it again; showing the same end twice
    // keeps it.
    if (!timerRunning_ || end != timerEnd_) freeSkip_ = false;
    timerEnd_ = end;
    timerRunning_ = true;
}

void WorkableBaseComponentPresenter::Update(Core::DateTime now) {
    if (timerRunning_ && timerEnd_ <= now) {
        timerRunning_ = freeSkip_ = false;
        OnMapItemTimerEnd();
        return;
    }
    // The button comes once the free time is left, and stays until the timer ends; never while
    // a special worker's quick phase runs.
    if (timerRunning_ && !freeSkip_ && std::chrono::duration<double>(timerEnd_ - now).count() <= S.FreeSkipTime &&
        S.WorkerData.GetSkipEndTime(model_->RuntimeId()) <= now) {
        freeSkip_ = true;
    }
}

bool WorkableBaseComponentPresenter::PressFreeSkip() {
    if (!timerRunning_ || !freeSkip_) return false;
    timerRunning_ = freeSkip_ = false;
    OnMapItemTimerEnd();
    return true;
}

void WorkableBaseComponentPresenter::OnTimerSkipSignal(float seconds) {
    if (!timerRunning_) return;
    if (seconds > 0) {
        // Only the end moves here; if it is now past, the next Update finishes the work.
        timerEnd_ -= Core::SecondsToTimeSpanRoundedToMilliseconds(seconds);
        return;
    }
    timerRunning_ = freeSkip_ = false;
    OnMapItemTimerEnd();
}

void WorkableBaseComponentPresenter::OnTimerStopSignal() {
    if (!timerRunning_) return;
    timerRunning_ = freeSkip_ = false;
    OnMapItemTimerStop();
}

void WorkableBaseComponentPresenter::OnMapItemTimerEnd() {
    if (!Workable()) return;
    // Locked before the deselect below, so that a subclass checking Interactable ignores it
    // instead of showing the elapsed timer and ending it again.
    if (auto* workable = WorkableModel()) workable->Interactable(false);
    sandClock_ = true;
    const engine::CancellationToken alive = scope_.Token();
    auto model = model_;
    std::weak_ptr<Map::MapItems::BaseMapItemModel> weak = model_;
    // Deselected first: the result (which may open a panel) comes with the saved end, never
    // before the deselect, however soon the save answers.
    model->Select(false);
    // A selection handler may have reset or rebound the component; the local copy kept the model
    // alive until here.
    if (model_ != model) return;
    S.Workers.Finish(model->RuntimeId(), [this, alive, weak] {
        // The token is tested first because the component itself may be gone, and model_ can be
        // read only after that. A reset or a new binding also drops the late answer.
        if (alive.IsCancellationRequested() || weak.expired() || weak.lock() != model_) return;
        OnTimerEnd();
    });
}

void WorkableBaseComponentPresenter::OnMapItemTimerStop() {
    if (!Workable() || !WorkInProgress()) return;
    S.Workers.Stop(model_->RuntimeId());
    model_->Select(false);
    OnTimerStop();
}

void WorkableBaseComponentPresenter::AddTimerState(nlohmann::ordered_json& state) const {
    state["timer"] = timerRunning_;
    if (timerRunning_) state["timerEnd"] = timerEnd_.ToIsoString();
    if (FreeSkipShown()) state["freeSkip"] = true;
    state["saving"] = sandClock_;
}

}  // namespace Game::Items::Components
