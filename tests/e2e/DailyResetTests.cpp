// The daily reset while the game runs: the embedded backend starts shortly before its day ends,
// its clock is moved past the day's end, and the game's own clock reaches its reset moment a
// little later, as on a phone left running over midnight.

#include "e2e/GameRuns.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using nlohmann::json;

// Seconds to add to the backend's clock so that its day ends `before` seconds from now.
long long OffsetToDayEnd(int before) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const long long untilMidnight = 86400 - now % 86400;
    return untilMidnight - before;
}

e2e::RunOptions Ahead(long long seconds) { return {.extraArgs = {"--server-time-offset", std::to_string(seconds)}}; }

const json* Task(const json& state, const std::string& id) {
    for (const auto& task : state["goals"]["dailyTasks"]["tasks"])
        if (task["id"] == id) return &task;
    return nullptr;
}

// A merge by finger: three items of a chain's lowest stage on free cells of the first location
// (clear of the HUD's column on the right and of the building's picture), two side by side and one
// a cell apart, which a finger drags onto the second.
struct Merge {
    int cells[3][2];
};
const Merge kMerges[] = {
    {{{0, 4}, {1, 4}, {3, 4}}},
    {{{0, 0}, {1, 0}, {3, 0}}},
    {{{2, 0}, {3, 0}, {0, 0}}},
    {{{0, 5}, {1, 5}, {3, 5}}},
};

std::string MergeByFinger(const Merge& merge) {
    const auto cell = [&](int i) { return std::to_string(merge.cells[i][0]) + " " + std::to_string(merge.cells[i][1]); };
    return "spawn 20101 " + cell(0) + "\nspawn 20101 " + cell(1) + "\nspawn 20101 " + cell(2) + "\nwait 1\ndrag-cell " + cell(2) + " " +
           cell(1) + "\nwait 1.5\n";
}

// The backend's day ends 100 s after the start; the game's clock gets there at about 100 s of
// its run. Between, the backend's clock jumps 150 s, so the game's request at its reset finds
// the new day.
std::string OverTheReset(int mergesBefore, int mergesAfter) {
    std::string script = "wait-map\n";
    int next = 0;
    for (int i = 0; i < mergesBefore; ++i) script += MergeByFinger(kMerges[next++]);
    script += "wait 1\nfault clock 150\nwait 110\n";
    for (int i = 0; i < mergesAfter; ++i) script += MergeByFinger(kMerges[next++]);
    script += "wait 1.5\n";
    return script;
}

// Every day gives the same three tasks: the merge task (two merges), collecting energy and the
// market. Yesterday's merge task was finished; today it counts from zero, one merge is one, and
// the backend was told (the next start reads 1 back).
TEST(DailyResetEndToEnd, ATaskGivenAgainTheNextDayCountsFromZeroAndIsReported) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp, {{"Configs/DailyTasks.json", [](json& daily) {
        json kept = json::array();
        for (auto& task : daily["DailyTasks"]) {
            const std::string id = task["Id"];
            if (id == "daily_merge") task["RequirementData"]["RequiredValue"] = 2;
            if (id == "daily_merge" || id == "daily_collect_energy" || id == "daily_market") kept.push_back(task);
        }
        daily["DailyTasks"] = kept;
    }}});
    const long long offset = OffsetToDayEnd(100);
    const auto run = e2e::RunGame(temp, assets, "reset", OverTheReset(2, 1), Ahead(offset));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(e2e::Count(run.output, "starts daily-track day 1"), 1) << run.output;
    const json* merge = Task(run.state, "daily_merge");
    ASSERT_NE(merge, nullptr) << run.state["goals"].dump();
    EXPECT_EQ((*merge)["progress"], 1) << run.state["goals"].dump();
    EXPECT_EQ((*merge)["tracked"], true);
    EXPECT_EQ((*merge)["claimable"], false);

    // The next start, on the new day (the backend's clock past the jump).
    const auto again = e2e::RunGame(temp, assets, "reset-again", "wait-map\nwait 1\n", Ahead(offset + 200));
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const json* reported = Task(again.state, "daily_merge");
    ASSERT_NE(reported, nullptr);
    EXPECT_EQ((*reported)["progress"], 1) << again.state["goals"].dump();
}

// The shipped tasks over the same reset: whatever the new day gives counts from the new day's
// progress (nothing of yesterday's finished merges), and a merge after the reset is counted.
TEST(DailyResetEndToEnd, TheShippedTasksOfTheNewDayStartFromItsProgress) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const auto run = e2e::RunGame(temp, assets, "shipped-reset", OverTheReset(3, 1), Ahead(OffsetToDayEnd(100)));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(e2e::Count(run.output, "starts daily-track day 1"), 1) << run.output;
    const auto& tasks = run.state["goals"]["dailyTasks"]["tasks"];
    ASSERT_FALSE(tasks.empty());
    for (const auto& task : tasks) {
        // One merge of three since the reset: the merge task has 1 whatever it had yesterday.
        if (task["id"] == "daily_merge") EXPECT_EQ(task["progress"], 1) << task.dump();
        EXPECT_EQ(task["claimable"], false) << task.dump();
        EXPECT_EQ(task["tracked"], true) << task.dump();
    }
}

}  // namespace
