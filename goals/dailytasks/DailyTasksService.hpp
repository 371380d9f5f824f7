#pragma once
// The daily tasks service of the map. Once the daily-task tutorial is done it turns every active
// task into a counting requirement (started from the backend's progress) registered with the
// requirement trackers, reports the tasks' whole totals to the backend in batches every 0.5 s,
// asks for a fresh set of tasks when the reset moment comes (or on ForceRefreshDailyTasksSignal),
// and sends the claims of task rewards and day rewards. Every answer replaces the daily-task model.
//
// Beyond the plain rules: an answer whose reset moment has passed already, and a failed
// "getDailyTasks", ask again only after 1 s, doubling up to 60 s while answers stay stale; a claim
// first sends the reports still waiting, so the backend has seen the total that completed the
// task; a claim the service refuses calls its failure callback. A new day's set (its reset moment
// is not the one the held tasks were set up for) drops every held requirement and builds each task
// anew from the answer's progress, so a task given again counts from the backend's count, not
// from yesterday's; a held task the set no longer lists is dropped whatever the list's length. Reports still waiting when the
// scene ends are not sent (the next step of a task sends its whole total again). Main thread only.

#include "app/time/ITimeProvider.hpp"
#include "app/time/IntervalClock.hpp"
#include "backend/dailytasks/DailyTasksClientModels.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "goals/dailytasks/DailyTasksDataProvider.hpp"
#include "goals/dailytasks/DailyTasksDataWriter.hpp"
#include "goals/requirements/RequirementTrackers.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Models {
class TutorialDataModel;
}

namespace Services::DailyTask {

class IDailyTasksBackend {
public:
    using Answer = std::function<void(const ClientApi::Models::DailyTasksClientModel&)>;
    using Failure = std::function<void(const ClientApi::RequestError&)>;
    virtual ~IDailyTasksBackend() = default;
    virtual void GetDailyTasks(Answer success, Failure fail) = 0;
    virtual void SetBatchedDailyTasksProgress(const std::vector<DailyTaskUpdateData>& updates, Answer success, Failure fail) = 0;
    virtual void CollectDailyTaskReward(const std::string& taskId, Answer success, Failure fail) = 0;
    virtual void CollectDailyReward(int dayIndex, Answer success, Failure fail) = 0;
};

// Makes the counting requirement of a task's requirement data; null for a kind without one.
std::shared_ptr<Requirements::Abstract::IntValueRequirement> CreateDailyTaskRequirement(
    const ConfigsData::DailyTasks::Requirements::DailyTaskRequirementData& data);

class IDailyTasksService {
public:
    virtual ~IDailyTasksService() = default;
    virtual void CollectTaskReward(const std::string& taskId, std::function<void()> success, std::function<void()> fail) = 0;
    virtual void CollectDailyReward(int dayIndex, std::function<void()> success, std::function<void()> fail = {}) = 0;
};

class DailyTasksService final : public IDailyTasksService,
                                public engine::di::IInitializable,
                                public engine::di::ITickable,
                                public engine::di::IDisposable {
public:
    static constexpr float kFlushPeriod = 0.5f;
    static constexpr double kFirstRetryDelay = 1.0;
    static constexpr double kLongestRetryDelay = 60.0;

    struct Dependencies {
        engine::SignalBus& signalBus;
        Requirements::Service::IRequirementsService& requirements;
        IDailyTasksDataWriter& writer;
        const IDailyTasksDataProvider& provider;
        IDailyTasksBackend& backend;
        const Models::TutorialDataModel& tutorial;
        std::function<std::shared_ptr<const ConfigsData::DailyTasks::DailyTasksConfig>()> config;
        std::function<float()> deltaTime;  // the frame's seconds
        std::function<double()> now;       // unscaled seconds, for the retry waits
    };

    explicit DailyTasksService(Dependencies dependencies);
    ~DailyTasksService() override;

    void Initialize() override;
    void Tick() override;
    // Sends the waiting progress reports now (a focus loss).
    void FlushNow() { Flush(); }
    void Dispose() override;

    void CollectTaskReward(const std::string& taskId, std::function<void()> success, std::function<void()> fail) override;
    void CollectDailyReward(int dayIndex, std::function<void()> success, std::function<void()> fail = {}) override;

    // The live counter of a task (for the state dump); null when the task is not held.
    const Requirements::Abstract::IntValueRequirement* Requirement(const std::string& taskId) const;
    // Reports waiting for the next batch.
    std::size_t PendingReports() const { return cache_.size(); }

private:
    struct Held {
        std::shared_ptr<ConfigsData::DailyTasks::DailyTaskData> task;
        std::shared_ptr<Requirements::Abstract::IntValueRequirement> requirement;
        engine::Event<Requirements::IRequirement&>::Id fulfil = 0;
        engine::Event<Requirements::IRequirement&>::Id change = 0;
    };

    void CreateResetRequirement(Core::DateTime when);
    void Setup();
    void CreateRequirements();
    // Drops the held requirements of tasks the model no longer lists (all: every one of them).
    void DropRequirements(bool all);
    void OnValueChanged(const Held& held);
    void OnResetFulfilled(Requirements::IRequirement& requirement);
    void RequestTasks();
    void ScheduleRetry();
    void OnAnswer(const ClientApi::Models::DailyTasksClientModel& answer);
    void OnFailure(const ClientApi::RequestError& error);
    void Flush();
    // Sends a claim through `send`; its answer replaces the model before `success` runs.
    void SendClaim(const std::function<void(IDailyTasksBackend::Answer, IDailyTasksBackend::Failure)>& send,
                   std::function<void()> success, std::function<void()> fail);
    Held* Find(const std::string& taskId);

    Dependencies d_;
    std::vector<Held> held_;
    Core::DateTime heldFor_;  // the reset moment of the day the held requirements count for
    std::shared_ptr<Requirements::Implementation::WaitTillTimeRequirement> reset_;
    engine::Event<Requirements::IRequirement&>::Id resetSubscription_ = 0;
    Timers::IntervalClock flushClock_{kFlushPeriod};
    std::map<std::string, DailyTaskUpdateData> cache_;
    double retryAt_ = -1.0;
    double retryDelay_ = kFirstRetryDelay;
    bool requesting_ = false;
    bool answering_ = false;
    engine::ScopedConnection forceRefresh_;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"DailyTasksService"};
};

}  // namespace Services::DailyTask
