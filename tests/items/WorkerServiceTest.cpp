// The worker service: regular slots by level and the extra worker, special workers paying from
// their stock, timer skips, the save of every change and the retry of a failed save, the paid
// skip charged once.

#include "app/signals/AppSignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "data/config/FieldObjectData.hpp"
#include "field/FieldTestSupport.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "items/workers/WorkerService.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Game::Workers::WorkerService;

// Runs the service against a test field, with lambdas in place of the backend, the level, the shop
// terms and the wallet. The save lambda answers in one of three ways: at once with success, at
// once with failure (failSaves), or later by the test's own hand (holdAnswers).
class WorkerServiceTest : public ::testing::Test {
protected:
    WorkerServiceTest() {
        auto building = field.configs.Add<ConfigsData::BuildingData>("HUT");
        building->BuildTime = 300;
        auto shortJob = field.configs.Add<ConfigsData::BuildingData>("SHED");
        shortJob->BuildTime = 60;
        field.configs.Add<ConfigsData::SpecialWorkersData>("WORKER");
        special->SpecialWorkerId = "WORKER";
        special->GenerateItemId = "A1";
        // The stock of 100 s covers a SHED (60 s, 40 left) but then falls short of a HUT (300 s),
        // which is how the tests reach both the paid and the used-up case.
        special->WorkerLifeTime = 100;
        special->QuickBuildTime = 5;
        field.BuildEmpty(6, 6);
        service.Initialize();
    }

    WorkerService::Services MakeServices() {
        return WorkerService::Services{
            field.bus, field.workers, field.workerData, field.time, field.data,
            [this](const Models::Workers::WorkersDataModel& model, std::function<void()> ok, std::function<void()> fail) {
                // Counts attempts, so a failed save and its retry each add one.
                ++saves;
                lastSavedWorks = model.WorksInProgress().size();
                // An empty document leaves lastSavedEnd at its former value; read it only after a
                // save that held a work.
                if (!model.WorksInProgress().empty()) lastSavedEnd = model.WorksInProgress().front().EndTime;
                // The backend keeps the document of the last save it took.
                ok = [this, document = model.WorksInProgress(), ok = std::move(ok)] {
                    // The works were copied when the save was sent, so an answer released late
                    // stores that older document and not the model's present state. A failed save
                    // leaves backendWorks as it was.
                    backendWorks = document;
                    ok();
                };
                // Holding is tested first, so failSaves has no effect while holdAnswers is set.
                if (holdAnswers) {
                    pending.push_back({std::move(ok), std::move(fail)});
                } else if (failSaves) {
                    fail();
                } else {
                    ok();
                }
            },
            [this] { return levelWorkers; },
            [this] { return terms; },
            {},
            [this] { return special; },
            [this](const std::string& id) -> std::optional<Game::Map::CellCoordinates> {
                return field.provider.GetItemFieldPosition(id);
            },
            [this] { return seconds; },
            [this](int price) { return hard >= price; },
            [this](int price) { hard -= price; }};
    }

    std::string Place(const std::string& design, int x, int y) { return field.Place(design, x, y)->RuntimeId(); }

    fieldtest::Field field;
    int levelWorkers = 2;
    // One extra slot for 3600 s: with two level slots a hire raises the maximum to 3 for an hour.
    WorkerService::ExtraWorkerTerms terms{1, 3600};
    std::shared_ptr<ConfigsData::SpecialWorkersConfig> special = std::make_shared<ConfigsData::SpecialWorkersConfig>();
    int saves = 0;
    std::size_t lastSavedWorks = 0;
    Core::DateTime lastSavedEnd;
    bool failSaves = false;
    bool holdAnswers = false;
    // Held answers in sending order; first reports success, second failure. Calling one does not
    // remove it, so the size stays the number of saves held since the last clear.
    std::vector<std::pair<std::function<void()>, std::function<void()>>> pending;
    std::vector<Models::Workers::WorkModel> backendWorks;
    // Clock for the save retry delay, moved apart from field.time, which decides when works and
    // the hire end.
    double seconds = 0;
    int hard = 100;
    // Must stay the last member: MakeServices() reads field while the service is being built, and
    // its lambdas use the members above through this.
    WorkerService service{MakeServices()};
};

