/*
 * Runs the daily tasks service against real trackers, requirements, writer and provider, with a
 * fake backend and hand-moved clocks. Game signals fired on the bus reach the trackers, which
 * raise the requirements' values; the service gathers the changes and sends them to the backend as
 * a batch once enough frame time has passed. The backend only records calls, so a test chooses
 * when, and with what, each request is answered. An answer must be in the model before the service
 * is initialized, and the daily task tutorial must be complete for anything to be tracked.
 */
#include <gtest/gtest.h>

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/Signals.hpp"
#include "backend/BackendErrors.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "goals/dailytasks/DailyTasksService.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <vector>

namespace {

using ClientApi::Models::DailyTasksClientModel;
using engine::log::Level;
using Services::DailyTask::DailyTaskUpdateData;

// Each request is stored with its callbacks and nothing is answered by itself. A test calls
// success or fail on the stored entry, so it can let time pass while a request is still open.
struct FakeBackend final : Services::DailyTask::IDailyTasksBackend {
    struct Call {
        std::string name;
        std::vector<DailyTaskUpdateData> updates;
        std::string id;
        Answer success;
        Failure fail;
    };
    std::vector<Call> calls;
    void GetDailyTasks(Answer s, Failure f) override { calls.push_back({"get", {}, {}, s, f}); }
    void SetBatchedDailyTasksProgress(const std::vector<DailyTaskUpdateData>& u, Answer s, Failure f) override {
        calls.push_back({"batch", u, {}, s, f});
    }
    void CollectDailyTaskReward(const std::string& id, Answer s, Failure f) override { calls.push_back({"collect", {}, id, s, f}); }
    // The day index is kept as text in the same id field that task claims use.
    void CollectDailyReward(int day, Answer s, Failure f) override { calls.push_back({"day", {}, std::to_string(day), s, f}); }
    std::size_t Count(const std::string& name) const {
        return std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; });
    }
};

// The limits used throughout the tests: five merges of at least three items, two opened chests,
// ten energy spent.
std::shared_ptr<ConfigsData::DailyTasks::DailyTasksConfig> Config() {
    auto read = Data::Json::ReadJson<ConfigsData::DailyTasks::DailyTasksConfig>(nlohmann::json::parse(R"({"DailyTasks":[
        {"Id":"merge","RewardId":"r_merge","RequirementData":
            {"$type":"ConfigsData.DailyTasks.Requirements.MergeRequirementData, Game","RequiredValue":5,"MinimumItemsPerMerge":3}},
        {"Id":"chests","RewardId":"r_chests","RequirementData":
            {"$type":"ConfigsData.DailyTasks.Requirements.OpenChestsRequirementData, Game","RequiredValue":2,"ChestId":""}},
        {"Id":"spend","RewardId":"r_spend","RequirementData":
            {"$type":"ConfigsData.DailyTasks.Requirements.SpendEnergyRequirementData, Game","RequiredValue":10}}]})"),
                                                                                "DailyTasks.json");
    EXPECT_TRUE(read.has_value()) << read.error();
    auto config = std::make_shared<ConfigsData::DailyTasks::DailyTasksConfig>(std::move(*read));
    config->Initialize();
    return config;
}

class DailyTasksServiceTest : public ::testing::Test {
protected:
    DailyTasksServiceTest() {
        Installers::DeclareSignals(bus_);
        // The trackers come first, since the requirements service is built from them and the daily
        // tasks service in turn holds a reference to that one.
        trackers_ = Requirements::Trackers::CreateTrackers({bus_, {}, &tutorial_, nullptr, nullptr, &time_});
        // No container runs the life cycle here, so the fixture does it: trackers that implement
        // the interface are initialized and the others are skipped. Dispose and Tick are handled
        // the same way below.
        for (auto& t : trackers_)
            if (auto* i = dynamic_cast<engine::di::IInitializable*>(t.get())) i->Initialize();
        requirements_ = std::make_unique<Requirements::Service::RequirementsService>(trackers_);
        // The configuration, frame time and clock are passed as callbacks that read the fixture's
        // members at each call, so later changes to those members reach the service.
        service_ = std::make_unique<Services::DailyTask::DailyTasksService>(Services::DailyTask::DailyTasksService::Dependencies{
            bus_, *requirements_, writer_, provider_, backend_, tutorial_, [this] { return config_; }, [this] { return delta_; },
            [this] { return now_; }});
        started_ = bus_.Connect<Signals::DailyTasks::DailyTaskStartSignal>(
            [this](const Signals::DailyTasks::DailyTaskStartSignal& s) { startedIds_.push_back(s.TaskData->Id); });
        completed_ = bus_.Connect<Signals::DailyTasks::DailyTaskCompleteSignal>(
            [this](const Signals::DailyTasks::DailyTaskCompleteSignal& s) { completedIds_.push_back(s.TaskData->Id); });
    }
    ~DailyTasksServiceTest() override {
        // The service is disposed first, while the trackers and requirements it works with still
        // exist.
        service_->Dispose();
        for (auto& t : trackers_)
            if (auto* d = dynamic_cast<engine::di::IDisposable*>(t.get())) d->Dispose();
    }

