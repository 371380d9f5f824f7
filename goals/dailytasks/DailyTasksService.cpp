/*
 * Runs a loop around the backend's answers: OnAnswer stores a fresh answer and calls Setup, which
 * brings held_ in line with the model's active tasks. Value changes of those requirements gather
 * in cache_ until Tick, FlushNow or a task claim flushes them, and the reply to that batch enters
 * OnAnswer again. reset_ stands for the current day; it is null from the reset moment until an
 * answer brings a reset moment still ahead, and an answer without one is not stored. The backend
 * callbacks carry a token of scope_ and do nothing once the service is destroyed.
 */
#include "goals/dailytasks/DailyTasksService.hpp"

#include "app/signals/Signals.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"

#include <algorithm>

namespace Services::DailyTask {
namespace {

using namespace ConfigsData::DailyTasks::Requirements;
using namespace Requirements::Implementation;
using Requirements::Abstract::IntValueRequirement;

void LogRequestError(const ClientApi::RequestError& error) {
    engine::log::Error("Daily tasks request error: {}", error.Message);
}

}  // namespace

// Compares the exact dynamic type, not a base class: a class derived from one of these data types
// matches no branch and yields null. The exact match is also what makes each static_cast below
// valid.
std::shared_ptr<IntValueRequirement> CreateDailyTaskRequirement(const DailyTaskRequirementData& data) {
    const std::type_index type = typeid(data);
    const int v = data.RequiredValue;
    if (type == typeid(CollectCurrencyRequirementData))
        return std::make_shared<CollectCurrencyRequirement>(v, static_cast<const CollectCurrencyRequirementData&>(data).RequiredCurrencyType);
    if (type == typeid(CollectEnergyRequirementData)) return std::make_shared<CollectEnergyRequirement>(v);
    if (type == typeid(SpendCurrencyRequirementData))
        return std::make_shared<SpendCurrencyRequirement>(v, static_cast<const SpendCurrencyRequirementData&>(data).RequiredCurrencyType);
    if (type == typeid(SpendEnergyRequirementData)) return std::make_shared<SpendEnergyRequirement>(v);
    if (type == typeid(CharactersQuestsRequirementData)) return std::make_shared<CharacterQuestsRequirement>(v);
    if (type == typeid(StoryQuestsRequirementData)) return std::make_shared<CompleteStoryQuestsRequirement>(v);
    if (type == typeid(MergeRequirementData))
        return std::make_shared<MergeRequirement>(v, static_cast<const MergeRequirementData&>(data).MinimumItemsPerMerge);
    if (type == typeid(MarketPurchaseRequirementData)) return std::make_shared<MarketPurchaseRequirement>(v);
    if (type == typeid(OpenChestsRequirementData))
        return std::make_shared<OpenChestRequirement>(v, static_cast<const OpenChestsRequirementData&>(data).ChestId);
    if (type == typeid(DestroyObstaclesRequirementData))
        return std::make_shared<DestroyObstacleRequirement>(v, static_cast<const DestroyObstaclesRequirementData&>(data).ObstacleId);
    if (type == typeid(CollectFirefliesRequirementData)) return std::make_shared<CollectFirefliesRequirement>(v);
    return nullptr;
}

DailyTasksService::DailyTasksService(Dependencies dependencies) : d_(std::move(dependencies)) {}

DailyTasksService::~DailyTasksService() {
    // The scope goes first, so an answer that arrives from here on finds its token cancelled and
    // does not touch the dying object.
    scope_.Dispose();
    Dispose();
}

void DailyTasksService::Initialize() {
    forceRefresh_ = d_.signalBus.Connect<Signals::DailyTasks::ForceRefreshDailyTasksSignal>([this] { RequestTasks(); });
    // If the stored moment has already passed, registering fulfils it at once: OnResetFulfilled
    // clears reset_ and requests tasks, and Setup is then left to the answer instead of building
    // yesterday's set.
    if (!reset_) CreateResetRequirement(d_.provider.NextResetTime());
    if (reset_ && !reset_->Fulfilled()) Setup();
}

void DailyTasksService::CreateResetRequirement(Core::DateTime when) {
    auto reset = std::make_shared<WaitTillTimeRequirement>(when);
    // reset_ must be set and the handler subscribed before registering, because the handler may
    // run inside RegisterRequirement and compares its argument with reset_. The local pointer
    // keeps the requirement alive when the handler clears reset_.
    reset_ = reset;
    resetSubscription_ = reset->FulfilEvent().Subscribe([this](Requirements::IRequirement& r) { OnResetFulfilled(r); });
    d_.requirements.RegisterRequirement(reset);  // a moment that has passed is fulfilled in here
}

void DailyTasksService::OnResetFulfilled(Requirements::IRequirement& requirement) {
    if (&requirement != reset_.get()) {
        engine::log::Error("DailyTasksService.OnDailyTasksUpdateTimerEnd: wrong income requirement.");
        return;
    }
    reset_.reset();  // the registering call or the tracker's walk still holds it
    // At the reset moment ask at once; a set that is stale on arrival is asked for again later.
    if (answering_)
        ScheduleRetry();
    else
        RequestTasks();
}

// Keeps one fetch in flight: calls made meanwhile (a force refresh, the reset, a due retry) are
// dropped. Starting a fetch also cancels a waiting retry, as a negative retryAt_ means none is
// planned.
void DailyTasksService::RequestTasks() {
    if (requesting_) return;
    requesting_ = true;
    retryAt_ = -1.0;
    const engine::CancellationToken alive = scope_.Token();
    d_.backend.GetDailyTasks(
        [this, alive](const ClientApi::Models::DailyTasksClientModel& answer) {
            if (alive.IsCancellationRequested()) return;
            // Cleared before OnAnswer, so that a fetch started while the answer is handled is not
            // dropped as a duplicate.
            requesting_ = false;
            OnAnswer(answer);
        },
        [this, alive](const ClientApi::RequestError& error) {
            if (alive.IsCancellationRequested()) return;
            requesting_ = false;
            LogRequestError(error);
            ScheduleRetry();
        });
}

// Plans the next fetch for Tick and doubles the wait after it. Asked at 100 s with the first
// delay, it sets retryAt_ to 101 and the next delay to 2; the waits run 1, 2, 4, 8, 16, 32, then
// 60, since 64 is capped.
void DailyTasksService::ScheduleRetry() {
    const double now = d_.now ? d_.now() : 0.0;
    retryAt_ = now + retryDelay_;
    retryDelay_ = std::min(retryDelay_ * 2.0, kLongestRetryDelay);
}

// Common entry for fetched sets, batch replies and claim replies. While reset_ is live the answer
// goes straight to the model; after a reset its NextReset must first prove to be ahead.
void DailyTasksService::OnAnswer(const ClientApi::Models::DailyTasksClientModel& answer) {
    if (!reset_) {
        // A stale answer fulfils the new reset at once; its handler then waits before asking again.
        answering_ = true;
        CreateResetRequirement(answer.NextReset);
        answering_ = false;
    }
    // reset_ is null here when the handler has just found the answer stale; the model and the held
    // requirements then stay as they were, and the retry delay keeps growing.
    if (!reset_ || reset_->Fulfilled()) return;
    retryDelay_ = kFirstRetryDelay;
    d_.writer.UpdateModel(answer);
    Setup();
}

// Needs the model to be up to date, since it reads the reset moment and the tasks from the
// provider. Until the tutorial step is complete it builds nothing and fires no update signal.
void DailyTasksService::Setup() {
    if (!d_.tutorial.IsHardTutorialStepComplete(::Tutorial::HardTutorial::HardTutorialType::DailyTask)) return;
    if (reset_ && !reset_->Fulfilled()) reset_->SetRequiredDateTime(d_.provider.NextResetTime());
    // A new day's set counts from its own progress: a task given again keeps nothing of yesterday
    // (neither a count nor a fulfilment), so every held requirement goes before the set is built.
    if (d_.provider.NextResetTime() != heldFor_) {
        // CreateRequirements skips a task object it already holds, so without this drop a task
        // listed again through the same object would keep its old counter.
        DropRequirements(true);
        heldFor_ = d_.provider.NextResetTime();
    }
    CreateRequirements();
    DropRequirements(false);
    d_.signalBus.Fire(Signals::DailyTasks::DailyTasksUpdatedSignal{});
}

void DailyTasksService::CreateRequirements() {
    for (const auto& info : d_.provider.ActiveTasks()) {
        const auto task = info.DailyTaskData;
        if (!task) continue;
        // Compares the task objects, not their ids. A match keeps its live counter, which may be
        // ahead of the progress in the answer, so repeated answers within a day do not set it
        // back.
        if (std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.task == task; })) continue;
        auto requirement = task->RequirementData ? CreateDailyTaskRequirement(*task->RequirementData) : nullptr;
        if (!requirement) {
            engine::log::Error("Cannot create requirement for task id {}", task->Id);
            continue;
        }
        // Set before the subscriptions below, so the starting progress is neither reported back to
        // the backend nor announced as a completion.
        requirement->SetCurrentValue(info.Progress);
        held_.push_back({task, requirement});
        // A task that arrives complete stays in held_, where a claim can find it, but it is not
        // tracked and fires no start signal.
        if (requirement->Fulfilled()) continue;
        const std::string id = task->Id;
        Held& held = held_.back();
        // The callbacks capture the id and look the entry up again, because held_ is a vector and
        // a reference into it would dangle after a push_back or an erase.
        held.fulfil = requirement->FulfilEvent().Subscribe([this, id](Requirements::IRequirement&) {
            if (Held* h = Find(id)) d_.signalBus.Fire(Signals::DailyTasks::DailyTaskCompleteSignal{h->task});
        });
        held.change = requirement->CurrentValueChangedEvent().Subscribe([this, id](Requirements::IRequirement&) {
            if (Held* h = Find(id)) OnValueChanged(*h);
        });
        d_.requirements.RegisterRequirement(requirement);
        d_.signalBus.Fire(Signals::DailyTasks::DailyTaskStartSignal{task});
    }
}

