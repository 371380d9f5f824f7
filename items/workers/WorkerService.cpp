/*
 * Starts, shortens and ends works on field items, keeps the worker limit in step with the player's
 * level and the extra worker's hire, and saves the workers model after its changes. The public job
 * methods look up a duration and meet in StartWork, which hands special workers to
 * StartSpecialWork. Signals bring in loading, level, new-item and timer-skip events, while Tick
 * notices an ended hire and repeats a failed save. Saves are numbered, so that a callback given to
 * Finish runs only after a save that includes its change. Initialize must run before the signals
 * are heard.
 */
#include "items/workers/WorkerService.hpp"

#include "app/signals/EconomySignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/AppSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "data/config/FieldObjectData.hpp"
#include "data/profile/WorkersDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/ItemsCollectionDataModel.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/MapItems/DegradeItemModels.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "items/workers/WorkerDataProvider.hpp"

#include <algorithm>
#include <chrono>

namespace Game::Workers {

namespace {
// Drops fractions of a second, so the expiry is compared in whole seconds since the Unix epoch.
std::int64_t WholeSeconds(Core::DateTime time) {
    return (time.Ticks() - Core::DateTime::kUnixEpochTicks) / Core::kTicksPerSecond;
}
}  // namespace

WorkerService::WorkerService(Services services) : s_(std::move(services)) {}

WorkerService::~WorkerService() {
    // Comes first: save callbacks still on the way check a token from this scope before they touch
    // any member.
    scope_.Dispose();
    Dispose();
}

void WorkerService::Initialize() {
    if (initialized_) return;
    s_.SignalBus.Subscribe<Signals::LocalData::InitialLoadingFinishedSignal>(this, &WorkerService::OnInitialLoadingFinished);
    s_.SignalBus.Subscribe<Signals::UserLevelUpSignal>(this, &WorkerService::OnLevelChanged);
    s_.SignalBus.Subscribe<Signals::Map::NewPlayableItemAddedOnFieldSignal>(this, &WorkerService::OnNewPlayableItem);
    s_.SignalBus.Subscribe<Signals::TimerSkip::TimerSkipSignal>(this, &WorkerService::OnTimerSkip);
    initialized_ = true;
}

void WorkerService::Dispose() {
    if (!initialized_) return;
    s_.SignalBus.TryUnsubscribe<Signals::LocalData::InitialLoadingFinishedSignal>(this, &WorkerService::OnInitialLoadingFinished);
    s_.SignalBus.TryUnsubscribe<Signals::UserLevelUpSignal>(this, &WorkerService::OnLevelChanged);
    s_.SignalBus.TryUnsubscribe<Signals::Map::NewPlayableItemAddedOnFieldSignal>(this, &WorkerService::OnNewPlayableItem);
    s_.SignalBus.TryUnsubscribe<Signals::TimerSkip::TimerSkipSignal>(this, &WorkerService::OnTimerSkip);
    initialized_ = false;
}

void WorkerService::Tick() {
    // The flag remembers whether the last count included the extra worker. UpdateMaxWorkerCount
    // clears it, so an ended hire lowers the limit once and not on each tick.
    if (hasExtraWorkerHired_ && !HasExtraWorker()) UpdateMaxWorkerCount();
    if (retryAt_ && s_.Seconds && s_.Seconds() >= *retryAt_) {
        // Cleared before Save: a new failure plans a retry only when none is planned, and clearing
        // it afterwards could wipe the new plan.
        retryAt_.reset();
        engine::log::Info("WorkerService: sending the worker state again");
        Save();
    }
}

bool WorkerService::HasHiredExtraWorker() const { return s_.Model.HasHiredExtraWorker(); }

std::optional<Core::DateTime> WorkerService::ExtraWorkerExpirationDate() const {
    return s_.Model.ExtraWorkerExpirationDate();
}

// Without a requirement callback the extra worker counts as available.
bool WorkerService::PassedExtraWorkerRequirements() const {
    return !s_.ExtraWorkerRequirementsMet || s_.ExtraWorkerRequirementsMet();
}

// No date means no hire. An expiry at 100.2 s and a clock at 100.0 s both become 100, and 100 <
// 100 is false, so the hire ends with the start of its last, partial second.
bool WorkerService::HasExtraWorker() const {
    const auto expiry = s_.Model.ExtraWorkerExpirationDate();
    return expiry && WholeSeconds(s_.Time.CurrentTime()) < WholeSeconds(*expiry);
}

// A count below zero means more works run than the limit allows, which is how the work left over
// from an ended hire shows up.
bool WorkerService::IsExtraWorkerFreeOfWork() const { return s_.Model.AvailableWorkerCount() >= 0; }

bool WorkerService::CanHireExtraWorker() const { return !HasExtraWorker() && IsExtraWorkerFreeOfWork(); }

void WorkerService::HireExtraWorker() {
    if (HasExtraWorker()) {
        engine::log::Error("Unable to hire extra worker. Player already has one! Expiration date: {}",
                           s_.Model.ExtraWorkerExpirationDate()->ToIsoString());
        return;
    }
    // Without a terms callback the defaults of ExtraWorkerTerms apply.
    const ExtraWorkerTerms terms = s_.ExtraTerms ? s_.ExtraTerms() : ExtraWorkerTerms{};
    // The expiry must be set before the count is updated, because UpdateMaxWorkerCount asks
    // HasExtraWorker, which reads it.
    s_.Model.SetExtraWorkerExpirationTime(s_.Time.CurrentTime() + std::chrono::seconds(terms.LifetimeSeconds));
    UpdateMaxWorkerCount();
    Save();
}

// Takes an end date decided elsewhere. Unlike HireExtraWorker it replaces the date of a running
// hire and does not save; a date already past leaves the limit without the extra worker.
void WorkerService::ApplyExtraWorkerExpiration(Core::DateTime expiration) {
    s_.Model.SetExtraWorkerExpirationTime(expiration);
    UpdateMaxWorkerCount();
    engine::log::Info("WorkerService: the extra worker is hired until {}", expiration.ToIsoString());
}

// Works the limit out afresh instead of adjusting the old one, so repeated calls do not add up. A
// level count of 2 and extra terms with a count of 1 give 3 during the hire and 2 after it.
void WorkerService::UpdateMaxWorkerCount() {
    int count = s_.LevelWorkerCount ? s_.LevelWorkerCount() : 0;
    const bool extra = HasExtraWorker();
    if (extra) count += s_.ExtraTerms ? s_.ExtraTerms().Count : 1;
    s_.Model.SetWorkerCount(count);
    hasExtraWorkerHired_ = extra;
}

void WorkerService::OnLevelChanged() {
    UpdateMaxWorkerCount();
    NotifyExtraWorkerAvailability();
}

void WorkerService::OnInitialLoadingFinished() {
    UpdateMaxWorkerCount();
    // Saves only when a work was dropped, so an ordinary start sends nothing from here.
    if (DropNeedlessWorks()) Save();
    NotifyExtraWorkerAvailability();
}

void WorkerService::NotifyExtraWorkerAvailability() {
    const bool available = PassedExtraWorkerRequirements();
    // Fires on a change of the answer only, so level-ups that alter nothing stay silent.
    if (extraWorkerAvailable_ == available) return;
    extraWorkerAvailable_ = available;
    if (s_.SignalBus.IsDeclared<Signals::Workers::BuyExtraWorkersAvailabilityUpdateSignal>())
        s_.SignalBus.Fire(Signals::Workers::BuyExtraWorkersAvailabilityUpdateSignal{available});
}

bool WorkerService::DropNeedlessWorks() {
    // The ids are copied first and removed in a second loop, since RemoveWork changes the list the
    // first loop walks through.
    std::vector<std::string> needless;
    for (const auto& work : s_.Model.WorksInProgress()) {
        const auto item = s_.Items.GetItem(work.ItemRuntimeId);
        // A work whose item is gone is needless. Buildings and houses must also still need theirs;
        // for other items, such as obstacles and mines, being there is enough.
        bool needed = item != nullptr;
        if (const auto* building = dynamic_cast<const Map::MapItems::BuildingItemModel*>(item.get()))
            needed = building->BuildRequired();
        else if (const auto* house = dynamic_cast<const Map::MapItems::HouseItemModel*>(item.get()))
            needed = house->RestoreActive();
        if (!needed) needless.push_back(work.ItemRuntimeId);
    }
    for (const auto& runtimeId : needless) {
        engine::log::Warning("WorkerService: the work on {} is no longer needed (its item is gone or done); dropped",
                             runtimeId);
        s_.Model.RemoveWork(runtimeId);
    }
    return !needless.empty();
}

void WorkerService::Build(const std::string& runtimeId, const std::string& workerId) {
    // The state index 0 is a filler: a building's time does not depend on it.
    StartWork(runtimeId, workerId, s_.Data.GetTotalWorkTime(runtimeId, 0));
}

void WorkerService::Degrade(const std::string& runtimeId, int stateIndex, const std::string& workerId) {
    const auto item = s_.Items.GetItem(runtimeId);
    const auto* degrade = dynamic_cast<const Map::MapItems::IDegradeItemModel*>(item.get());
    // The index must name an existing state; otherwise no work starts and nothing is saved.
    if (degrade == nullptr || stateIndex < 0 || stateIndex >= degrade->StateCount()) {
        engine::log::Info("Could not find degrade state for {}.", runtimeId);
        return;
    }
    StartWork(runtimeId, workerId, s_.Data.GetTotalWorkTime(runtimeId, stateIndex));
}

void WorkerService::Destroy(const std::string& runtimeId, const std::string& workerId) {
    // Gives the destroy state's time only if the mine is destroyable by now; before that, index 0
    // would pick the time of its first state.
    StartWork(runtimeId, workerId, s_.Data.GetTotalWorkTime(runtimeId, 0));
}

void WorkerService::Restore(const std::string& runtimeId, const std::string& workerId) {
    const auto item = s_.Items.GetItem(runtimeId);
    if (dynamic_cast<const Map::MapItems::HouseItemModel*>(item.get()) == nullptr) {
        engine::log::Error("WorkerService::Can't start restore on item because it's not a house");
        return;
    }
    StartWork(runtimeId, workerId, s_.Data.GetTotalWorkTime(runtimeId, 0));
}

// An empty worker id stands for a regular worker, whose work ends after the full duration. Special
// workers count in whole seconds, so a fraction is cut off for them.
void WorkerService::StartWork(const std::string& runtimeId, const std::string& workerId, Core::TimeSpan duration) {
    if (!workerId.empty()) {
        StartSpecialWork(workerId, runtimeId, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
        return;
    }
    s_.Model.AddWork(runtimeId, s_.Time.CurrentTime() + duration);
    Save();
}

// Pays for a job out of the worker's stock of seconds. With a stock of 100, a job of 60 and a
// quick time of 5, the stock drops to 40 and the work ends after 5 s. With a stock of 40 and a job
// of 100 the worker is used up, and the work ends after 5 + 60 = 65 s.
void WorkerService::StartSpecialWork(const std::string& workerId, const std::string& runtimeId, std::int64_t seconds) {
    const auto* worker = s_.Model.GetSpecialWorker(workerId);
    if (worker == nullptr) {
        engine::log::Error("WorkerService: {} is not a special worker; no work started", workerId);
        return;
    }
    const auto now = s_.Time.CurrentTime();
    std::int64_t duration = seconds;
    if (const auto* running = s_.Model.GetWorkInfo(runtimeId)) {
        // The same worker dropped again on its own work changes nothing and pays nothing.
        if (running->WorkerId == workerId) return;
        // The special worker takes over what is left of the running work; never more than nothing
        // is paid for a work whose end has just passed.
        duration = std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::seconds>(running->EndTime - now).count());
        s_.Model.RemoveWork(runtimeId);
    }
    const auto config = s_.SpecialWorkers ? s_.SpecialWorkers() : nullptr;
    const int quick = config ? config->QuickBuildTime : 0;
    // Looked up again because the model may have changed since the first lookup, when the running
    // work was removed.
    worker = s_.Model.GetSpecialWorker(workerId);
    // Copied out because the entry is removed below, while the end time still needs the old stock.
    const std::int64_t left = worker->LeftTime;
    const std::int64_t remaining = left - duration;
    auto workerModel = s_.Items.GetItem(workerId);
    // A stock that matches the job exactly also uses the worker up: 60 - 60 = 0.
    if (remaining <= 0) {
        // The cell of the item worked on, not of the worker: the configured item is spawned there.
        // Without a known cell the signal keeps its default coordinates.
        const auto cell = s_.ItemCell ? s_.ItemCell(runtimeId) : std::nullopt;
        if (workerModel) workerModel->SendItemDestroyed();
        s_.Model.RemoveSpecialWorker(workerId);
        if (config && !config->GenerateItemId.empty()) {
            Signals::Map::SpawnSingleItemSignal spawn;
            if (cell) spawn.SpawnCoordinates = *cell;
            spawn.ItemId = config->GenerateItemId;
            spawn.Placement = Map::SpawnItemPlacement::ExtraWorker;
            s_.SignalBus.Fire(spawn);
        }
    } else {
        // The stock is a member of the list entry: replace the entry with the lowered one.
        s_.Model.RemoveSpecialWorker(workerId);
        s_.Model.AddSpecialWorker(Models::Workers::SpecialWorkerModel{workerId, static_cast<int>(remaining)});
        if (workerModel) workerModel->Select(false);
    }
    // The quick time applies only if there was something to do, and the part of the job the stock
    // could not cover is added on top. A takeover with 0 s left therefore ends at once.
    const std::int64_t endSeconds = (duration > 0 ? quick : 0) + (duration > left ? duration - left : 0);
    s_.Model.AddWork(runtimeId, workerId, now + std::chrono::seconds(endSeconds), now + std::chrono::seconds(quick));
    Save();
}

// Does nothing when no work is listed: success is then dropped without being called. Otherwise it
// waits for a save that carries the removal, possibly a later retry.
void WorkerService::Finish(const std::string& runtimeId, std::function<void()> success) {
    if (!s_.Model.RemoveWork(runtimeId)) return;
    // Forgetting the pending skip makes its late answer end in done(false) without taking any
    // currency.
    pendingSkips_.erase(std::remove(pendingSkips_.begin(), pendingSkips_.end(), runtimeId), pendingSkips_.end());
    Save(std::move(success));
}

void WorkerService::Stop(const std::string& runtimeId) {
    if (s_.Model.RemoveWork(runtimeId)) Save();
}

void WorkerService::OnTimerSkip(const Signals::TimerSkip::TimerSkipSignal& signal) {
    const auto* work = s_.Model.GetWorkInfo(signal.RuntimeId);
    if (work == nullptr) return;
    const auto now = s_.Time.CurrentTime();
    // A positive number of seconds is taken off the end: with 100 s left, a skip of 30 leaves 70.
    // Zero or less ends the work now.
    const Core::DateTime end = signal.Seconds > 0
                                   ? work->EndTime - Core::SecondsToTimeSpanRoundedToMilliseconds(signal.Seconds)
                                   : now;
    // A paid skip has saved its end already.
    if (work->EndTime <= now && end <= now) return;
    // The smaller of the two ends is kept, so a skip cannot lengthen a work.
    s_.Model.SetEndTime(signal.RuntimeId, std::min(end, work->EndTime));
    s_.Model.ModelChangedEvent.Raise();
    Save();
}

bool WorkerService::SkipPending(const std::string& runtimeId) const {
    return std::find(pendingSkips_.begin(), pendingSkips_.end(), runtimeId) != pendingSkips_.end();
}

// True means the request was sent and done will bring the result; false means nothing was started
// and done is not called. Currency is taken only after the save has succeeded, so a failed save
// costs the player nothing.
bool WorkerService::SkipPaid(const std::string& runtimeId, int price, std::function<void(bool)> done) {
    const auto* work = s_.Model.GetWorkInfo(runtimeId);
    const auto now = s_.Time.CurrentTime();
    if (work == nullptr || work->EndTime <= now) return false;
    if (SkipPending(runtimeId)) {
        engine::log::Info("WorkerService: a skip of the work on {} is already on the way", runtimeId);
        return false;
    }
    // A price of 0 needs no balance check. A positive price is refused when there is no way to
    // check the balance.
    if (price < 0 || (price > 0 && (!s_.HasHardCurrency || !s_.HasHardCurrency(price)))) return false;
    pendingSkips_.push_back(runtimeId);
    // The document goes out with the end at now; the model keeps its end until the answer.
    const Core::DateTime oldEnd = work->EndTime;
    // Set without raising the change event, as the new end is not final. The save has to read the
    // model before it returns, because the old end is put back right after it.
    s_.Model.SetEndTime(runtimeId, now);
    const engine::CancellationToken alive = scope_.Token();
    auto finish = [this, alive, runtimeId, price, done](bool ok) {
        if (alive.IsCancellationRequested()) return;
        // Read before the erase below, which would make the answer false in all cases.
        const bool wasPending = SkipPending(runtimeId);
        pendingSkips_.erase(std::remove(pendingSkips_.begin(), pendingSkips_.end(), runtimeId), pendingSkips_.end());
        const auto* current = s_.Model.GetWorkInfo(runtimeId);
        // Even a successful save counts for nothing if the work was finished in the meantime: its
        // pending entry or the work itself is then gone.
        if (!ok || !wasPending || current == nullptr) {
            if (!ok) engine::log::Info("WorkerService: the skip of the work on {} was not saved; nothing changed", runtimeId);
            if (done) done(false);
            return;
        }
        if (price > 0 && s_.SpendHardCurrency) s_.SpendHardCurrency(price);
        // Uses the time of the answer, not of the request, so the end is not later than the clock
        // at that moment.
        s_.Model.SetEndTime(runtimeId, s_.Time.CurrentTime());
        s_.Model.ModelChangedEvent.Raise();
        if (done) done(true);
    };
    s_.Save(s_.Model, [finish] { finish(true); }, [finish] { finish(false); });
    s_.Model.SetEndTime(runtimeId, oldEnd);
    return true;
}

void WorkerService::OnNewPlayableItem(const Signals::Map::NewPlayableItemAddedOnFieldSignal& signal) {
    // Special workers of the saved field come back registered with their stock by the profile
    // load. One without a registration there has used its stock up (its removal is saved at once,
    // the field's a little later): it is not hired again.
    if (!signal.ItemModel || signal.FromSavedField) return;
    const auto config = s_.SpecialWorkers ? s_.SpecialWorkers() : nullptr;
    // Other items added to the field pass through here as well; only the configured special worker
    // is registered.
    if (!config || signal.ItemModel->DesignId() != config->SpecialWorkerId) return;
    // A worker already listed keeps the stock it has left instead of getting a full one again.
    if (s_.Model.GetSpecialWorker(signal.ItemModel->RuntimeId()) != nullptr) return;
    s_.Model.AddSpecialWorker(Models::Workers::SpecialWorkerModel{signal.ItemModel->RuntimeId(), config->WorkerLifeTime});
    Save();
}

void WorkerService::Save(std::function<void()> success) {
    const std::uint64_t save = ++lastSave_;
    // Queued under this save's number before anything is sent, so it is found even if the answer
    // comes during the call.
    if (success) pendingSuccess_.push_back({save, std::move(success)});
    // Without a save callback the change counts as saved at once, and waiting callbacks still run.
    if (!s_.Save) {
        OnSaveSucceeded(save);
        return;
    }
    const engine::CancellationToken alive = scope_.Token();
    s_.Save(
        s_.Model,
        [this, alive, save] {
            if (!alive.IsCancellationRequested()) OnSaveSucceeded(save);
        },
        [this, alive] {
            if (!alive.IsCancellationRequested()) OnSaveFailed();
        });
}

// A callback queued with save 5 stays when save 4 is answered and is released by 5, 6 or any later
// one.
void WorkerService::OnSaveSucceeded(std::uint64_t save) {
    // Every save sends the whole state: a save at or after the one that removed a work carries
    // that removal; an earlier one still held the work.
    std::vector<std::function<void()>> released;
    std::erase_if(pendingSuccess_, [&](PendingSuccess& pending) {
        if (pending.Save > save) return false;
        released.push_back(std::move(pending.Success));
        return true;
    });
    // While a callback still waits, a planned retry stays in place, as the change it waits for is
    // not yet confirmed.
    if (pendingSuccess_.empty()) {
        retryAt_.reset();
        retryDelay_ = kFirstRetrySeconds;
    }
    // Called after the list has been tidied, because a callback may start another save and so add
    // to pendingSuccess_, which must not happen during the erase.
    for (auto& success : released) success();
}

// Waiting callbacks stay queued for the retry that Tick sends.
void WorkerService::OnSaveFailed() {
    engine::log::Error("WorkerService: the worker state was not saved; retrying in {} s", retryDelay_);
    // A retry already planned keeps its time, so further failures do not push it back. Without a
    // clock no retry is planned.
    if (!retryAt_ && s_.Seconds) retryAt_ = s_.Seconds() + retryDelay_;
    // The delay doubles with each failure up to the maximum and starts from the first value again
    // once a save succeeds with nothing left waiting.
    retryDelay_ = std::min(kMaxRetrySeconds, retryDelay_ * 2);
}

}  // namespace Game::Workers
