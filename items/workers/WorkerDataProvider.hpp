/*
 * Splits reading the worker state from changing it: code that holds the interface can ask about
 * workers and works but cannot start or stop them. Works are looked up by the runtime id of the
 * item worked on, special workers by their own runtime id. The implementation holds references to
 * the workers model, the clock, the items and the configs, and all four must outlive it.
 */
#pragma once
// The read-only face of the worker state: free workers, works in progress and their times, how
// long an item's job takes in full and which special workers are free. Computed from the model
// at each call; keeps nothing of its own.

#include "app/time/ITimeProvider.hpp"
#include "engine/core/Event.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/ItemsCollectionDataModel.hpp"
#include "data/profile/WorkersDataModel.hpp"

#include <string>
#include <string_view>

namespace Game::Workers {

// Missing entries are reported by value and not by an error, so callers that must tell "no work"
// from "work just ended" should ask IsWorkInProgress first.
class IWorkerDataProvider {
public:
    virtual ~IWorkerDataProvider() = default;
    // Raised whenever the workers model changes.
    engine::Event<> DataChangeEvent;

    virtual bool HaveFreeWorkers() const = 0;
    virtual bool IsWorkInProgress(std::string_view runtimeId) const = 0;
    virtual bool IsSpecialWorkInProgress(std::string_view runtimeId) const = 0;
    // The full length of the job by its config, whether or not a work runs; currentStateIndex
    // picks the degrade state of an obstacle or mine.
    virtual Core::TimeSpan GetTotalWorkTime(std::string_view runtimeId, int currentStateIndex) const = 0;
    // Zero without a work; negative when the work's end has passed.
    virtual Core::TimeSpan GetLeftTime(std::string_view runtimeId) const = 0;
    // The current time when no work runs.
    virtual Core::DateTime GetEndTime(std::string_view runtimeId) const = 0;
    virtual Core::DateTime GetSkipEndTime(std::string_view runtimeId) const = 0;
    // Empty when no work runs.
    virtual std::string GetLeastTimeWork() const = 0;
    virtual bool IsSpecialWorker(std::string_view runtimeId) const = 0;
    // Takes the item's id, not the worker's, and gives the worker busy on it.
    virtual std::string GetSpecialWorkerId(std::string_view itemRuntimeId) const = 0;
    // Empty when no special worker is free; the same holds for the next method.
    virtual std::string GetFreeSpecialWorker() const = 0;
    virtual std::string GetFreeSpecialWorkerWithGreatestTime() const = 0;
    // -1 when the id is not a special worker.
    virtual int GetSpecialWorkerLeftTime(std::string_view runtimeId) const = 0;
};

class WorkerDataProvider final : public IWorkerDataProvider {
public:
    WorkerDataProvider(Models::Workers::IWorkersModel& workers, const Core::Services::ITimeProvider& time,
                       const Models::IItemsCollectionDataModel& items, const Game::Map::IFieldConfiguration& configs);
    ~WorkerDataProvider() override;
    // Not copyable: a copy would carry the same subscription id, and both destructors would
    // unsubscribe it.
    WorkerDataProvider(const WorkerDataProvider&) = delete;
    WorkerDataProvider& operator=(const WorkerDataProvider&) = delete;

    bool HaveFreeWorkers() const override { return workers_.HaveFreeWorker(); }
    // True as long as the model lists the work, even after its end time, until the work is
    // removed.
    bool IsWorkInProgress(std::string_view runtimeId) const override { return workers_.GetWorkInfo(runtimeId) != nullptr; }
    bool IsSpecialWorkInProgress(std::string_view runtimeId) const override;
    Core::TimeSpan GetTotalWorkTime(std::string_view runtimeId, int currentStateIndex) const override;
    Core::TimeSpan GetLeftTime(std::string_view runtimeId) const override;
    Core::DateTime GetEndTime(std::string_view runtimeId) const override;
    Core::DateTime GetSkipEndTime(std::string_view runtimeId) const override;
    std::string GetLeastTimeWork() const override;
    bool IsSpecialWorker(std::string_view runtimeId) const override { return workers_.GetSpecialWorker(runtimeId) != nullptr; }
    std::string GetSpecialWorkerId(std::string_view itemRuntimeId) const override;
    std::string GetFreeSpecialWorker() const override;
    std::string GetFreeSpecialWorkerWithGreatestTime() const override;
    int GetSpecialWorkerLeftTime(std::string_view runtimeId) const override;

private:
    Models::Workers::IWorkersModel& workers_;
    const Core::Services::ITimeProvider& time_;
    const Models::IItemsCollectionDataModel& items_;
    const Game::Map::IFieldConfiguration& configs_;
    // Kept from the constructor so that the destructor can remove exactly that handler.
    engine::Event<>::Id subscription_ = 0;
};

}  // namespace Game::Workers