    DailyTasksClientModel Answer(std::vector<DailyTasksClientModel::DailyTask> tasks, Core::DateTime reset) const {
        DailyTasksClientModel m;
        m.Tasks = std::move(tasks);
        m.NextReset = reset;
        // Day 0 is unfinished and day 1 is completed but not collected; the reward claims below
        // depend on exactly this pair.
        m.WeeklyProgress = {{"day0", false, false}, {"day1", true, false}};
        return m;
    }
    // Moves all three clocks by the same step, then ticks the service before the trackers. A step
    // of 0 still ticks, which is how a test makes the service notice a calendar time it has set by
    // hand.
    void Frame(float seconds) {
        delta_ = seconds;
        now_ += seconds;
        time_.now += Core::SecondsToTimeSpanRoundedToMilliseconds(seconds);
        service_->Tick();
        for (auto& t : trackers_)
            if (auto* i = dynamic_cast<engine::di::ITickable*>(t.get())) i->Tick();
    }
    void Merge(int items) { bus_.Fire(Signals::Merge::MergeResponseSuccessSignal{.MergedItemsCount = items}); }
    void StartWith(std::vector<DailyTasksClientModel::DailyTask> tasks) {
        // The model is filled before Initialize, so the service finds its tasks at the start and
        // can announce them.
        writer_.UpdateModel(Answer(std::move(tasks), tomorrow_));
        service_->Initialize();
    }

    struct FakeTime final : Core::Services::ITimeProvider {
        // It starts at noon on the day before tomorrow_, so the reset is twelve hours away and the
        // short frames in these tests never reach it by accident.
        Core::DateTime now = *Core::DateTime::FromParts(2024, 5, 1, 12);
        Core::DateTime CurrentTime() const override { return now; }
    } time_;
    Core::DateTime tomorrow_ = *Core::DateTime::FromParts(2024, 5, 2);
    engine::SignalBus bus_;
    Models::TutorialDataModel tutorial_;
    std::shared_ptr<ConfigsData::DailyTasks::DailyTasksConfig> config_ = Config();
    Models::DailyTaskModel model_;
    Services::DailyTask::DailyTasksDataWriter writer_{model_, [this] { return config_; }};
    Services::DailyTask::DailyTasksDataProvider provider_{model_};
    FakeBackend backend_;
    float delta_ = 0.0f;
    double now_ = 0.0;
    std::vector<std::shared_ptr<Requirements::Trackers::IRequirementTracker>> trackers_;
    std::unique_ptr<Requirements::Service::RequirementsService> requirements_;
    std::unique_ptr<Services::DailyTask::DailyTasksService> service_;
    std::vector<std::string> startedIds_, completedIds_;
    // Declared last and so destroyed first, before the id lists their handlers append to and the
    // bus they are connected to.
    engine::ScopedConnection started_, completed_;
};

TEST_F(DailyTasksServiceTest, NothingIsTrackedBeforeTheDailyTaskTutorial) {
    StartWith({{"merge", 0, false}});
    Merge(3);
    // Longer than the half second a report waits, so an empty call list means nothing was pending,
    // not that it was still to come.
    Frame(0.6f);
    EXPECT_TRUE(startedIds_.empty());
    EXPECT_TRUE(backend_.calls.empty());
}