void DailyTasksService::DropRequirements(bool all) {
    const auto& active = d_.provider.ActiveTasks();
    for (auto it = held_.begin(); it != held_.end();) {
        const bool listed = !all && std::any_of(active.begin(), active.end(), [&](const auto& info) { return info.DailyTaskData == it->task; });
        if (listed) {
            ++it;
            continue;
        }
        // This copy keeps the requirement alive past the erase. Unsubscribing first and cancelling
        // last means that nothing Cancel triggers can reach this service's callbacks, and the
        // erased cache_ entry keeps a dropped task out of the next batch.
        auto requirement = it->requirement;
        requirement->FulfilEvent().Unsubscribe(it->fulfil);
        requirement->CurrentValueChangedEvent().Unsubscribe(it->change);
        cache_.erase(it->task->Id);
        it = held_.erase(it);
        requirement->Cancel();
    }
}

void DailyTasksService::OnValueChanged(const Held& held) {
    const int value = held.requirement->CurrentValue();
    // Overwrites the task's waiting entry, as a report carries the total and not the step: changes
    // to 3, 4 and 5 within one period go out as a single 5, marked complete if 5 is required.
    cache_[held.task->Id] = DailyTaskUpdateData{held.task->Id, value, value >= held.requirement->RequiredValue()};
}