// ---- regular slots ----------------------------------------------------------------------------------

struct SlotCase {
    const char* name;
    int levelWorkers;
    bool hired;
    int regularWorks;
    int specialWorks;
    // The last two fields are the expected results. A worker is free while the maximum exceeds the
    // regular works: with 2 level slots, a hire and 2 regular works, 3 - 2 leaves one.
    int maxWorkers;
    bool freeWorker;
};

TEST_F(WorkerServiceTest, SlotsComeFromTheLevelAndTheHiredExtraWorker) {
    const SlotCase cases[] = {
        {"two slots, one regular work", 2, false, 1, 0, 2, true},
        {"two slots, both busy", 2, false, 2, 0, 2, false},
        {"special works take no slot", 2, false, 1, 3, 2, true},
        {"a level without a row", 0, false, 0, 0, 0, false},
        {"a level without a row, extra worker hired", 0, true, 0, 0, 1, true},
        {"two slots busy, extra worker hired", 2, true, 2, 0, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one field, so works and slots of the previous case have to go first.
        field.workers.Reset();
        field.workers.SetExtraWorkerExpirationTime(c.hired ? std::optional(field.time.now + 1h) : std::nullopt);
        // AddWork without a worker id makes a regular work that takes a slot; the longer call
        // below names a special worker and takes none.
        for (int i = 0; i < c.regularWorks; ++i) field.workers.AddWork("r" + std::to_string(i), field.time.now + 1h);
        for (int i = 0; i < c.specialWorks; ++i)
            field.workers.AddWork("s" + std::to_string(i), "w" + std::to_string(i), field.time.now + 1h, std::nullopt);
        levelWorkers = c.levelWorkers;
        // Changing the level or the hire does not by itself settle the maximum here; this call
        // brings both into the model before it is read.
        service.UpdateMaxWorkerCount();
        EXPECT_EQ(field.workers.MaxWorkerCount(), c.maxWorkers);
        EXPECT_EQ(field.workerData.HaveFreeWorkers(), c.freeWorker);
    }
}

TEST_F(WorkerServiceTest, AHireLastsItsLifetimeToTheSecondAndItsWorkOutlivesIt) {
    service.UpdateMaxWorkerCount();
    service.HireExtraWorker();
    EXPECT_EQ(*field.workers.ExtraWorkerExpirationDate(), *Core::DateTime::FromParts(2024, 5, 1, 13, 0, 0));
    EXPECT_EQ(field.workers.MaxWorkerCount(), 3);
    EXPECT_EQ(saves, 1);
    service.HireExtraWorker();  // refused while one is active
    EXPECT_EQ(*field.workers.ExtraWorkerExpirationDate(), *Core::DateTime::FromParts(2024, 5, 1, 13, 0, 0));
    // Three works of two hours fill all three slots and outlast the one-hour hire.
    for (const char* id : {"a", "b", "c"}) field.workers.AddWork(id, field.time.now + 2h);

    field.time.now += 3599s + 999ms;
    EXPECT_TRUE(service.HasExtraWorker()) << "whole seconds: 12:59:59.999 is still before 13:00:00";
    field.time.now += 1ms;
    EXPECT_FALSE(service.HasExtraWorker());
    // The tick notices the expired hire and lowers the maximum to 2 while three works still run,
    // so the available count becomes 2 - 3 = -1. Code reading that count must cope with a negative
    // value.
    service.Tick();
    EXPECT_EQ(field.workers.MaxWorkerCount(), 2);
    EXPECT_EQ(field.workers.AvailableWorkerCount(), -1);
    EXPECT_FALSE(field.workerData.HaveFreeWorkers());
    EXPECT_FALSE(service.CanHireExtraWorker()) << "the rehire waits until the extra slot's work is done";
    // With two works left the count is back at 0, and that is enough for a new hire: no free
    // regular slot is needed, just no overdrawn one.
    field.workers.RemoveWork("a");
    EXPECT_TRUE(service.CanHireExtraWorker());
}

// ---- starting, skipping and ending works ---------------------------------------------------------

TEST_F(WorkerServiceTest, AWorkTakesItsRecordsTimeAndASkipMovesItsEnd) {
    const auto hut = Place("HUT", 0, 0);
    // An empty worker id asks for a regular worker.
    service.Build(hut, "");
    ASSERT_TRUE(field.workerData.IsWorkInProgress(hut));
    EXPECT_EQ(field.workerData.GetEndTime(hut), field.time.now + 300s);
    EXPECT_EQ(saves, 1);
    // The last argument is the number of seconds to take off: 300 - 30 = 270. Zero is special and
    // ends the work now, as the next signal shows.
    field.bus.Fire(Signals::TimerSkip::TimerSkipSignal("HUT", hut, 0, 30.0f));
    EXPECT_EQ(field.workerData.GetEndTime(hut), field.time.now + 270s);
    field.bus.Fire(Signals::TimerSkip::TimerSkipSignal("HUT", hut, 0, 0.0f));
    EXPECT_EQ(field.workerData.GetEndTime(hut), field.time.now);
    EXPECT_EQ(saves, 3);
    field.bus.Fire(Signals::TimerSkip::TimerSkipSignal("X", "no-work", 0, 0.0f));
    EXPECT_EQ(saves, 3) << "a skip without a work is not saved";
}

TEST_F(WorkerServiceTest, FinishRunsItsCompletionOnlyAfterASavedEndAndRetriesAFailedSave) {
    const auto hut = Place("HUT", 0, 0);
    int done = 0;
    // The completion is dropped, not kept for later: the count of done stays 0 here and reaches
    // just 1 after the real finish below.
    service.Finish(hut, [&] { ++done; });
    EXPECT_EQ(saves, 0) << "nothing to finish: no save, no completion";
    EXPECT_EQ(done, 0);

    service.Build(hut, "");
    failSaves = true;
    service.Finish(hut, [&] { ++done; });
    // The work leaves the model at once, even though its save failed; what waits for the backend
    // is the completion.
    EXPECT_FALSE(field.workerData.IsWorkInProgress(hut));
    EXPECT_EQ(done, 0) << "the end is not saved yet";
    ASSERT_TRUE(service.SaveRetryPending());
    // The failure came at 0, so the first retry is due at 1.0. That one fails too and doubles the
    // delay, which puts the next at 1.0 + 2 = 3.0; hence 2.9 is still too early.
    seconds = 0.5;
    service.Tick();
    EXPECT_EQ(saves, 2) << "not before a second";
    seconds = 1.0;
    service.Tick();
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(done, 0);
    failSaves = false;
    seconds = 2.9;
    service.Tick();
    EXPECT_EQ(saves, 3) << "the delay doubled to 2 s";
    seconds = 3.0;
    service.Tick();
    EXPECT_EQ(saves, 4);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(service.SaveRetryPending());
    EXPECT_EQ(lastSavedWorks, 0u);
}

// ---- special workers ------------------------------------------------------------------------------

TEST_F(WorkerServiceTest, ASpecialWorkerPaysJobsFromItsStockAndIsUsedUpByOneTooLong) {
    const auto worker = Place("WORKER", 5, 5);
    // Placing the item does not enter the worker in the stock in this test; the signal does, with
    // the configured life of 100 s.
    field.bus.Fire(Signals::Map::NewPlayableItemAddedOnFieldSignal(field.provider.GetItemFieldPosition(worker),
                                                                  field.data.GetItem(worker)));
    ASSERT_EQ(field.workerData.GetSpecialWorkerLeftTime(worker), 100);

    const auto shed = Place("SHED", 0, 0);
    // The full 60 s are charged to the stock (100 - 60 = 40), while the building itself takes just
    // the quick phase of 5 s.
    service.Build(shed, worker);
    EXPECT_EQ(field.workerData.GetSpecialWorkerLeftTime(worker), 40);
    EXPECT_EQ(field.workerData.GetEndTime(shed), field.time.now + 5s) << "the quick phase only";
    EXPECT_EQ(field.workerData.GetSkipEndTime(shed), field.time.now + 5s);
    service.Build(shed, worker);
    EXPECT_EQ(field.workerData.GetSpecialWorkerLeftTime(worker), 40) << "the same worker again changes nothing";
    service.Finish(shed, {});

    std::vector<Signals::Map::SpawnSingleItemSignal> spawns;
    auto spawned = field.bus.Connect<Signals::Map::SpawnSingleItemSignal>(
        [&](const Signals::Map::SpawnSingleItemSignal& s) { spawns.push_back(s); });
    bool removed = false;
    // Subscribed before the build, because the worker item is destroyed during that call.
    field.data.GetItem(worker)->Destroyed.Subscribe([&](auto&) { removed = true; });
    const auto hut = Place("HUT", 2, 0);
    // The hut needs 300 s and the stock holds 40, so 260 s remain to be waited for after the quick
    // phase. The worker is used up, its item goes, and the configured A1 is spawned from the hut's
    // position.
    service.Build(hut, worker);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(field.workerData.IsSpecialWorker(worker));
    EXPECT_EQ(field.workerData.GetEndTime(hut), field.time.now + 5s + 260s) << "quick phase + what the stock left";
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].ItemId, "A1");
    EXPECT_EQ(spawns[0].Placement, Game::Map::SpawnItemPlacement::ExtraWorker);
    EXPECT_EQ(spawns[0].SpawnCoordinates, field.provider.GetItemFieldPosition(hut));
}

