#pragma once
// The worker slots and the works that occupy them. A work is started with its duration from the
// item's design record (through the worker data provider), ended (Finish, after its save), cancelled
// (Stop) or shortened by a timer skip; the regular slots come from the player's level plus the hired
// extra worker; special workers are registered when one lands on the field and pay a job's time from
// their own stock. After every change the whole state goes to the backend as the "workers" document.
//
// A failed save is retried (1 s, doubling to 30 s) until one succeeds; the completions waiting on a
// finished work run only then, so a work's result is never shown without its end saved. Each
// completion waits for the save that carried its work's removal (or a later one, which carries it
// too): the answer to a save sent before the work ended releases nothing. At the initial load,
// works whose item no longer needs one (gone, built, restored) are dropped and the state saved.
//
// The paid skip saves the state with the work's end moved to now before anything changes: only a
// successful answer charges the hard currency and ends the work; a failed one changes nothing, and a
// second request for the same work while one is on the way is refused. Main thread only.

#include "app/time/DateTime.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "field/CellCoordinates.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
}
namespace Core::Services {
class ITimeProvider;
}
namespace Models {
class IItemsCollectionDataModel;
}
namespace Models::Workers {
class WorkersDataModel;
}
namespace Signals::TimerSkip {
struct TimerSkipSignal;
}
namespace Signals::Map {
struct NewPlayableItemAddedOnFieldSignal;
}
namespace Game::Map {
class IFieldConfiguration;
class IFieldDataProvider;
}
namespace ConfigsData {
class SpecialWorkersConfig;
}

