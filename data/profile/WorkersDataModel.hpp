#pragma once
// The player's workers: works in progress (regular ones have an empty worker id, a special
// worker's carries its runtime id), the special workers on the field, the regular slot count and
// the extra worker's expiry. Every change raises ModelChangedEvent. Main thread only.

#include "app/time/DateTime.hpp"
#include "data/profile/IDataModel.hpp"
#include "engine/core/Event.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Models::Workers {

struct WorkModel {
    std::string WorkerId;
    std::string ItemRuntimeId;
    Core::DateTime EndTime;
    std::optional<Core::DateTime> SkipEndTime;

    bool IsRegular() const { return WorkerId.empty(); }
};

struct SpecialWorkerModel {
    std::string RuntimeId;
    int LeftTime = 0;
};

class IWorkersModel {
public:
    virtual ~IWorkersModel() = default;
    engine::Event<> ModelChangedEvent;

    virtual bool HaveFreeWorker() const = 0;
    virtual bool HasHiredExtraWorker() const = 0;
    virtual std::optional<Core::DateTime> ExtraWorkerExpirationDate() const = 0;
    virtual int AvailableWorkerCount() const = 0;
    virtual int MaxWorkerCount() const = 0;
    virtual const std::vector<WorkModel>& WorksInProgress() const = 0;
    virtual const std::vector<SpecialWorkerModel>& SpecialWorkers() const = 0;
    // Null when none.
    virtual const SpecialWorkerModel* GetSpecialWorker(std::string_view runtimeId) const = 0;
    virtual const SpecialWorkerModel* GetFreeSpecialWorker() const = 0;
    virtual const SpecialWorkerModel* GetFreeSpecialWorkerWithGreatestTime() const = 0;
    virtual const WorkModel* GetWorkInfo(std::string_view runtimeId) const = 0;
    virtual const WorkModel* GetLeastTimeWork() const = 0;
};

class WorkersDataModel final : public IWorkersModel, public IDataModel<WorkersDataModel> {
public:
    bool HaveFreeWorker() const override { return RegularWorks() < maxWorkerCount_; }
    bool HasHiredExtraWorker() const override { return extraWorkerExpiration_.has_value(); }
    std::optional<Core::DateTime> ExtraWorkerExpirationDate() const override { return extraWorkerExpiration_; }
    int AvailableWorkerCount() const override { return maxWorkerCount_ - RegularWorks(); }
    int MaxWorkerCount() const override { return maxWorkerCount_; }
    const std::vector<WorkModel>& WorksInProgress() const override { return works_; }
    const std::vector<SpecialWorkerModel>& SpecialWorkers() const override { return specialWorkers_; }
    const SpecialWorkerModel* GetSpecialWorker(std::string_view runtimeId) const override;
    const SpecialWorkerModel* GetFreeSpecialWorker() const override;
    const SpecialWorkerModel* GetFreeSpecialWorkerWithGreatestTime() const override;
    const WorkModel* GetWorkInfo(std::string_view runtimeId) const override;
    const WorkModel* GetLeastTimeWork() const override;

    void SetWorkerCount(int count);
    void AddWork(std::string itemRuntimeId, Core::DateTime endDate);
    // A special worker's work; `workerEndDate` may be unknown (a document without it).
    void AddWork(std::string itemRuntimeId, std::string workerId, Core::DateTime endDate,
                 std::optional<Core::DateTime> workerEndDate);
    // Removes every work on the item; true when one was removed.
    bool RemoveWork(std::string_view runtimeId);
    void AddSpecialWorker(SpecialWorkerModel worker);
    void RemoveSpecialWorker(std::string_view runtimeId);
    void SetExtraWorkerExpirationTime(std::optional<Core::DateTime> time);
    // Raises no event.
    void SetEndTime(std::string_view runtimeId, Core::DateTime endTime);
    // The free special workers in list order; empty when none is free.
    std::vector<SpecialWorkerModel> GetAllFreeSpecialWorker() const;

    // Takes over the count, both lists and the expiry; raises the event.
    void Initialize(const WorkersDataModel& other) override;
    // Empties the works and the special workers; the expiry and the count stay.
    void Reset() override;

private:
    int RegularWorks() const;
    bool IsBusy(const SpecialWorkerModel& worker) const;

    std::vector<WorkModel> works_;
    std::vector<SpecialWorkerModel> specialWorkers_;
    int maxWorkerCount_ = 0;
    std::optional<Core::DateTime> extraWorkerExpiration_;
};

}  // namespace Models::Workers
