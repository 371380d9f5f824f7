/*
 * Sends the changes of the live field to the backend as a difference from lastSynced_, the state
 * the last load or successful save left. LateTick and SaveForcedAsync both go through Save, and
 * isSaveInProgress_ turns further saves away until a callback of the running request clears it.
 * OnInitialLoadingFinished has to run before the first save, since it sets the state to compare
 * with. Dispose ends the scope whose token the callbacks and the forced save check before they
 * touch the object.
 */
#include "field/FieldSaveService.hpp"

#include "app/signals/AppSignals.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "field/FieldClientApi.hpp"

namespace Game::Map {

using ClientApi::Models::FieldClientModel;
using ClientApi::Models::FieldClientModelDifference;

// convert must hold a function, as it is called without a test; unscaledDelta may be empty.
FieldSaveService::FieldSaveService(ClientApi::FieldClientApi& api, engine::SignalBus& signalBus,
                                   const ::Models::TutorialDataModel& tutorials,
                                   std::function<FieldClientModel()> convert, std::function<float()> unscaledDelta)
    : api_(api),
      signalBus_(signalBus),
      tutorials_(tutorials),
      convert_(std::move(convert)),
      unscaledDelta_(std::move(unscaledDelta)) {}

FieldSaveService::~FieldSaveService() { Dispose(); }

void FieldSaveService::Initialize() {
    if (subscribed_) return;
    signalBus_.Subscribe<Signals::StartLoadingSignal>(this, &FieldSaveService::OnStartLoading);
    signalBus_.Subscribe<Signals::LocalData::InitialLoadingFinishedSignal>(this, &FieldSaveService::OnInitialLoadingFinished);
    subscribed_ = true;
}

void FieldSaveService::Dispose() {
    scope_.Dispose();
    if (!subscribed_) return;
    signalBus_.TryUnsubscribe<Signals::StartLoadingSignal>(this, &FieldSaveService::OnStartLoading);
    signalBus_.TryUnsubscribe<Signals::LocalData::InitialLoadingFinishedSignal>(this,
                                                                              &FieldSaveService::OnInitialLoadingFinished);
    subscribed_ = false;
}

bool FieldSaveService::IsStartupTutorialComplete() const {
    return tutorials_.IsHardTutorialStepComplete(::Models::TutorialDataModel::HardTutorialType::Startup);
}

// Stops the timed saves while loading; a forced save does not look at this flag.
void FieldSaveService::OnStartLoading() { mapSceneReady_ = false; }

void FieldSaveService::OnInitialLoadingFinished() {
    isSaveInProgress_ = false;
    // The loaded field must be in place when this handler runs, because whatever convert_ returns
    // now counts as already saved.
    lastSynced_ = convert_();
    mapSceneReady_ = true;
}

void FieldSaveService::LateTick() {
    // While this returns early the clock is not asked, so the time of such frames is not passed to
    // it.
    if (!mapSceneReady_ || !IsStartupTutorialComplete()) return;
    if (trySaveClock_.CheckExpiration(unscaledDelta_ ? unscaledDelta_() : 0.0f)) Save();
}

// The model is taken by value: lastSynced_ has to stay unchanged in case the request fails.
bool FieldSaveService::ApplyDiffAndVerify(FieldClientModel model, const FieldClientModelDifference& diff) {
    FieldExtensions::ApplyDifference(model, diff);
    return FieldExtensions::VerifyField(model);
}

void FieldSaveService::Save() {
    if (isSaveInProgress_) {
        engine::log::Info("Save attempt prevented: save is still in progress");
        return;
    }
    if (!lastSynced_) {
        engine::log::Error("FieldSaveService: no field loaded from the backend yet; nothing to compare with");
        return;
    }
    isSaveInProgress_ = true;
    try {
        // This snapshot, not a later one, becomes lastSynced_ on success. Changes made while the
        // request runs are then still found by the next difference.
        auto current = std::make_shared<FieldClientModel>(convert_());
        const FieldClientModelDifference diff = FieldExtensions::CalculateDifference(*lastSynced_, *current);
        if (diff.IsEmpty()) {
            isSaveInProgress_ = false;
            return;
        }
        if (!ApplyDiffAndVerify(*lastSynced_, diff)) {
            engine::log::Error("Field not verified! Skipping save.");
            trySaveClock_.SetExpired();
            isSaveInProgress_ = false;
            return;
        }
        const engine::CancellationToken alive = scope_.Token();
        api_.UpdateFieldPartially(
            diff,
            [this, alive, current] {
                if (alive.IsCancellationRequested()) return;
                OnUpdateFieldSuccess(current);
            },
            [this, alive](const ClientApi::RequestError& error) {
                if (alive.IsCancellationRequested()) return;
                OnUpdateFieldFail(error.Message, error.ServerError);
            },
            [this, alive] {
                if (alive.IsCancellationRequested()) return;
                OnUpdateFieldFail("the request was dropped", 0);
            });
    } catch (...) {
        // Without this an exception from convert_ or the request call would leave the flag set and
        // later saves refused.
        isSaveInProgress_ = false;
        throw;
    }
}

void FieldSaveService::OnUpdateFieldSuccess(std::shared_ptr<FieldClientModel> currentModel) {
    engine::log::Info("FieldSaveService: the field data was updated on the backend");
    lastSynced_ = std::move(*currentModel);
    isSaveInProgress_ = false;
}

void FieldSaveService::OnUpdateFieldFail(const std::string& message, int serverError) {
    engine::log::Error("FieldSaveService: the field update failed: {} ({})", message, serverError);
    // lastSynced_ stays as it was, so the next save carries the unsent changes again together with
    // newer ones.
    isSaveInProgress_ = false;
}

engine::Task<void> FieldSaveService::SaveForcedAsync() {
    engine::log::Info("FieldSaveService::SaveForced called");
    const engine::CancellationToken alive = scope_.Token();
    Save();
    while (true) {
        // If a save was already running, Save returned at once and this waits for that one. The
        // token is tested first because after a cancellation the object may be gone. Leaving the
        // loop does not mean success: a failed request clears the flag too.
        if (alive.IsCancellationRequested() || !isSaveInProgress_) break;
        co_await engine::NextFrame();
    }
    engine::log::Info("FieldSaveService::SaveForced complete");
}

}  // namespace Game::Map
