/*
 * Checks how an asset load reports its outcome to an awaiting task, to a callback and to the log.
 * The fixture steps a frame loop on a manual clock, with the loader updated in one phase and
 * coroutines run in another, so loads and tasks advance only when a test calls Frames. The
 * temporary folder holds a single asset, Configs/MapData.json, and the other addresses used here
 * fail on purpose.
 */
#include "app/assets/AssetLoadService.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using engine::TextAsset;
using Services::AssetLoad::AssetLoadService;

class AssetLoadServiceTest : public ::testing::Test {
protected:
    AssetLoadServiceTest() : loop(clock), current(scheduler), loader(temp.Path()), service(loader) {
        testsupport::WriteFile(temp.Path() / "Configs/MapData.json", "{}");
        loop.Add(engine::FramePhase::Update, [this](const engine::FrameTime&) { loader.Update(); });
        loop.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& f) { scheduler.RunFrame(f); });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(1.0 / 60.0);
            loop.Step();
        }
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before the
    // loader takes its path, and the task scope goes first, while the service, loader and
    // scheduler are still alive.
    testsupport::TempDir temp;
    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current;
    engine::AssetLoader loader;
    AssetLoadService service;
    engine::TaskScope scope{"AssetLoadServiceTest"};
};

// The key is taken by value so that the coroutine frame owns its copy across the suspension. The
// out pointers are written after the await, so their targets must outlive the task; done tells a
// load that ended with null from one that never ended.
engine::Task<void> LoadInto(AssetLoadService* service, std::string key, std::shared_ptr<TextAsset>* out, bool* done) {
    auto load = service->LoadAsset<TextAsset>(key);
    *out = co_await load;
    *done = true;
}

TEST_F(AssetLoadServiceTest, TheSameAddressTwiceStartsTwoLoadsAndBothYieldTheAsset) {
    std::shared_ptr<TextAsset> first, second;
    bool firstDone = false, secondDone = false;
    scope.Spawn(LoadInto(&service, "Configs/MapData.json", &first, &firstDone));
    scope.Spawn(LoadInto(&service, "Configs/MapData.json", &second, &secondDone));
    // No frame has run yet, so both tasks must have reached LoadAsset inside Spawn, and equal
    // addresses are not merged into one pending load.
    EXPECT_EQ(loader.PendingCount(), 2u);
    Frames(3);
    ASSERT_TRUE(firstDone && secondDone);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Text(), "{}");
    EXPECT_EQ(second->Text(), "{}");
}

TEST_F(AssetLoadServiceTest, AFailedLoadLogsOnceNeverCallsBackAndYieldsNull) {
    engine::log::LogCapture capture;
    int calls = 0;
    // Not awaited: the error line and the callback do not depend on anyone awaiting the task.
    auto ignored = service.LoadAsset<TextAsset>("Configs/Nope.json", [&](const std::shared_ptr<TextAsset>&) { ++calls; });
    // Starts non-null, so the null found at the end must have been written by the task.
    std::shared_ptr<TextAsset> result = std::make_shared<TextAsset>();
    bool done = false;
    scope.Spawn(LoadInto(&service, "Configs/Other.json", &result, &done));
    Frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "AssetLoadService:: Non existing path! PathKey = Configs/Nope.json"), 1);
    // The shorter text matches both failures: one line for Nope.json and one for Other.json.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "AssetLoadService:: Non existing path!"), 2);
}

TEST_F(AssetLoadServiceTest, ASuccessfulLoadCallsTheCallbackWithTheAsset) {
    std::string seen;
    auto ignored = service.LoadAsset<TextAsset>("Configs/MapData.json",
                                                [&](const std::shared_ptr<TextAsset>& asset) { seen = asset->name; });
    Frames(1);
    EXPECT_EQ(seen, "MapData");
}

// A reference set on a template loads like an address; a broken one is named by its text form.
TEST_F(AssetLoadServiceTest, AnAssetReferenceLoadsAndABrokenOneIsNamedInTheErrorLine) {
    engine::log::LogCapture capture;
    std::string seen;
    int missing = 0;
    auto found = service.LoadAsset<TextAsset>(engine::AssetReference{"Configs/MapData.json"},
                                              [&](const std::shared_ptr<TextAsset>& asset) { seen = asset->name; });
    auto broken = service.LoadAsset<TextAsset>(engine::AssetReference{"Configs/Gone.json"},
                                               [&](const std::shared_ptr<TextAsset>&) { ++missing; });
    Frames(2);
    EXPECT_EQ(seen, "MapData");
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "AssetLoadService:: Non existing path! PathKey = [Configs/Gone.json]"), 1);
}

}  // namespace