// The pointer holds only until held_ next changes; null for a task not held.
DailyTasksService::Held* DailyTasksService::Find(const std::string& taskId) {
    for (auto& held : held_)
        if (held.task->Id == taskId) return &held;
    return nullptr;
}

const Requirements::Abstract::IntValueRequirement* DailyTasksService::Requirement(const std::string& taskId) const {
    for (const auto& held : held_)
        if (held.task->Id == taskId) return held.requirement.get();
    return nullptr;
}

void DailyTasksService::Tick() {
    if (flushClock_.CheckExpiration(d_.deltaTime ? d_.deltaTime() : 0.0f)) Flush();
    if (retryAt_ >= 0.0 && d_.now && d_.now() >= retryAt_) RequestTasks();
}

void DailyTasksService::Flush() {
    if (cache_.empty()) return;
    std::vector<DailyTaskUpdateData> updates;
    updates.reserve(cache_.size());
    for (auto& [id, update] : cache_) updates.push_back(std::move(update));
    // Emptied before the send, so changes that come while the request is under way collect for the
    // next batch.
    cache_.clear();
    const engine::CancellationToken alive = scope_.Token();
    d_.backend.SetBatchedDailyTasksProgress(
        updates,
        [this, alive](const ClientApi::Models::DailyTasksClientModel& answer) {
            if (!alive.IsCancellationRequested()) OnAnswer(answer);
        },
        [alive](const ClientApi::RequestError& error) {
            if (!alive.IsCancellationRequested()) LogRequestError(error);
        });
}

