/*
 * Feeds daily task answers to the writer and reads the result back through the provider, both
 * built over one model. The writer pairs each task id with its record in the configuration, and
 * the checks cover progress, completion, the weekly track and the reset time. It asks for the
 * configuration through a callback that reads the fixture's pointer, so a test can swap or drop
 * the configuration between updates.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "goals/dailytasks/DailyTasksDataProvider.hpp"
#include "goals/dailytasks/DailyTasksDataWriter.hpp"

#include <nlohmann/json.hpp>

namespace {

using ClientApi::Models::DailyTasksClientModel;
using ConfigsData::DailyTasks::DailyTasksConfig;
using engine::log::Level;

// The order of the tasks matters: tests compare records by address, with merge_10 at index 0 and
// chest_2 at index 1. The third task has a record but no requirement.
std::shared_ptr<DailyTasksConfig> MakeConfig() {
    const auto doc = nlohmann::json::parse(R"({"DailyTasks":[
        {"Id":"merge_10","RewardId":"r_merge","RequirementData":
            {"$type":"ConfigsData.DailyTasks.Requirements.MergeRequirementData, Game","RequiredValue":10,"MinimumItemsPerMerge":3}},
        {"Id":"chest_2","RewardId":"r_chest","RequirementData":
            {"$type":"ConfigsData.DailyTasks.Requirements.OpenChestsRequirementData, Game","RequiredValue":2,"ChestId":"c"}},
        {"Id":"no_requirement","RewardId":"r_none"}]})");
    auto config = Data::Json::ReadJson<DailyTasksConfig>(doc, "DailyTasks.json");
    EXPECT_TRUE(config.has_value()) << config.error();
    auto shared = std::make_shared<DailyTasksConfig>(std::move(*config));
    shared->Initialize();
    return shared;
}

DailyTasksClientModel Answer(std::vector<DailyTasksClientModel::DailyTask> tasks,
                             std::vector<DailyTasksClientModel::DailyProgress> days, int currentDay,
                             Core::DateTime nextReset) {
    DailyTasksClientModel model;
    model.Tasks = std::move(tasks);
    model.WeeklyProgress = std::move(days);
    model.CurrentDay = currentDay;
    model.NextReset = nextReset;
    return model;
}

class DailyTasksDataWriterTest : public ::testing::Test {
protected:
    std::shared_ptr<DailyTasksConfig> config_ = MakeConfig();
    Models::DailyTaskModel model_;
    Services::DailyTask::DailyTasksDataWriter writer_{model_, [this] { return config_; }};
    Services::DailyTask::DailyTasksDataProvider provider_{model_};
};

TEST_F(DailyTasksDataWriterTest, AnAnswerReplacesTheWholeModel) {
    const Core::DateTime firstReset = *Core::DateTime::FromParts(2024, 3, 1);
    const Core::DateTime nextReset = *Core::DateTime::FromParts(2024, 3, 2);
    // Three days here against two in the second answer, with other progress values and another
    // current day, so anything left over from this first answer would show in the checks below.
    writer_.UpdateModel(Answer({{"merge_10", 1, false}, {"chest_2", 0, false}, {"no_requirement", 0, false}},
                               {{"d0", false, false}, {"d1", false, false}, {"d2", false, false}}, 0, firstReset));

    // Capturing starts after the first update, so only messages from the second one are counted.
    engine::log::LogCapture capture;
    writer_.UpdateModel(Answer({{"chest_2", 2, true}, {"ghost", 7, false}, {"merge_10", 11, false}},
                               {{"d0", true, true}, {"d1", true, false}}, 1, nextReset));

    const auto& tasks = provider_.ActiveTasks();
    ASSERT_EQ(tasks.size(), 3u);
    // Design records are the configuration's own, in answer order.
    EXPECT_EQ(tasks[0].DailyTaskData.get(), &config_->DailyTasks[1]);
    EXPECT_EQ(tasks[0].Progress, 2);
    EXPECT_TRUE(tasks[0].Collected);
    EXPECT_TRUE(tasks[0].Completed());  // exactly the required value
    // An id the configuration lacks is logged once and still kept, without a record.
    EXPECT_EQ(tasks[1].DailyTaskData, nullptr);
    EXPECT_EQ(tasks[1].Progress, 7);
    EXPECT_FALSE(tasks[1].Completed());
    EXPECT_EQ(capture.Count(Level::Error, "Unknown daily task id ghost"), 1);
    // The shorter text matches the message for whichever id is unknown, so a single hit proves
    // that the two known ids logged nothing.
    EXPECT_EQ(capture.Count(Level::Error, "Unknown daily task id"), 1);
    EXPECT_EQ(tasks[2].DailyTaskData.get(), &config_->DailyTasks[0]);
    EXPECT_TRUE(tasks[2].Completed());

    EXPECT_EQ(provider_.CurrentDay(), 1);
    ASSERT_EQ(provider_.WeeklyProgress().size(), 2u);  // a shorter track replaces the longer one
    EXPECT_EQ(provider_.WeeklyProgress()[1].RewardId, "d1");
    EXPECT_TRUE(provider_.WeeklyProgress()[1].Completed);
    EXPECT_FALSE(provider_.WeeklyProgress()[1].Collected);
    EXPECT_EQ(provider_.NextResetTime(), nextReset);
    EXPECT_EQ(model_.NextUpdateTime, nextReset);
}

TEST_F(DailyTasksDataWriterTest, CompletedNeedsARequirementAndItsValue) {
    // The same id is given twice to put both sides of the limit in one answer: 9 of 10 is not
    // complete, 10 of 10 is. The task without a requirement has nothing to reach, so even 99 does
    // not complete it.
    writer_.UpdateModel(Answer({{"merge_10", 9, false}, {"merge_10", 10, false}, {"no_requirement", 99, false}}, {}, 0,
                               Core::DateTime()));
    const auto& tasks = provider_.ActiveTasks();
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_FALSE(tasks[0].Completed());
    EXPECT_TRUE(tasks[1].Completed());
    ASSERT_NE(tasks[2].DailyTaskData, nullptr);
    EXPECT_FALSE(tasks[2].Completed());
}

TEST_F(DailyTasksDataWriterTest, RecordsOutliveAReloadedConfiguration) {
    // The record kept in the model must hold a share of its configuration. A plain pointer into
    // the DailyTasks list would dangle as soon as config_ is replaced.
    writer_.UpdateModel(Answer({{"merge_10", 3, false}}, {}, 0, Core::DateTime()));
    config_ = MakeConfig();  // the old configuration is no longer held by anyone but the model
    const auto& task = provider_.ActiveTasks().at(0);
    ASSERT_NE(task.DailyTaskData, nullptr);
    EXPECT_EQ(task.DailyTaskData->Id, "merge_10");
    EXPECT_EQ(task.DailyTaskData->RequirementData->RequiredValue, 10);
}

TEST_F(DailyTasksDataWriterTest, WithoutAConfigurationEveryTaskIsKeptUnknown) {
    // The writer's callback now returns an empty pointer, which must not stop the update.
    config_.reset();
    engine::log::LogCapture capture;
    writer_.UpdateModel(Answer({{"merge_10", 3, false}, {"chest_2", 1, true}}, {{"d0", false, false}}, 2,
                               *Core::DateTime::FromParts(2024, 3, 2)));
    ASSERT_EQ(provider_.ActiveTasks().size(), 2u);
    EXPECT_EQ(provider_.ActiveTasks()[0].DailyTaskData, nullptr);
    // Each of the two tasks logs its own unknown id, while the absent configuration is reported
    // once for the whole answer.
    EXPECT_EQ(capture.Count(Level::Error, "Unknown daily task id"), 2);
    EXPECT_EQ(capture.Count(Level::Error, "no daily tasks configuration"), 1);
    EXPECT_EQ(provider_.CurrentDay(), 2);
    EXPECT_EQ(provider_.WeeklyProgress().size(), 1u);
}

}  // namespace