TEST_F(WorkerServiceTest, ASpecialWorkerTakingOverPaysOnlyWhatIsLeftAndNeverTime) {
    field.workers.AddSpecialWorker({"W", 100});
    const auto hut = Place("HUT", 0, 0);
    service.Build(hut, "");
    // 250 of the hut's 300 s have passed, so W pays the remaining 50 and keeps 100 - 50 = 50.
    field.time.now += 250s;
    service.Build(hut, "W");
    EXPECT_EQ(field.workerData.GetSpecialWorkerLeftTime("W"), 50);
    EXPECT_TRUE(field.workerData.IsSpecialWorkInProgress(hut));
    EXPECT_EQ(field.workers.AvailableWorkerCount(), field.workers.MaxWorkerCount()) << "the regular slot is free";

    field.workers.AddSpecialWorker({"V", 100});
    const auto shed = Place("SHED", 2, 0);
    service.Build(shed, "");
    // The shed's 60 s are over by 10. The remainder must be held at zero: charging -10 would raise
    // V's stock to 110. The end becomes the present moment, with no quick phase added.
    field.time.now += 70s;  // the regular work's end has passed
    service.Build(shed, "V");
    EXPECT_EQ(field.workerData.GetSpecialWorkerLeftTime("V"), 100) << "an ended work costs nothing, never adds time";
    EXPECT_EQ(field.workerData.GetEndTime(shed), field.time.now);
}