TEST_F(DailyTasksServiceTest, StepsWithinHalfASecondMakeOneReportOfTheTotalAndTheClaimSendsItFirst) {
    tutorial_.CompleteHardTutorial(Models::TutorialDataModel::HardTutorialType::DailyTask);
    StartWith({{"merge", 3, false}, {"chests", 2, false}, {"ghost", 1, false}});
    EXPECT_EQ(startedIds_, std::vector<std::string>{"merge"});  // chests is done already, ghost unknown

    Merge(2);  // too small to count
    // Each merge counts as one however many items it joins: the progress goes from 3 to 4 here and
    // to the required 5 with the next one, which completes the task.
    Merge(3);
    Merge(4);
    EXPECT_EQ(completedIds_, std::vector<std::string>{"merge"});
    Merge(5);  // fulfilled: counts no more
    EXPECT_EQ(service_->Requirement("merge")->CurrentValue(), 5);

    // A claim right away sends the waiting report before the claim.
    service_->CollectTaskReward("merge", [] {}, [] {});
    // The report has had no frame in which to go out by itself, so the claim must have sent it.
    // The backend would otherwise get a claim for a task it still holds at 3 of 5.
    ASSERT_EQ(backend_.calls.size(), 2u);
    EXPECT_EQ(backend_.calls[0].name, "batch");
    ASSERT_EQ(backend_.calls[0].updates.size(), 1u);
    EXPECT_EQ(backend_.calls[0].updates[0].TaskId, "merge");
    EXPECT_EQ(backend_.calls[0].updates[0].Value, 5);
    EXPECT_TRUE(backend_.calls[0].updates[0].IsTaskComplete);
    EXPECT_EQ(backend_.calls[1].name, "collect");
    Frame(0.6f);
    // The claim used up the waiting report, so the frame that would have sent it adds no second
    // batch.
    EXPECT_EQ(backend_.Count("batch"), 1u);

    // Refusals send nothing and call the failure callback.
    engine::log::LogCapture capture;
    // Five refusals follow: an id without a configuration record, a task that is not in the
    // current set, a day below the range, a day past the two days of the track, and day 0, which
    // is not completed.
    int failures = 0;
    service_->CollectTaskReward("ghost", [] {}, [&] { ++failures; });
    service_->CollectTaskReward("spend", [] {}, [&] { ++failures; });
    service_->CollectDailyReward(-1, [] {}, [&] { ++failures; });
    service_->CollectDailyReward(2, [] {}, [&] { ++failures; });
    service_->CollectDailyReward(0, [] {}, [&] { ++failures; });
    EXPECT_EQ(failures, 5);
    EXPECT_EQ(capture.Count(Level::Error, "DailyTaskService.CollectTaskReward: Requirement for task id ghost was not set"), 1);
    EXPECT_EQ(capture.Count(Level::Error, "DailyTaskService.CollectDailyReward: dayIndex out of range."), 2);
    EXPECT_EQ(capture.Count(Level::Error, "not all daily objectives completed."), 1);
    EXPECT_EQ(backend_.calls.size(), 2u);
    int days = 0;
    // Day 1 is completed, so this claim does go out. The success callback runs only when the
    // backend's answer arrives.
    service_->CollectDailyReward(1, [&] { ++days; });
    ASSERT_EQ(backend_.calls.size(), 3u);
    backend_.calls[2].success(Answer({{"merge", 5, true}, {"chests", 2, false}}, tomorrow_));
    EXPECT_EQ(days, 1);
}

