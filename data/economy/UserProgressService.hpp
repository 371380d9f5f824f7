#pragma once
// Experience and levels. The game does not count experience itself: each gain (merges, worn
// obstacles, opened chests, finished buildings, experience rewards) is sent to the backend with
// "addExperience", and the answer's progression replaces the local one. When the answer carries a
// higher level, the level-up is announced (UserLevelUpSignal) and the new-level window is asked
// for; closing it grants the level's reward.
//
// A gain whose answer was not seen (a transport failure of any kind, an unreadable answer, a
// script error, or the queue dropped the request) is held and sent again when the next loading
// has finished, under the "requestId" of its first send, so that a gain the backend applied before
// its answer was lost is not applied twice. Only an answer with an "error" member is a refusal:
// logged and not resent. A gain of an earlier run whose answer that run never saw is answered at
// this start, before the profile arrives with the level it reached: when that answer carries a
// new level, its level-up (signal and window, whose closing grants the reward) comes once the
// loading has finished, as it would have in that run. Main thread only.

#include "backend/BackendErrors.hpp"
#include "data/profile/LevelDataModel.hpp"
#include "data/titledata/ConfigProviders.hpp"
#include "engine/core/Event.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Signals::Merge {
struct MergeResponseSuccessSignal;
}
namespace Signals::MapItems {
struct MapItemDegradeSignal;
struct ChestOpenedSignal;
struct EndBuildSignal;
}  // namespace Signals::MapItems

namespace Services::Progression {

// The progression in an "addExperience" answer.
struct ExperienceUpdate {
    int Level = 1;
    int Experience = 0;
    int CurrentLevelExperience = 0;
    int NextLevelExperience = 0;
    // The reward of the new level when the level rose, else empty.
    std::string RewardId;
};

// The one backend call the progression service makes. Exactly one of the three callbacks runs:
// success with the answer, fail with the error, or dropped when the queue removed the request.
class IExperienceClientApi {
public:
    virtual ~IExperienceClientApi() = default;
    virtual void AddUserExperience(int amount, std::function<void(const ExperienceUpdate&)> success,
                                   std::function<void(const ClientApi::RequestError&)> fail,
                                   std::function<void()> dropped, const std::string& requestId) = 0;
    // An id to send a gain under; empty lets the request queue make one.
    virtual std::string NewRequestId() { return {}; }
    // `answered` gets the answer to each gain an earlier run sent and never saw answered, when
    // the backend answers it again at this start.
    virtual void OnEarlierUpdate(std::function<void(const ExperienceUpdate&)> answered) { (void)answered; }
};

class IUserProgressionService {
public:
    virtual ~IUserProgressionService() = default;
    engine::Event<> UserProgressionDataChanged;

    // Nothing for experience <= 0; otherwise one "addExperience" call.
    virtual void IncreaseExperience(int experience) = 0;
    virtual int GetCurrentExperience() const = 0;
    virtual int GetLevelUpExperience() const = 0;
    virtual int Level() const = 0;
    virtual int GetCurrentLevelExperience() const = 0;
};

class UserProgressService final : public IUserProgressionService,
                                  public engine::di::IInitializable,
                                  public engine::di::IDisposable {
public:
    UserProgressService(engine::SignalBus& signalBus, IExperienceClientApi& profileClientApi,
                        const TitleData::IBuildingsConfigProvider& buildingsConfigProvider,
                        const TitleData::IChestsConfigProvider& chestsConfigProvider, ::Models::ILevelModel& levelModel);
    ~UserProgressService() override;
    UserProgressService(const UserProgressService&) = delete;
    UserProgressService& operator=(const UserProgressService&) = delete;

    void IncreaseExperience(int experience) override;
    int GetCurrentExperience() const override { return levelModel_.Experience(); }
    int GetLevelUpExperience() const override { return levelModel_.NextLevelExperience(); }
    int Level() const override { return levelModel_.Level(); }
    int GetCurrentLevelExperience() const override { return levelModel_.CurrentLevelExperience(); }

    // Experience that failed to reach the backend, waiting for the end of the next loading.
    int HeldExperience() const;

    void Initialize() override;
    void Dispose() override;

private:
    void OnMerge(const ::Signals::Merge::MergeResponseSuccessSignal& signal);
    void OnDegrade(const ::Signals::MapItems::MapItemDegradeSignal& signal);
    void OnChestOpened(const ::Signals::MapItems::ChestOpenedSignal& signal);
    void OnEndBuild(const ::Signals::MapItems::EndBuildSignal& signal);
    void OnInitialLoadingFinished();
    void OnUpdateExperience(const ExperienceUpdate& update);
    void OnEarlierUpdate(const ExperienceUpdate& update);
    void AnnounceLevelUp(const ExperienceUpdate& update);
    struct HeldGain {
        int Amount = 0;
        std::string RequestId;
    };
    void Send(HeldGain gain);
    void OnUpdateExperienceFail(HeldGain gain, const ClientApi::RequestError& error);
    void OnUpdateExperienceDropped(HeldGain gain);

    engine::SignalBus& signalBus_;
    IExperienceClientApi& profileClientApi_;
    const TitleData::IBuildingsConfigProvider& buildingsConfigProvider_;
    const TitleData::IChestsConfigProvider& chestsConfigProvider_;
    ::Models::ILevelModel& levelModel_;
    engine::Event<>::Id modelChangedId_ = 0;
    bool subscribed_ = false;
    std::vector<HeldGain> held_;
    // Level-ups of an earlier run's answered gains, waiting for the end of the loading.
    std::vector<ExperienceUpdate> earlierLevelUps_;
    bool loaded_ = false;
    // Pending answers hold this weakly: a disposed service is never called back.
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"UserProgressService"};
};

}  // namespace Services::Progression