// ---- the paid skip ---------------------------------------------------------------------------------

TEST_F(WorkerServiceTest, APaidSkipChargesOnceAndOnlyAfterItsSaveWasTaken) {
    const auto hut = Place("HUT", 0, 0);
    service.Build(hut, "");
    const auto end = field.workerData.GetEndTime(hut);
    // Set after the build, so that save was answered at once and pending holds just the saves of
    // the skip.
    holdAnswers = true;
    int results = 0;
    bool outcome = false;
    ASSERT_TRUE(service.SkipPaid(hut, 5, [&](bool ok) { ++results, outcome = ok; }));
    // The saved document differs from the model here: it carries the new end, while the model
    // changes when the answer arrives. This keeps a failed save from needing an undo.
    EXPECT_EQ(lastSavedEnd, field.time.now) << "the document goes out with the new end";
    EXPECT_EQ(field.workerData.GetEndTime(hut), end) << "the model keeps its end until the answer";
    EXPECT_FALSE(service.SkipPaid(hut, 5, {})) << "a second tap while the first is on the way";
    EXPECT_EQ(pending.size(), 1u);
    // Success does everything together: the price is taken (100 - 5 = 95), the work's end moves to
    // now and the callback gets true.
    pending[0].first();
    EXPECT_EQ(hard, 95);
    EXPECT_EQ(results, 1);
    EXPECT_TRUE(outcome);
    EXPECT_EQ(field.workerData.GetEndTime(hut), field.time.now);
    EXPECT_FALSE(service.SkipPaid(hut, 5, {})) << "the work has ended";
    EXPECT_EQ(hard, 95);
}

