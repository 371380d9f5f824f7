/*
 * Takes soft tutorials from unlock through their steps to completion and asks for an upload as
 * their state changes. Once the saved items are generated, the configured tutorials are sorted:
 * active ones get a completion handler and their first step, the others an unlock handler that
 * later leads to the same place. Handlers report through callbacks while their own code is still
 * running, so finished ones move to retired lists and are freed in Tick. Active entries point into
 * config_, which therefore has to stay in place as long as they exist.
 */
#include "guidance/soft_tutorials/SoftTutorialController.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"

#include <algorithm>

namespace Tutorial::SoftTutorial {

SoftTutorialController::SoftTutorialController(
    SoftTutorialServices& services, std::function<std::shared_ptr<const ConfigsData::Tutorial::SoftTutorialConfig>()> config)
    : services_(services), configSource_(std::move(config)) {
    if (services_.SignalBus) {
        itemsGenerated_ = services_.SignalBus->Connect<Signals::Tutorial::SavedItemsGenerationDoneSignal>([this] { OnItemsGenerated(); });
    }
}

SoftTutorialController::~SoftTutorialController() { Dispose(); }

void SoftTutorialController::OnItemsGenerated() {
    // Disconnecting makes this a one-time start, and a config_ that is already set turns away a
    // second run.
    itemsGenerated_.Disconnect();
    if (config_ || disposed_) return;
    config_ = configSource_ ? configSource_() : nullptr;
    if (!config_) {
        engine::log::Error("SoftTutorialController: no soft tutorial configuration");
        // The empty configuration leaves config_ non-null with nothing to run.
        config_ = std::make_shared<ConfigsData::Tutorial::SoftTutorialConfig>();
        return;
    }
    if (services_.TutorialModel == nullptr) {
        engine::log::Error("SoftTutorialController: no tutorial model; soft tutorials do not run");
        return;
    }
    for (const SoftTutorialData& data : config_->SoftTutorials) {
        if (data.TutorialSteps.empty()) {
            engine::log::Error("SoftTutorialController: soft tutorial {} has no steps; it does not run", data.Id);
            continue;
        }
        // An active tutorial has no unlock condition left to wait for. A completed one that still
        // counts as active is turned away in HandleActiveTutorial.
        if (services_.TutorialModel->IsSoftTutorialStepActive(data.Id)) {
            HandleActiveTutorial(data);
            continue;
        }
        auto handler = CreateUnlockHandler(data, services_);
        if (!handler) continue;
        // The callback is set and the handler stored before Start, because Start can report at
        // once and OnTutorialUnlocked ignores a handler it cannot find in the list. The raw
        // pointer survives such a report, as the handler is moved to retiredUnlock_ and not
        // destroyed.
        handler->TutorialUnlocked = [this](SoftTutorialUnlockConditionHandler& h) { OnTutorialUnlocked(h); };
        auto* raw = handler.get();
        _softTutorialUnlockHandlers.push_back(std::move(handler));
        raw->Start();  // may unlock at once (a goal met already)
    }
}

void SoftTutorialController::HandleActiveTutorial(const SoftTutorialData& data) {
    if (services_.TutorialModel->IsSoftTutorialStepComplete(data.Id)) {
        engine::log::Debug("Soft tutorial {} already completed", data.Id);
        return;
    }
    auto complete = CreateCompleteHandler(data, services_);
    if (!complete) return;
    engine::log::Debug("Soft tutorial {} started", data.Id);
    complete->ChangeProgress = [this](SoftTutorialCompleteConditionHandler& h) { OnTutorialProgressChange(h); };
    complete->TutorialComplete = [this](SoftTutorialCompleteConditionHandler& h) { OnTutorialComplete(h); };
    // The entry has to exist before the first step shows, since the step's reports look the
    // tutorial up by id. The step index starts at 0 and is not read from the model.
    _activeTutorials.push_back({&data, std::move(complete), 0});
    HandleTutorialStep(data, 0);
}

void SoftTutorialController::HandleTutorialStep(const SoftTutorialData& data, int stepIndex) {
    if (disposed_ || stepIndex < 0 || stepIndex >= static_cast<int>(data.TutorialSteps.size())) return;
    auto handler = CreateStepHandler(data, data.TutorialSteps[static_cast<std::size_t>(stepIndex)], services_);
    if (!handler) return;
    handler->StepComplete = [this](SoftTutorialStepHandler& h) { OnTutorialStepComplete(h); };
    handler->StepCanceled = [this](SoftTutorialStepHandler& h) { OnTutorialStepCanceled(h); };
    auto* raw = handler.get();
    _softTutorialStepHandlers.push_back(std::move(handler));
    // Only a step that moves the camera waits; others show alongside the hard tutorial. The
    // handler is already in the list, so StepHandler finds it during the wait.
    if (raw->MovesCamera() && HardTutorialRunning()) {
        engine::log::Debug("Soft tutorial {} step {} waits for the hard tutorial's end", data.Id, stepIndex);
        tasks_.Spawn(ShowAfterHardTutorial(this, raw, tasks_.Token()));
        return;
    }
    raw->ShowTutorial();
}

// A supplied function takes precedence over the bus. Otherwise the query is fired and read back
// straight away: a StepId filled in by a listener means a hard tutorial is running, an empty one
// that none is.
bool SoftTutorialController::HardTutorialRunning() const {
    if (services_.HardTutorialRunning) return services_.HardTutorialRunning();
    engine::SignalBus* bus = services_.SignalBus;
    if (bus == nullptr || !bus->IsDeclared<Signals::Tutorial::ActiveHardTutorialStepQuery>()) return false;
    Signals::Tutorial::ActiveHardTutorialStepQuery query;
    bus->Fire(query);
    return !query.StepId.empty();
}

// Polls until the hard tutorial has ended; one full interval passes before the first check.
engine::Task<void> SoftTutorialController::ShowAfterHardTutorial(SoftTutorialController* self, SoftTutorialStepHandler* handler,
                                                                 engine::CancellationToken token) {
    try {
        do {
            co_await engine::Delay(HardTutorialPollSeconds, token);
        } while (self->HardTutorialRunning());
    } catch (const engine::OperationCanceledError&) {
        co_return;  // the scene went away
    }
    // The token is the coroutine's own copy, so it is asked before self is touched.
    if (token.IsCancellationRequested() || self->disposed_) co_return;
    // Only a handler still live (not let go in the meantime) is shown.
    const bool live = std::any_of(self->_softTutorialStepHandlers.begin(), self->_softTutorialStepHandlers.end(),
                                  [handler](const auto& h) { return h.get() == handler; });
    // Up to here the handler was only compared by address; it is followed once the list has shown
    // that it still exists. One that has already reported is finished and must not show again.
    if (live && !handler->Reported()) handler->ShowTutorial();
}

// The result points into _activeTutorials, so look the entry up again after any call that may add
// or erase one.
SoftTutorialController::ActiveTutorialInfo* SoftTutorialController::Active(const std::string& id) {
    for (auto& info : _activeTutorials)
        if (info.TutorialData->Id == id) return &info;
    return nullptr;
}

SoftTutorialStepHandler* SoftTutorialController::StepHandler(const std::string& tutorialId) const {
    for (const auto& handler : _softTutorialStepHandlers)
        if (handler->TutorialData && handler->TutorialData->Id == tutorialId && !handler->Reported()) return handler.get();
    return nullptr;
}

void SoftTutorialController::OnTutorialUnlocked(SoftTutorialUnlockConditionHandler& handler) {
    auto it = std::find_if(_softTutorialUnlockHandlers.begin(), _softTutorialUnlockHandlers.end(),
                           [&handler](const auto& h) { return h.get() == &handler; });
    if (it == _softTutorialUnlockHandlers.end()) return;
    const SoftTutorialData& data = *handler.TutorialData;
    // Moved out before the erase, because the handler is still inside the call that led here and
    // must survive it.
    retiredUnlock_.push_back(std::move(*it));
    _softTutorialUnlockHandlers.erase(it);
    services_.TutorialModel->ActivateSoftTutorial(data.Id);
    HandleActiveTutorial(data);
    Upload();
}

void SoftTutorialController::RetireStepHandler(SoftTutorialStepHandler& handler) {
    auto it = std::find_if(_softTutorialStepHandlers.begin(), _softTutorialStepHandlers.end(),
                           [&handler](const auto& h) { return h.get() == &handler; });
    if (it == _softTutorialStepHandlers.end()) return;
    retiredSteps_.push_back(std::move(*it));
    _softTutorialStepHandlers.erase(it);
}

void SoftTutorialController::OnTutorialStepComplete(SoftTutorialStepHandler& handler) {
    RetireStepHandler(handler);
    ActiveTutorialInfo* info = Active(handler.TutorialData->Id);
    if (info == nullptr) return;
    info->TutorialStep += 1;
    // With three steps the index goes 0, 1, 2 and reaches 3 after the last one. The completion
    // handler then decides whether the tutorial is done or its steps run again from 0.
    if (info->TutorialStep >= static_cast<int>(info->TutorialData->TutorialSteps.size())) {
        // A completed tutorial leaves the active list inside this call.
        if (info->CompleteHandler->TryCompleteAfterAllSteps()) return;
        // The earlier pointer is not reused, as the completion attempt may have changed the list.
        info = Active(handler.TutorialData->Id);
        if (info == nullptr) return;
        info->TutorialStep = 0;
    }
    tasks_.Spawn(NextStepAfterFrame(this, info->TutorialData->Id));
}

// The frame's wait lets the finished handler's call return before the next step shows. The id is
// carried and not the entry, because the tutorial may complete in between; then no step follows.
engine::Task<void> SoftTutorialController::NextStepAfterFrame(SoftTutorialController* self, std::string tutorialId) {
    co_await engine::NextFrame(self->tasks_.Token());
    if (ActiveTutorialInfo* info = self->Active(tutorialId)) self->HandleTutorialStep(*info->TutorialData, info->TutorialStep);
}

// A cancelled step sends the tutorial back to its first step, and does so at once, without the
// frame's wait that follows a completed one.
void SoftTutorialController::OnTutorialStepCanceled(SoftTutorialStepHandler& handler) {
    RetireStepHandler(handler);
    ActiveTutorialInfo* info = Active(handler.TutorialData->Id);
    if (info == nullptr) return;
    info->TutorialStep = 0;
    HandleTutorialStep(*info->TutorialData, 0);
}

void SoftTutorialController::OnTutorialProgressChange(SoftTutorialCompleteConditionHandler& handler) {
    engine::log::Debug("Soft tutorial {} progress changed.", handler.Data->Id);
    Upload();
}

void SoftTutorialController::OnTutorialComplete(SoftTutorialCompleteConditionHandler& handler) {
    const std::string id = handler.Data->Id;
    engine::log::Debug("Soft tutorial {} complete", id);
    handler.ChangeProgress = nullptr;
    handler.TutorialComplete = nullptr;
    auto it = std::find_if(_activeTutorials.begin(), _activeTutorials.end(),
                           [&id](const ActiveTutorialInfo& info) { return info.TutorialData->Id == id; });
    if (it != _activeTutorials.end()) {
        // Kept in retiredComplete_ because the handler is still running. Taking the entry off the
        // list is also what tells OnTutorialStepComplete and NextStepAfterFrame that the tutorial
        // is over.
        retiredComplete_.push_back(std::move(it->CompleteHandler));
        _activeTutorials.erase(it);
    }
    services_.TutorialModel->CompleteSoftTutorial(id);
    Upload();
}

void SoftTutorialController::Upload() {
    if (services_.UploadTutorials) services_.UploadTutorials();
}

// Must be called from outside the handlers' callbacks, or it would destroy an object whose code is
// still on the call stack.
void SoftTutorialController::Tick() {
    retiredUnlock_.clear();
    retiredSteps_.clear();
    retiredComplete_.clear();
}

void SoftTutorialController::Dispose() {
    if (disposed_) return;
    // Set before anything is torn down, so that a step requested during the teardown is refused by
    // HandleTutorialStep.
    disposed_ = true;
    itemsGenerated_.Disconnect();
    tasks_.Dispose();
    for (auto& handler : _softTutorialUnlockHandlers) {
        // The callbacks are cleared before the subscriptions go, so that a handler cannot report
        // into the controller while it is being taken down.
        handler->TutorialUnlocked = nullptr;
        handler->RemoveSubscriptions();
    }
    for (auto& handler : _softTutorialStepHandlers) {
        handler->StepComplete = nullptr;
        handler->StepCanceled = nullptr;
        handler->RemoveSubscriptions();
    }
    for (auto& info : _activeTutorials) {
        info.CompleteHandler->ChangeProgress = nullptr;
        info.CompleteHandler->TutorialComplete = nullptr;
    }
}

}  // namespace Tutorial::SoftTutorial
