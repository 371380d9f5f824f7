/*
 * Answers questions about workers and works by looking them up in the workers model and turning a
 * missing entry into a plain value: zero time, the current time, an empty id or -1. Full job times
 * come from a different path: the item's runtime id leads to its design id, and that to the config
 * record holding the times. Changes of the model are passed on through DataChangeEvent.
 */
#include "items/workers/WorkerDataProvider.hpp"

#include "field/MapItems/ItemModelInterfaces.hpp"

namespace Game::Workers {

namespace {
Core::TimeSpan Seconds(int seconds) { return std::chrono::seconds(seconds); }
}  // namespace

WorkerDataProvider::WorkerDataProvider(Models::Workers::IWorkersModel& workers, const Core::Services::ITimeProvider& time,
                                       const Models::IItemsCollectionDataModel& items,
                                       const Game::Map::IFieldConfiguration& configs)
    : workers_(workers), time_(time), items_(items), configs_(configs) {
    // The handler holds this object's address, so the destructor has to unsubscribe it; the model
    // must therefore outlive the provider.
    subscription_ = workers_.ModelChangedEvent.Subscribe([this] { DataChangeEvent.Raise(); });
}

WorkerDataProvider::~WorkerDataProvider() { workers_.ModelChangedEvent.Unsubscribe(subscription_); }

// A work done by a regular worker has an empty WorkerId, which is how the two kinds are told
// apart.
bool WorkerDataProvider::IsSpecialWorkInProgress(std::string_view runtimeId) const {
    const auto* work = workers_.GetWorkInfo(runtimeId);
    return work != nullptr && !work->WorkerId.empty();
}

// The type of the config record decides where the time is found. An unknown item, a missing record
// or a type without work gives zero. The state index counts only for obstacles and for mines that
// are not yet destroyable; buildings and houses ignore it.
Core::TimeSpan WorkerDataProvider::GetTotalWorkTime(std::string_view runtimeId, int currentStateIndex) const {
    const auto item = items_.GetItem(runtimeId);
    if (!item) return Core::TimeSpan::zero();
    const auto record = configs_.GetObjectDataById(item->DesignId());
    if (!record) return Core::TimeSpan::zero();
    auto stateTime = [&](const std::vector<ConfigsData::DegradeStateInfo>& states) {
        // With three states the valid indices are 0 to 2; an index of 3 or -1 gives zero time
        // instead of reading outside the list.
        if (currentStateIndex < 0 || static_cast<std::size_t>(currentStateIndex) >= states.size()) return Core::TimeSpan::zero();
        return Seconds(states[static_cast<std::size_t>(currentStateIndex)].DestroyTime);
    };
    if (const auto* building = dynamic_cast<const ConfigsData::BuildingData*>(record.get()))
        return Seconds(building->BuildTime);
    if (const auto* obstacle = dynamic_cast<const ConfigsData::ObstacleData*>(record.get()))
        return stateTime(obstacle->ObstacleStates);
    if (const auto* mine = dynamic_cast<const ConfigsData::MineData*>(record.get())) {
        // A mine whose states are done is destroyed whole by its destroy state's work.
        const auto* degrade = dynamic_cast<const Game::Map::MapItems::IDestroyItemModel*>(item.get());
        if (degrade != nullptr && degrade->Destroyable()) return Seconds(mine->DestroyState.DestroyTime);
        return stateTime(mine->States);
    }
    if (dynamic_cast<const ConfigsData::HouseData*>(record.get()) != nullptr) {
        const auto* restore = dynamic_cast<const Game::Map::MapItems::IRestoreItemModel*>(item.get());
        // The restore time is asked from the item and not from the record; a house with no active
        // restore falls through to zero.
        if (restore != nullptr && restore->RestoreActive()) return Seconds(restore->RestoreTime());
    }
    return Core::TimeSpan::zero();
}

// Turns negative once the end has passed while the work is still listed, so zero can mean either
// no work or an end at this very moment.
Core::TimeSpan WorkerDataProvider::GetLeftTime(std::string_view runtimeId) const {
    const auto* work = workers_.GetWorkInfo(runtimeId);
    return work == nullptr ? Core::TimeSpan::zero() : work->EndTime - time_.CurrentTime();
}

Core::DateTime WorkerDataProvider::GetEndTime(std::string_view runtimeId) const {
    const auto* work = workers_.GetWorkInfo(runtimeId);
    return work == nullptr ? time_.CurrentTime() : work->EndTime;
}

// A work without a skip end is treated like no work: the current time comes back, leaving nothing
// to wait for.
Core::DateTime WorkerDataProvider::GetSkipEndTime(std::string_view runtimeId) const {
    const auto* work = workers_.GetWorkInfo(runtimeId);
    return work != nullptr && work->SkipEndTime ? *work->SkipEndTime : time_.CurrentTime();
}

std::string WorkerDataProvider::GetLeastTimeWork() const {
    const auto* work = workers_.GetLeastTimeWork();
    return work == nullptr ? std::string() : work->ItemRuntimeId;
}

// Empty both when no work runs on the item and when a regular worker does it.
std::string WorkerDataProvider::GetSpecialWorkerId(std::string_view itemRuntimeId) const {
    const auto* work = workers_.GetWorkInfo(itemRuntimeId);
    return work == nullptr ? std::string() : work->WorkerId;
}

std::string WorkerDataProvider::GetFreeSpecialWorker() const {
    const auto* worker = workers_.GetFreeSpecialWorker();
    return worker == nullptr ? std::string() : worker->RuntimeId;
}

std::string WorkerDataProvider::GetFreeSpecialWorkerWithGreatestTime() const {
    const auto* worker = workers_.GetFreeSpecialWorkerWithGreatestTime();
    return worker == nullptr ? std::string() : worker->RuntimeId;
}

int WorkerDataProvider::GetSpecialWorkerLeftTime(std::string_view runtimeId) const {
    const auto* worker = workers_.GetSpecialWorker(runtimeId);
    return worker == nullptr ? -1 : worker->LeftTime;
}

}  // namespace Game::Workers