TEST_F(WorkerServiceTest, AFailedPaidSkipChangesNeitherTheWalletNorTheWork) {
    const auto hut = Place("HUT", 0, 0);
    service.Build(hut, "");
    const auto end = field.workerData.GetEndTime(hut);
    holdAnswers = true;
    bool outcome = true;
    ASSERT_TRUE(service.SkipPaid(hut, 5, [&](bool ok) { outcome = ok; }));
    // The failed answer also clears the pending mark; otherwise this work would refuse further
    // skips.
    pending[0].second();
    EXPECT_FALSE(outcome);
    EXPECT_EQ(hard, 100);
    EXPECT_EQ(field.workerData.GetEndTime(hut), end);
    EXPECT_FALSE(service.SkipPending(hut));
    EXPECT_FALSE(service.SkipPaid(hut, 500, {})) << "not enough hard currency: nothing is sent";
    EXPECT_EQ(pending.size(), 1u);
}

// ---- a finished work and the saves in flight ------------------------------------------------------

TEST_F(WorkerServiceTest, AFinishedWorkIsReleasedOnlyByTheSaveThatRemovedIt) {
    for (const bool removalSaved : {true, false}) {
        SCOPED_TRACE(removalSaved ? "the removing save succeeds" : "the removing save fails");
        field.workers.Reset();
        // Reset clears the works but not the buildings on the field, so the second pass builds on
        // row 3 instead of the occupied row 0.
        const int row = removalSaved ? 0 : 3;
        const auto hut = Place("HUT", 0, row);
        const auto shed = Place("SHED", 2, row);
        holdAnswers = false;
        pending.clear();
        service.Build(hut, "");
        holdAnswers = true;
        service.Build(shed, "");  // save A: still holds the hut's work
        int done = 0;
        service.Finish(hut, [&] { ++done; });  // save B: drops it
        ASSERT_EQ(pending.size(), 2u);
        // Save A was taken, so the backend now holds both works, though the model has already
        // dropped the hut's. Running the completion here would release a building whose work a
        // reload brings back.
        pending[0].first();
        EXPECT_EQ(done, 0) << "the answer to a save sent before the end releases nothing";
        if (removalSaved) {
            pending[1].first();
            EXPECT_EQ(done, 1);
            continue;
        }
        pending[1].second();
        EXPECT_EQ(done, 0);
        // The game closes; the next start loads the backend's document: the work still runs and
        // its building still waits for it, so the load keeps it.
        field.workers.Reset();
        // backendWorks is still save A's document, since the failed save B never replaced it; the
        // hut's work therefore returns with the shed's.
        for (const auto& work : backendWorks) field.workers.AddWork(work.ItemRuntimeId, work.EndTime);
        holdAnswers = false;
        field.bus.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
        EXPECT_TRUE(field.workerData.IsWorkInProgress(hut));
        EXPECT_TRUE(field.workerData.IsWorkInProgress(shed));
    }
}

TEST_F(WorkerServiceTest, TheLoadDropsWorksWhoseItemNoLongerNeedsOne) {
    const auto built = field.Place("HUT", 0, 0);
    const auto waiting = Place("SHED", 2, 0);
    // Completes the building directly on its model, past the worker service, so the work added
    // next belongs to an item that no longer needs it. The reference cast throws if the item is
    // not a building.
    dynamic_cast<Game::Map::MapItems::BuildingItemModel&>(*built).CompleteBuilding();
    field.workers.AddWork(built->RuntimeId(), field.time.now - 1h);
    field.workers.AddWork(waiting, field.time.now + 1h);
    // No item on the field has this id, so the work is dropped although its end is still an hour
    // ahead.
    field.workers.AddWork("gone", field.time.now + 1h);
    field.bus.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    EXPECT_FALSE(field.workerData.IsWorkInProgress(built->RuntimeId()));
    EXPECT_FALSE(field.workerData.IsWorkInProgress("gone"));
    EXPECT_TRUE(field.workerData.IsWorkInProgress(waiting));
    // Two works are dropped but one save covers both, and its document keeps just the waiting
    // shed's.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(backendWorks.size(), 1u) << "the freed slots are saved";
}

}  // namespace