namespace Game::Workers {

class IWorkerDataProvider;

class IWorkerService {
public:
    virtual ~IWorkerService() = default;
    virtual bool HasHiredExtraWorker() const = 0;
    virtual std::optional<Core::DateTime> ExtraWorkerExpirationDate() const = 0;
    virtual bool PassedExtraWorkerRequirements() const = 0;
    // An empty worker id gives the job to a regular worker; the caller checked that one is free.
    virtual void Build(const std::string& runtimeId, const std::string& workerId) = 0;
    virtual void Degrade(const std::string& runtimeId, int stateIndex, const std::string& workerId) = 0;
    virtual void Destroy(const std::string& runtimeId, const std::string& workerId) = 0;
    virtual void Restore(const std::string& runtimeId, const std::string& workerId) = 0;
    // Removes the item's works; when one was removed, `success` runs once the save succeeded.
    virtual void Finish(const std::string& runtimeId, std::function<void()> success) = 0;
    virtual void Stop(const std::string& runtimeId) = 0;
    virtual bool CanHireExtraWorker() const = 0;
    virtual bool HasExtraWorker() const = 0;
    virtual bool IsExtraWorkerFreeOfWork() const = 0;
    virtual void HireExtraWorker() = 0;
    // The hire's end as the backend set it after a redeemed purchase: kept as it is (the saved
    // document cannot move it) and the slots recomputed.
    virtual void ApplyExtraWorkerExpiration(Core::DateTime expiration) = 0;
    // The paid skip of the item's work (see the header comment); `done` gets whether it was
    // carried out. False at once (nothing sent) without a running work, without the currency or
    // while a paid skip of the same work is on the way.
    virtual bool SkipPaid(const std::string& runtimeId, int price, std::function<void(bool)> done) = 0;
    virtual bool SkipPending(const std::string& runtimeId) const = 0;
};

class WorkerService final : public IWorkerService,
                            public engine::di::IInitializable,
                            public engine::di::ITickable,
                            public engine::di::IDisposable {
public:
    // Sends the whole state; exactly one of the two callbacks runs when the answer arrives.
    using Saver = std::function<void(const Models::Workers::WorkersDataModel&, std::function<void()> success,
                                     std::function<void()> fail)>;
    struct ExtraWorkerTerms {
        int Count = 1;
        int LifetimeSeconds = 0;
    };
    struct Services {
        engine::SignalBus& SignalBus;
        Models::Workers::WorkersDataModel& Model;
        const IWorkerDataProvider& Data;
        const Core::Services::ITimeProvider& Time;
        const Models::IItemsCollectionDataModel& Items;
        Saver Save;
        // The regular slots of the player's current level (0 without a row).
        std::function<int()> LevelWorkerCount;
        std::function<ExtraWorkerTerms()> ExtraTerms;
        std::function<bool()> ExtraWorkerRequirementsMet;
        std::function<std::shared_ptr<const ConfigsData::SpecialWorkersConfig>()> SpecialWorkers;
        // The pivot cell of a map item (the field, which lives with the map); may be empty.
        std::function<std::optional<Map::CellCoordinates>(const std::string& runtimeId)> ItemCell;
        // Real seconds for the retry timing; the frame clock.
        std::function<double()> Seconds;
        // Paid skip: spends hard currency and tells whether the balance holds it.
        std::function<bool(int price)> HasHardCurrency;
        std::function<void(int price)> SpendHardCurrency;
    };

    static constexpr double kFirstRetrySeconds = 1.0;
    static constexpr double kMaxRetrySeconds = 30.0;

    explicit WorkerService(Services services);
    ~WorkerService() override;

    void Initialize() override;
    void Tick() override;
    void Dispose() override;

    bool HasHiredExtraWorker() const override;
    std::optional<Core::DateTime> ExtraWorkerExpirationDate() const override;
    bool PassedExtraWorkerRequirements() const override;
    void Build(const std::string& runtimeId, const std::string& workerId) override;
    void Degrade(const std::string& runtimeId, int stateIndex, const std::string& workerId) override;
    void Destroy(const std::string& runtimeId, const std::string& workerId) override;
    void Restore(const std::string& runtimeId, const std::string& workerId) override;
    void Finish(const std::string& runtimeId, std::function<void()> success) override;
    void Stop(const std::string& runtimeId) override;
    bool CanHireExtraWorker() const override;
    bool HasExtraWorker() const override;
    bool IsExtraWorkerFreeOfWork() const override;
    void HireExtraWorker() override;
    void ApplyExtraWorkerExpiration(Core::DateTime expiration) override;
    bool SkipPaid(const std::string& runtimeId, int price, std::function<void(bool)> done) override;
    bool SkipPending(const std::string& runtimeId) const override;

    // Recomputes the regular slots (level plus the extra worker while hired).
    void UpdateMaxWorkerCount();
    bool SaveRetryPending() const { return retryAt_.has_value(); }

private:
    void StartWork(const std::string& runtimeId, const std::string& workerId, Core::TimeSpan duration);
    void StartSpecialWork(const std::string& workerId, const std::string& runtimeId, std::int64_t seconds);
    void OnTimerSkip(const Signals::TimerSkip::TimerSkipSignal& signal);
    void OnNewPlayableItem(const Signals::Map::NewPlayableItemAddedOnFieldSignal& signal);
    void OnLevelChanged();
    void OnInitialLoadingFinished();
    // Tells the HUD whether the extra worker may be offered, when that answer changed (and once at
    // the load): BuyExtraWorkersAvailabilityUpdateSignal.
    void NotifyExtraWorkerAvailability();
    // Drops the works whose item no longer needs one; true when one was dropped.
    bool DropNeedlessWorks();
    void Save(std::function<void()> success = {});
    void OnSaveFailed();
    void OnSaveSucceeded(std::uint64_t save);

    struct PendingSuccess {
        std::uint64_t Save;  // the save that carried the work's removal
        std::function<void()> Success;
    };

    Services s_;
    bool initialized_ = false;
    bool hasExtraWorkerHired_ = false;
    std::vector<PendingSuccess> pendingSuccess_;
    std::uint64_t lastSave_ = 0;
    std::optional<bool> extraWorkerAvailable_;
    std::optional<double> retryAt_;
    double retryDelay_ = kFirstRetrySeconds;
    std::vector<std::string> pendingSkips_;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"WorkerService"};
};

}  // namespace Game::Workers