TEST_F(DailyTasksServiceTest, ResetAsksAgainStaleAnswersWaitAndANewDayDropsOldTasks) {
    tutorial_.CompleteHardTutorial(Models::TutorialDataModel::HardTutorialType::DailyTask);
    StartWith({{"merge", 0, false}, {"chests", 0, false}});
    // The clock is put exactly on the reset time, so the request must go out when the moment is
    // reached and not only once it has passed.
    time_.now = tomorrow_;  // the reset moment
    Frame(0.0f);
    ASSERT_EQ(backend_.Count("get"), 1u);

    // A stale answer is not written and asks again after 1 s, then 2 s.
    backend_.calls.back().success(Answer({{"spend", 0, false}}, tomorrow_));
    // The answer's next reset is tomorrow_, which is no longer ahead of the clock, so it belongs
    // to the old day. Had it been written, the single spend task would have replaced the two held
    // ones.
    EXPECT_EQ(provider_.ActiveTasks().size(), 2u);
    Frame(0.9f);
    EXPECT_EQ(backend_.Count("get"), 1u);
    // 0.9 and 0.2 make 1.1 seconds, just past the first wait of one second.
    Frame(0.2f);
    ASSERT_EQ(backend_.Count("get"), 2u);
    // A failed request lengthens the wait just as a stale answer does: 1.5 seconds are not enough
    // now, while 2.1 are.
    backend_.calls.back().fail(ClientApi::RequestError{0, "", 0, "Fatal", "down"});
    Frame(1.5f);
    EXPECT_EQ(backend_.Count("get"), 2u);
    Frame(0.6f);
    ASSERT_EQ(backend_.Count("get"), 3u);

    // The next day's set replaces the old one: the old tasks stop counting.
    const auto dayAfter = *Core::DateTime::FromParts(2024, 5, 3);
    backend_.calls.back().success(Answer({{"spend", 0, false}, {"merge", 0, false}}, dayAfter));
    EXPECT_EQ(provider_.ActiveTasks().size(), 2u);
    // The new set has two tasks like the old one, so the size alone would not show that chests was
    // dropped.
    EXPECT_EQ(service_->Requirement("chests"), nullptr);
    // This would raise chests if it were still counted; the single update in the batch below shows
    // that it is not.
    bus_.Fire(Signals::MapItems::ChestOpenedSignal{"x"});
    bus_.Fire(Signals::UserProfile::EnergySubtractedSignal{4});
    Frame(0.6f);
    const auto& batch = backend_.calls.back();
    ASSERT_EQ(batch.name, "batch");
    ASSERT_EQ(batch.updates.size(), 1u);
    EXPECT_EQ(batch.updates[0].TaskId, "spend");
    EXPECT_EQ(batch.updates[0].Value, 4);
}

}  // namespace

namespace {

// Over the daily reset the backend gives the same tasks again: each counts from the new day's
// progress, whether it was finished yesterday (then it was no longer tracked) or half done.
TEST_F(DailyTasksServiceTest, ATaskGivenAgainTheNextDayCountsFromTheNewDaysProgress) {
    tutorial_.CompleteHardTutorial(Models::TutorialDataModel::HardTutorialType::DailyTask);
    StartWith({{"merge", 4, false}, {"chests", 0, false}});
    // The fifth merge of five, so the task is fulfilled before the reset. The chest below makes
    // one of two.
    Merge(3);  // merge finished today
    bus_.Fire(Signals::MapItems::ChestOpenedSignal{"x"});  // chests half done
    Frame(0.6f);
    ASSERT_EQ(backend_.Count("batch"), 1u);
    // Emptied so that the list holds only what is announced after the reset.
    startedIds_.clear();

    time_.now = tomorrow_;
    Frame(0.0f);
    ASSERT_EQ(backend_.calls.back().name, "get");
    const auto dayAfter = *Core::DateTime::FromParts(2024, 5, 3);
    backend_.calls.back().success(Answer({{"merge", 0, false}, {"chests", 0, false}}, dayAfter));
    // Both are announced as new, although their ids are the same as yesterday's.
    EXPECT_EQ(startedIds_, (std::vector<std::string>{"merge", "chests"}));
    ASSERT_NE(service_->Requirement("merge"), nullptr);
    EXPECT_FALSE(service_->Requirement("merge")->Fulfilled());
    // Yesterday's one opened chest must not carry over into the new day.
    EXPECT_EQ(service_->Requirement("chests")->CurrentValue(), 0);

    Merge(3);
    bus_.Fire(Signals::MapItems::ChestOpenedSignal{"x"});
    Frame(0.6f);
    const auto& batch = backend_.calls.back();
    ASSERT_EQ(batch.name, "batch");
    std::map<std::string, int> reported;
    // Collected into a map because the order of the updates within a batch is not part of what is
    // checked.
    for (const auto& update : batch.updates) reported[update.TaskId] = update.Value;
    EXPECT_EQ(reported, (std::map<std::string, int>{{"merge", 1}, {"chests", 1}}));
    EXPECT_EQ(completedIds_, std::vector<std::string>{"merge"});  // yesterday's only

    // A refresh of the same day keeps counting where it was; a set as long as the held one that
    // swaps a task drops the swapped one.
    backend_.calls.back().success(Answer({{"merge", 1, false}, {"spend", 0, false}}, dayAfter));
    // The next reset is unchanged, so this is the same day: the merge counted since the reset
    // stays at 1, neither lost nor added to the answer's own 1.
    EXPECT_EQ(service_->Requirement("merge")->CurrentValue(), 1);
    EXPECT_EQ(service_->Requirement("chests"), nullptr);
    ASSERT_NE(service_->Requirement("spend"), nullptr);
}

}  // namespace
