/*
 * Runs scripted tutorials in the map scene one at a time: a service waits for the initial loading,
 * drops tutorials already completed, watches the rest and starts the first whose condition holds.
 * It hands the overlay's foreshadow, pointer hand and hint popup to that tutorial, which passes
 * them to its steps before running them in order as a coroutine. Completion comes back to the
 * service as an event; the service then records it and looks for the next tutorial. An exception
 * in a step takes another path, which gives the field back to the player but records no
 * completion.
 */
#include "guidance/hard_tutorials/HardTutorials.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "field/CellData.hpp"
#include "field/FieldDataModel.hpp"
#include "field/FieldDataWriter.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "field/locations/LocationService.hpp"
#include "field/view/GridCoordinatesConverter.hpp"

#include <algorithm>
#include <stdexcept>

namespace Tutorial::HardTutorial {

using ::Game::Map::CellCoordinates;

namespace {

// Only switches cells on: cells of locked locations keep whatever state they had. Missing services
// make it return quietly rather than throw, which matters because the failure path calls it too.
void UnlockBoughtLocations(TutorialServices& services) {
    if (services.LocationDataProvider == nullptr || services.LocationService == nullptr || services.FieldDataWriter == nullptr) {
        return;
    }
    for (const std::string& id : services.LocationDataProvider->GetLocationIds()) {
        if (services.LocationDataProvider->LocationLocked(id)) continue;
        const auto* cells = services.LocationService->GetLocationCells(id);
        if (cells == nullptr) continue;
        for (const auto& cell : *cells) {
            if (!cell) continue;
            const auto coordinates = cell->CellCoordinates();
            services.FieldDataWriter->SetCellInteractable(coordinates.ArrayIndices.x, coordinates.ArrayIndices.y, true);
        }
    }
}

}  // namespace

// ---- HardTutorialStep ----

engine::Task<void> HardTutorialStep::ExecuteTutorialStep() {
    // Returns before OnProgressStep is called, so whatever a step sets up here is in place when
    // its progress begins.
    OnStartStep();
    engine::Task<void> progress = OnProgressStep();
    co_await progress;
}

// Without a translator the key itself becomes the visible text.
std::string HardTutorialStep::Translate(const std::string& key) const {
    return services_.Translate ? services_.Translate(key) : key;
}

// Needs the popup handed over by PrepareSteps and throws without it, which RunSteps turns into a
// failed tutorial. An absent optional key reaches the popup as an absent text, not as an empty
// string.
void HardTutorialStep::ShowHintPopup(const std::string& hintKey, std::optional<std::string> hint2Key,
                                     std::optional<std::string> fieldHintKey, std::function<void()> continueCallback,
                                     TutorialHintPopupPosition position) {
    if (_tutorialHintPopup == nullptr) throw std::runtime_error("the tutorial hint popup is missing");
    std::optional<std::string> hint2;
    if (hint2Key) hint2 = Translate(*hint2Key);
    std::optional<std::string> fieldHint;
    if (fieldHintKey) fieldHint = Translate(*fieldHintKey);
    _tutorialHintPopup->Show(Translate(hintKey), hint2, fieldHint, std::move(continueCallback), position);
}

void HardTutorialStep::HideHintPopup() {
    if (_tutorialHintPopup) _tutorialHintPopup->Hide();
}

// Waits at least one frame even if the flag is already set, then checks it once per frame.
engine::Task<void> HardTutorialStep::StepCompleteAwaiter() {
    co_await engine::NextFrame();
    while (!_isStepComplete) co_await engine::NextFrame();
}

// Returns without waiting a frame if the flag is already set, unlike StepCompleteAwaiter. The task
// keeps the raw pointer across frames, so the flag must outlive it.
engine::Task<void> HardTutorialStep::WaitFor(const bool* flag) {
    while (!*flag) co_await engine::NextFrame();
}

// ---- TutorialFieldStepBase ----

void TutorialFieldStepBase::SetFieldPrefabs(ForeshadowFieldTutorialUtility* foreshadow, ActionPointerTutorialUtility* pointer) {
    // Both pointers are stored before OnPrepare, so an override can use them. The hint popup is
    // handed out only after this call in FieldHardTutorial::PrepareSteps, so OnPrepare must not
    // count on it.
    ForeshadowFieldTutorialUtility_ = foreshadow;
    _pointerTutorialUtility = pointer;
    OnPrepare();
}

// Asks for the items by signal, one per pair and in the given order, so this code does not touch
// the field itself.
void TutorialFieldStepBase::SpawnMapItems(const std::vector<std::pair<CellCoordinates, std::string>>& items) {
    if (services_.SignalBus == nullptr) throw std::runtime_error("no signal bus to spawn items with");
    for (const auto& [cell, designId] : items) {
        Signals::Map::SpawnSingleItemSignal signal;
        signal.SpawnCoordinates = cell;
        signal.ItemId = designId;
        signal.Placement = ::Game::Map::SpawnItemPlacement::Tutorial;
        signal.Price = 0;
        signal.CurrencyType = static_cast<::Models::CurrencyType>(0);
        services_.SignalBus->Fire(signal);
    }
}

void TutorialFieldStepBase::UnlockCellsOnAvailableLocations() { UnlockBoughtLocations(services_); }

// Locks the whole grid, each column by its own length. Undo it with
// UnlockCellsOnAvailableLocations or by unlocking single cells, or the player cannot use the
// field.
void TutorialFieldStepBase::SetAllCellsNonInteractable() {
    if (services_.FieldDataModel == nullptr || services_.FieldDataWriter == nullptr) {
        throw std::runtime_error("the field is missing");
    }
    const auto& grid = services_.FieldDataModel->FieldCells();
    for (std::size_t x = 0; x < grid.size(); ++x)
        for (std::size_t y = 0; y < grid[x].size(); ++y)
            services_.FieldDataWriter->SetCellInteractable(static_cast<int>(x), static_cast<int>(y), false);
}

// Locks first and unlocks second; the other order would lock the given cells again. With two cells
// given, exactly those two end up interactable, even if their location is still locked. The first
// call also checks the writer that the loop uses.
void TutorialFieldStepBase::SetAllCellsNonInteractableExceptGiven(const std::vector<CellCoordinates>& cells) {
    SetAllCellsNonInteractable();
    for (const auto& cell : cells) services_.FieldDataWriter->SetCellInteractable(cell.ArrayIndices.x, cell.ArrayIndices.y, true);
}

// Converts from GridCoordinates, while the interactable flags are addressed by ArrayIndices; the
// two must not be swapped.
engine::Vector3 TutorialFieldStepBase::CellCentre(const CellCoordinates& cell) const {
    if (services_.GridCoordinatesConverter == nullptr) throw std::runtime_error("the grid converter is missing");
    return services_.GridCoordinatesConverter->CellToWorldPosition(cell.GridCoordinates);
}

// The offset applies only to the fourth argument and is added to the start, not the end. With a
// start centre of (2, 3, 0) and an offset of (0, 1, 0), the hand still moves from (2, 3, 0), and
// the extra position is (2, 4, 0).
void TutorialFieldStepBase::ShowHandPointerMove(const CellCoordinates& start, const CellCoordinates& end,
                                                const std::string& itemId, engine::Vector3 offset) {
    if (_pointerTutorialUtility == nullptr) throw std::runtime_error("the pointer hand is missing");
    const engine::Vector3 from = CellCentre(start);
    const engine::Vector3 to = CellCentre(end);
    _pointerTutorialUtility->ShowMove(from, to, itemId, {from.x + offset.x, from.y + offset.y, from.z + offset.z});
}

// Takes the position as it is, so a caller that has a cell converts it with CellCentre first.
void TutorialFieldStepBase::ShowHandPointerTap(engine::Vector3 position) {
    if (_pointerTutorialUtility == nullptr) throw std::runtime_error("the pointer hand is missing");
    _pointerTutorialUtility->ShowTap(position);
}

void TutorialFieldStepBase::HideHandPointer() {
    if (_pointerTutorialUtility) _pointerTutorialUtility->HidePointer();
}

void TutorialFieldStepBase::ShowArea(int index, const CellCoordinates& cell) {
    if (ForeshadowFieldTutorialUtility_ == nullptr) throw std::runtime_error("the field foreshadow is missing");
    ForeshadowFieldTutorialUtility_->ShowArea(index, CellCentre(cell));
}

void TutorialFieldStepBase::HideHighlight() {
    if (ForeshadowFieldTutorialUtility_) ForeshadowFieldTutorialUtility_->HideHighlight();
}

// Each of the three calls tolerates a missing overlay part, so a step can call this whatever it
// has shown so far.
void TutorialFieldStepBase::HideEverything() {
    HideHandPointer();
    HideHighlight();
    HideHintPopup();
}

// The handler gets the drop cell and the cell of the first created item, or no second cell when
// the merge creates nothing. If items appear at A and B, only A is passed on. The caller must hold
// the returned connection for as long as it wants merges.
engine::ScopedConnection TutorialFieldStepBase::OnMerge(
    std::function<void(const CellCoordinates&, const std::optional<CellCoordinates>&)> handler) {
    if (services_.SignalBus == nullptr) throw std::runtime_error("no signal bus to listen to merges on");
    return services_.SignalBus->Connect<Signals::Merge::MergeResponseSuccessSignal>(
        [handler = std::move(handler)](const Signals::Merge::MergeResponseSuccessSignal& merge) {
            std::optional<CellCoordinates> first;
            if (!merge.ItemsToCreate.empty()) first = merge.ItemsToCreate.front().first;
            handler(merge.DropCoordinates, first);
        });
}

// ---- BaseHardTutorial ----

BaseHardTutorial::BaseHardTutorial(engine::SignalBus& signalBus, const std::vector<std::shared_ptr<IHardTutorialStep>>& steps,
                                   HardTutorialType type)
    : _signalBus(signalBus), type_(type) {
    for (const auto& step : steps)
        if (step && step->GetHardTutorialType() == type) _tutorialSteps.push_back(step);
    // Steps with equal order keep the sequence in which they were passed: orders 2, 1, 1 run as
    // first 1, second 1, then 2.
    std::stable_sort(_tutorialSteps.begin(), _tutorialSteps.end(),
                     [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

// Watch and RunSteps hold a raw pointer to this object, so they are stopped before its members go.
BaseHardTutorial::~BaseHardTutorial() { tasks_.Dispose(); }

std::string BaseHardTutorial::ActiveStepId() const {
    if (_tutorialSteps.empty()) return {};
    // The empty list is handled above because the upper bound would be -1 here, below the lower
    // one. After the last step the index stays put, so that step is still the one reported.
    const auto index = static_cast<std::size_t>(std::clamp(_activeStepNum, 0, static_cast<int>(_tutorialSteps.size()) - 1));
    return _tutorialSteps[index]->StepId();
}

void BaseHardTutorial::StartWatchingForConditions() { tasks_.Spawn(Watch(this)); }

engine::Task<void> BaseHardTutorial::Watch(BaseHardTutorial* self) {
    engine::log::Info("Start watching for conditions in tutorial: {}", ToString(self->type_));
    while (!self->IsReadyToStart()) co_await engine::NextFrame();
    engine::log::Info("Tutorial triggered: {}", ToString(self->type_));
    // Only announces readiness; the service decides on the start, since a window may be open or
    // another tutorial running.
    self->TutorialTriggeredEvent.Raise();
}

void BaseHardTutorial::StartTutorial(TutorialHintPopup* hintPopup) {
    engine::log::Info("Start tutorial {}", ToString(type_));
    _signalBus.Fire(Signals::Tutorial::HardTutorialStartedSignal{type_});
    _hintPopup = hintPopup;
    PrepareSteps();
    // Set before the spawn, so that a run that ends at once, such as one without steps, has its
    // reset to false stand.
    running_ = true;
    tasks_.Spawn(RunSteps(this));
}

void BaseHardTutorial::PrepareSteps() {
    for (const auto& step : _tutorialSteps) step->SetHintPopup(_hintPopup);
}

engine::Task<void> BaseHardTutorial::RunSteps(BaseHardTutorial* self) {
    for (std::size_t i = 0; i < self->_tutorialSteps.size(); ++i) {
        self->_activeStepNum = static_cast<int>(i);
        // The copied pointer keeps the step alive across the awaits.
        const std::shared_ptr<IHardTutorialStep> step = self->_tutorialSteps[i];
        const std::string id = step->StepId();
        engine::log::Info("Start tutorial step: {}.", id);
        std::string failure;
        try {
            engine::Task<void> run = step->ExecuteTutorialStep();
            co_await run;
        } catch (const engine::OperationCanceledError&) {
            // Cancellation is not a failure: it passes through without OnFailed and without a
            // completion event.
            throw;
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!failure.empty()) {
            engine::log::Error("Tutorial step {} failed: {}", id, failure);
            // A failed tutorial raises no finished event, so it is not recorded as complete and
            // the remaining steps do not run.
            self->failed_ = true;
            self->running_ = false;
            if (self->OnFailed) self->OnFailed();
            co_return;
        }
        engine::log::Info("Complete tutorial step: {}.", id);
        self->_signalBus.Fire(Signals::Tutorial::TutorialStepCompleteSignal{id});
    }
    // Cleared before the event, because its handler may start the next tutorial before Raise
    // returns.
    self->running_ = false;
    self->TutorialFinishedEvent.Raise(self->type_);
}

// Relies on the service having called SetFieldPrefabs on the tutorial before StartTutorial. Steps
// that are not field steps are skipped here and get only the popup.
void FieldHardTutorial::PrepareSteps() {
    for (const auto& step : _tutorialSteps) {
        if (auto* field = dynamic_cast<IFieldTutorial*>(step.get())) {
            field->SetFieldPrefabs(_foreshadowFieldTutorialUtility, _actionPointerTutorialUtility);
        }
    }
    BaseHardTutorial::PrepareSteps();
}

// ---- HardTutorialsService ----

HardTutorialsService::HardTutorialsService(TutorialServices& services, std::vector<std::shared_ptr<IHardTutorial>> hardTutorials,
                                           TutorialOverlay overlay)
    : services_(services), registered_(hardTutorials), _hardTutorials(std::move(hardTutorials)), overlay_(overlay) {}

HardTutorialsService::~HardTutorialsService() { Dispose(); }

void HardTutorialsService::Initialize() {
    // Existing connections mark the service as initialized, so a second call does not connect the
    // handlers twice.
    if (services_.SignalBus == nullptr || !connections_.empty()) return;
    connections_.push_back(services_.SignalBus->Connect<Signals::LocalData::InitialLoadingFinishedSignal>(
        [this] { OnInitialLoadingFinished(); }));
    // The answer is written into the query itself, so whoever fires it needs no pointer to this
    // service.
    connections_.push_back(services_.SignalBus->Connect<Signals::Tutorial::ActiveHardTutorialStepQuery>(
        [this](Signals::Tutorial::ActiveHardTutorialStepQuery& query) { query.StepId = ActiveStepId(); }));
}

void HardTutorialsService::Dispose() {
    connections_.clear();
    // The handlers capture this service, so they are removed from the tutorials before it goes.
    for (auto& [tutorial, ids] : subscriptions_) {
        tutorial->TutorialTriggeredEvent.Unsubscribe(ids.first);
        tutorial->TutorialFinishedEvent.Unsubscribe(ids.second);
    }
    subscriptions_.clear();
    tasks_.Dispose();
}

std::string HardTutorialsService::ActiveStepId() const {
    // A failed tutorial still holds the scene (no other one starts), but no window or HUD part
    // waits for its step any more: the Midas exit button and the shop act as without it.
    if (const auto* base = dynamic_cast<const BaseHardTutorial*>(_activeTutorial); base != nullptr && base->Failed()) return {};
    return _activeTutorial ? _activeTutorial->ActiveStepId() : std::string{};
}

void HardTutorialsService::OnNetworkStatusChange(bool online) {
    if (overlay_.Pointer == nullptr) {
        engine::log::Warning("HardTutorialService: _actionPointerUtility is null or destroyed!");
        return;
    }
    overlay_.Pointer->UpdateNetworkStatus(online);
}

void HardTutorialsService::Tick(float deltaTime) {
    // The foreshadow updated below may be the HUD's, since GameSceneStart can replace the one the
    // service was built with.
    if (overlay_.Pointer) overlay_.Pointer->Update(deltaTime);
    if (overlay_.Foreshadow) {
        overlay_.Foreshadow->Advance(deltaTime);
        overlay_.Foreshadow->Refresh();
    }
}

void HardTutorialsService::OnInitialLoadingFinished() {
    // Set once the tutorials are being watched, so later loading signals do not subscribe again.
    // If nothing was left to run it stays unset, and a later signal looks again.
    if (watching_) return;
    tasks_.Spawn(GameSceneStart(this));
}

void HardTutorialsService::DropCompleted() {
    if (services_.TutorialModel == nullptr) return;
    // Removed tutorials stay alive through registered_. That matters when OnTutorialFinished calls
    // this, because the finished tutorial's own coroutine is still raising the event.
    std::erase_if(_hardTutorials, [this](const std::shared_ptr<IHardTutorial>& tutorial) {
        return !tutorial || services_.TutorialModel->IsHardTutorialStepComplete(tutorial->GetHardTutorialType());
    });
}

engine::Task<void> HardTutorialsService::GameSceneStart(HardTutorialsService* self) {
    co_await engine::NextFrame();
    self->DropCompleted();
    if (self->_hardTutorials.empty()) co_return;
    // The HUD's foreshadow draws below the HUD; without a HUD the map's own stays.
    if (self->services_.FindForeshadow) {
        if (auto* hud = self->services_.FindForeshadow()) {
            if (self->services_.InitializeForeshadow) self->services_.InitializeForeshadow(*hud);
            // Hidden before the switch, since Tick and later hide calls reach only the foreshadow
            // held in the overlay. The switch must come before any start, because SetFieldPrefabs
            // passes the current pointer on.
            if (self->overlay_.Foreshadow && self->overlay_.Foreshadow != hud) self->overlay_.Foreshadow->HideHighlight();
            self->overlay_.Foreshadow = hud;
        }
    }
    self->watching_ = true;
    for (const auto& tutorial : self->_hardTutorials) {
        IHardTutorial* raw = tutorial.get();
        // Subscribed before StartWatchingForConditions, so a tutorial that is ready at once does
        // not raise its event unheard.
        const auto triggered = raw->TutorialTriggeredEvent.Subscribe([self] { self->tasks_.Spawn(TryToStart(self)); });
        const auto finished = raw->TutorialFinishedEvent.Subscribe([self](HardTutorialType type) { self->OnTutorialFinished(type); });
        self->subscriptions_[raw] = {triggered, finished};
        if (auto* base = dynamic_cast<BaseHardTutorial*>(raw)) base->OnFailed = [self] { self->RestoreFieldAfterFailure(); };
        raw->StartWatchingForConditions();
    }
    self->tasks_.Spawn(TryToStart(self));
}

// Waits until no window is open; without that callback it goes straight on.
engine::Task<void> HardTutorialsService::TryToStart(HardTutorialsService* self) {
    while (self->services_.NoWindowOpen && !self->services_.NoWindowOpen()) co_await engine::NextFrame();
    // Checked again after the wait, as several of these tasks can be pending. If A and B trigger
    // while a window is open, the first task to resume starts one of them and the second ends
    // here; the other gets its chance in OnTutorialFinished.
    if (self->_activeTutorial != nullptr) co_return;
    self->StartFirstReadyTutorial();
}

void HardTutorialsService::StartFirstReadyTutorial() {
    if (_activeTutorial != nullptr) return;
    for (const auto& tutorial : _hardTutorials) {
        // Asked anew rather than trusting the trigger, as conditions may have changed during the
        // wait. When several are ready, the earliest in the list wins.
        if (!tutorial->IsReadyToStart()) continue;
        if (auto* field = dynamic_cast<IFieldTutorial*>(tutorial.get())) field->SetFieldPrefabs(overlay_.Foreshadow, overlay_.Pointer);
        // Set before StartTutorial, which fires a signal right away, so a step query made by a
        // listener already finds this tutorial.
        _activeTutorial = tutorial.get();
        if (services_.TutorialModel) services_.TutorialModel->StartActiveHardTutorialType(tutorial->GetHardTutorialType());
        tutorial->StartTutorial(overlay_.HintPopup);
        return;
    }
}

void HardTutorialsService::OnTutorialFinished(HardTutorialType type) {
    // Recorded first, because DropCompleted below reads the model to remove this tutorial;
    // otherwise it could be picked again if its condition still holds.
    if (services_.TutorialModel) services_.TutorialModel->CompleteHardTutorial(type);
    if (services_.UploadTutorials) services_.UploadTutorials();
    if (services_.SignalBus) services_.SignalBus->Fire(Signals::Tutorial::HardTutorialCompleteSignal{type});
    // Must be cleared before StartFirstReadyTutorial, which does nothing while a tutorial is
    // active.
    _activeTutorial = nullptr;
    for (auto it = subscriptions_.begin(); it != subscriptions_.end();) {
        if (it->first->GetHardTutorialType() == type) {
            it->first->TutorialTriggeredEvent.Unsubscribe(it->second.first);
            it->first->TutorialFinishedEvent.Unsubscribe(it->second.second);
            // Erasing returns the next entry, so the iterator advances only in the other branch.
            it = subscriptions_.erase(it);
        } else {
            ++it;
        }
    }
    DropCompleted();
    StartFirstReadyTutorial();
}

void HardTutorialsService::RestoreFieldAfterFailure() {
    // The failed step's locks and camera hold would otherwise block play for the scene.
    UnlockBoughtLocations(services_);
    // Control and HUD are switched on whatever their state, since the step may have stopped at any
    // point. The active tutorial is deliberately left set here.
    if (services_.CameraMovement) services_.CameraMovement->SetCameraControlActive(true);
    if (services_.SetHudShown) services_.SetHudShown(true);  // a tutorial may have hidden it
    // Goes through the overlay rather than the failed step, and so also works for steps that lack
    // the field helpers.
    if (overlay_.Pointer) overlay_.Pointer->HidePointer();
    if (overlay_.Foreshadow) overlay_.Foreshadow->HideHighlight();
    if (overlay_.HintPopup) overlay_.HintPopup->Hide();
}

}  // namespace Tutorial::HardTutorial
