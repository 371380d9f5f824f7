/*
 * Tracks which items are being worked on and by whom. Whether a worker is busy is not stored but
 * found by scanning the works for its runtime id, so adding or removing a work is enough to occupy
 * or free it. The lookups return pointers into the two vectors, which stop being valid once the
 * list behind them changes.
 */
#include "data/profile/WorkersDataModel.hpp"

#include <algorithm>

namespace Models::Workers {

// Special workers' works do not use up regular slots: with 3 slots, 2 regular works and 1 special
// one, AvailableWorkerCount is 1.
int WorkersDataModel::RegularWorks() const {
    return static_cast<int>(std::count_if(works_.begin(), works_.end(), [](const WorkModel& w) { return w.IsRegular(); }));
}

bool WorkersDataModel::IsBusy(const SpecialWorkerModel& worker) const {
    return std::any_of(works_.begin(), works_.end(), [&](const WorkModel& w) { return w.WorkerId == worker.RuntimeId; });
}

const SpecialWorkerModel* WorkersDataModel::GetSpecialWorker(std::string_view runtimeId) const {
    for (const auto& worker : specialWorkers_)
        if (worker.RuntimeId == runtimeId) return &worker;
    return nullptr;
}

const SpecialWorkerModel* WorkersDataModel::GetFreeSpecialWorker() const {
    for (const auto& worker : specialWorkers_)
        if (!IsBusy(worker)) return &worker;
    return nullptr;
}

// The strict comparison keeps the earlier worker on a tie: with free workers at 5, 9 and 9, the
// second is returned.
const SpecialWorkerModel* WorkersDataModel::GetFreeSpecialWorkerWithGreatestTime() const {
    const SpecialWorkerModel* best = nullptr;
    for (const auto& worker : specialWorkers_)
        if (!IsBusy(worker) && (best == nullptr || worker.LeftTime > best->LeftTime)) best = &worker;
    return best;
}

// Searches by the item's id, not the worker's.
const WorkModel* WorkersDataModel::GetWorkInfo(std::string_view runtimeId) const {
    for (const auto& work : works_)
        if (work.ItemRuntimeId == runtimeId) return &work;
    return nullptr;
}

// Considers regular and special works alike; null when nothing is in progress.
const WorkModel* WorkersDataModel::GetLeastTimeWork() const {
    const WorkModel* least = nullptr;
    for (const auto& work : works_)
        if (least == nullptr || work.EndTime < least->EndTime) least = &work;
    return least;
}

// Works already running stay when the count drops below them, so AvailableWorkerCount can then be
// negative.
void WorkersDataModel::SetWorkerCount(int count) {
    maxWorkerCount_ = count;
    ModelChangedEvent.Raise();
}

// The empty worker id is what marks the work as regular. Free slots are not checked here, so
// callers ask HaveFreeWorker first.
void WorkersDataModel::AddWork(std::string itemRuntimeId, Core::DateTime endDate) {
    works_.push_back(WorkModel{std::string(), std::move(itemRuntimeId), endDate, std::nullopt});
    ModelChangedEvent.Raise();
}

void WorkersDataModel::AddWork(std::string itemRuntimeId, std::string workerId, Core::DateTime endDate,
                               std::optional<Core::DateTime> workerEndDate) {
    works_.push_back(WorkModel{std::move(workerId), std::move(itemRuntimeId), endDate, workerEndDate});
    ModelChangedEvent.Raise();
}

// The event is raised only if something was erased, so removing an unknown item does not wake
// listeners.
bool WorkersDataModel::RemoveWork(std::string_view runtimeId) {
    const auto removed = std::erase_if(works_, [&](const WorkModel& w) { return w.ItemRuntimeId == runtimeId; });
    if (removed == 0) return false;
    ModelChangedEvent.Raise();
    return true;
}

void WorkersDataModel::AddSpecialWorker(SpecialWorkerModel worker) {
    specialWorkers_.push_back(std::move(worker));
    ModelChangedEvent.Raise();
}

// Works carrying this worker's id are left in the list.
void WorkersDataModel::RemoveSpecialWorker(std::string_view runtimeId) {
    if (std::erase_if(specialWorkers_, [&](const SpecialWorkerModel& w) { return w.RuntimeId == runtimeId; }) > 0)
        ModelChangedEvent.Raise();
}

// Passing no time ends the hire as far as HasHiredExtraWorker is concerned; the slot count is not
// changed.
void WorkersDataModel::SetExtraWorkerExpirationTime(std::optional<Core::DateTime> time) {
    extraWorkerExpiration_ = time;
    ModelChangedEvent.Raise();
}

// Changes the first work on the item and leaves its SkipEndTime as it was; an unknown id does
// nothing.
void WorkersDataModel::SetEndTime(std::string_view runtimeId, Core::DateTime endTime) {
    for (auto& work : works_)
        if (work.ItemRuntimeId == runtimeId) {
            work.EndTime = endTime;
            return;
        }
}

// Returns copies, which stay usable after the worker list changes.
std::vector<SpecialWorkerModel> WorkersDataModel::GetAllFreeSpecialWorker() const {
    std::vector<SpecialWorkerModel> free;
    for (const auto& worker : specialWorkers_)
        if (!IsBusy(worker)) free.push_back(worker);
    return free;
}

void WorkersDataModel::Initialize(const WorkersDataModel& other) {
    maxWorkerCount_ = other.maxWorkerCount_;
    works_ = other.works_;
    specialWorkers_ = other.specialWorkers_;
    extraWorkerExpiration_ = other.extraWorkerExpiration_;
    ModelChangedEvent.Raise();
}

void WorkersDataModel::Reset() {
    works_.clear();
    specialWorkers_.clear();
}

}  // namespace Models::Workers