void DailyTasksService::CollectTaskReward(const std::string& taskId, std::function<void()> success, std::function<void()> fail) {
    const auto config = d_.config ? d_.config() : nullptr;
    const auto* record = config ? config->GetDailyTask(taskId) : nullptr;
    // The id must be both in the config and held; either one missing ends in the same refusal.
    Held* held = record ? Find(taskId) : nullptr;
    if (!held) {
        engine::log::Error("DailyTaskService.CollectTaskReward: Requirement for task id {} was not set", taskId);
        if (fail) fail();
        return;
    }
    if (!held->requirement->Fulfilled()) {
        engine::log::Error("DailyTaskService.CollectTaskReward: Trying to claim not fulfilled requirement for task {}", taskId);
        if (fail) fail();
        return;
    }
    // `held` is not used from here on, since an answer to this batch may rebuild held_.
    Flush();  // the backend must have seen the total that completed the task
    SendClaim([this, taskId](IDailyTasksBackend::Answer answer, IDailyTasksBackend::Failure failure) {
        d_.backend.CollectDailyTaskReward(taskId, std::move(answer), std::move(failure));
    }, std::move(success), std::move(fail));
}

void DailyTasksService::CollectDailyReward(int dayIndex, std::function<void()> success, std::function<void()> fail) {
    const auto& week = d_.provider.WeeklyProgress();
    const char* refusal = nullptr;
    // Runs first because the later branches index `week`: with seven entries, 0 to 6 pass and 7 is
    // refused. The sign is tested before the cast, which would turn -1 into a huge value.
    if (dayIndex < 0 || static_cast<std::size_t>(dayIndex) >= week.size())
        refusal = "DailyTaskService.CollectDailyReward: dayIndex out of range.";
    else if (!week[dayIndex].Completed)
        refusal = "DailyTaskService.CollectDailyReward: not all daily objectives completed.";
    else if (week[dayIndex].Collected)
        refusal = "DailyTaskService.CollectDailyReward: daily reward already collected.";
    if (refusal) {
        engine::log::Error("{}", refusal);
        if (fail) fail();
        return;
    }
    SendClaim([this, dayIndex](IDailyTasksBackend::Answer answer, IDailyTasksBackend::Failure failure) {
        d_.backend.CollectDailyReward(dayIndex, std::move(answer), std::move(failure));
    }, std::move(success), std::move(fail));
}

void DailyTasksService::SendClaim(const std::function<void(IDailyTasksBackend::Answer, IDailyTasksBackend::Failure)>& send,
                                  std::function<void()> success, std::function<void()> fail) {
    const engine::CancellationToken alive = scope_.Token();
    send(
        [this, alive, success = std::move(success)](const ClientApi::Models::DailyTasksClientModel& answer) {
            if (alive.IsCancellationRequested()) return;
            // Handled before `success`, so the caller's callback already reads the state this
            // answer left. Once the service is gone, neither callback runs.
            OnAnswer(answer);
            if (success) success();
        },
        [alive, fail = std::move(fail)](const ClientApi::RequestError& error) {
            if (alive.IsCancellationRequested()) return;
            LogRequestError(error);
            if (fail) fail();
        });
}

void DailyTasksService::Dispose() {
    forceRefresh_.Disconnect();
    for (auto& held : held_) {
        held.requirement->FulfilEvent().Unsubscribe(held.fulfil);
        held.requirement->CurrentValueChangedEvent().Unsubscribe(held.change);
    }
    held_.clear();
    if (reset_) reset_->FulfilEvent().Unsubscribe(resetSubscription_);
    reset_.reset();
}

}  // namespace Services::DailyTask
