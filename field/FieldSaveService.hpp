#pragma once
// The field's save: every 3 s of play (once the map is ready and the start-up tutorial is done)
// it converts the live field, computes the difference against the last copy the backend
// acknowledged, checks that the backend's copy would still be a consistent field, and sends the
// difference. At most one request is in flight; a failed, refused or dropped request leaves the
// acknowledged copy as it was, so the next save sends every unacknowledged change again. A save
// whose result would not verify is skipped and tried again on the next frame.

#include "app/time/IntervalClock.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "field/FieldDifference.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace engine {
class SignalBus;
}
namespace ClientApi {
class FieldClientApi;
}
namespace Models {
class TutorialDataModel;
}

namespace Game::Map {

class FieldSaveService final : public engine::di::IInitializable,
                               public engine::di::ILateTickable,
                               public engine::di::IDisposable {
public:
    static constexpr float FieldSaveIntervalSeconds = 3.0f;

    // `convert` gives the saved field of the live state; `unscaledDelta` the frame's duration.
    FieldSaveService(ClientApi::FieldClientApi& api, engine::SignalBus& signalBus, const ::Models::TutorialDataModel& tutorials,
                     std::function<ClientApi::Models::FieldClientModel()> convert, std::function<float()> unscaledDelta);
    ~FieldSaveService() override;

    void Initialize() override;
    void LateTick() override;
    void Dispose() override;

    void Save();
    // One save attempt; completes when no save is in progress any more (or the service is gone).
    engine::Task<void> SaveForcedAsync();

    bool IsSaveInProgress() const { return isSaveInProgress_; }
    bool IsMapSceneReady() const { return mapSceneReady_; }
    bool IsStartupTutorialComplete() const;
    const std::optional<ClientApi::Models::FieldClientModel>& LastSyncedFieldModel() const { return lastSynced_; }

    static bool ApplyDiffAndVerify(ClientApi::Models::FieldClientModel model,
                                   const ClientApi::Models::FieldClientModelDifference& diff);

private:
    void OnStartLoading();
    void OnInitialLoadingFinished();
    void OnUpdateFieldSuccess(std::shared_ptr<ClientApi::Models::FieldClientModel> currentModel);
    void OnUpdateFieldFail(const std::string& message, int serverError);

    ClientApi::FieldClientApi& api_;
    engine::SignalBus& signalBus_;
    const ::Models::TutorialDataModel& tutorials_;
    std::function<ClientApi::Models::FieldClientModel()> convert_;
    std::function<float()> unscaledDelta_;
    Timers::IntervalClock trySaveClock_{FieldSaveIntervalSeconds};
    std::optional<ClientApi::Models::FieldClientModel> lastSynced_;
    bool isSaveInProgress_ = false;
    bool mapSceneReady_ = false;
    bool subscribed_ = false;
    // Its token tells the pending callbacks and the forced save's wait that the service is gone.
    engine::TaskScope scope_{"FieldSaveService"};
};

}  // namespace Game::Map
