#include "e2e/Process.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A copy of the sample assets for a player past the scripted tutorials whose day holds three known
// tasks, the merge task needing two merges.
fs::path GoalsAssets(const testsupport::TempDir& temp) {
    const fs::path assets = temp.Path() / "assets";
    fs::copy(testsupport::SourceDir() / "assets", assets, fs::copy_options::recursive);
    auto server = nlohmann::json::parse(testsupport::ReadFile(assets / "Server/server.json"));
    server["skipHardTutorials"] = true;
    testsupport::WriteFile(assets / "Server/server.json", server.dump());
    auto daily = nlohmann::json::parse(testsupport::ReadFile(assets / "Configs/DailyTasks.json"));
    nlohmann::json kept = nlohmann::json::array();
    for (auto& task : daily["DailyTasks"]) {
        const std::string id = task["Id"];
        if (id == "daily_merge") task["RequirementData"]["RequiredValue"] = 2;
        if (id == "daily_merge" || id == "daily_collect_energy" || id == "daily_market") kept.push_back(task);
    }
    daily["DailyTasks"] = kept;
    testsupport::WriteFile(assets / "Configs/DailyTasks.json", daily.dump());
    return assets;
}

e2e::ProcessResult RunGoals(const testsupport::TempDir& temp, const fs::path& assets, const std::string& name,
                       const std::string& script, const fs::path& dump) {
    const auto file = temp.Path() / (name + ".txt");
    testsupport::WriteFile(file, script);
    return e2e::RunProgram("merge-game", {"--headless", "--script", file.string(), "--data-dir", (temp.Path() / "data").string(),
                                          "--assets", assets.string(), "--dump-state", dump.string()});
}

const nlohmann::json* Task(const nlohmann::json& state, const std::string& id) {
    for (const auto& task : state["goals"]["dailyTasks"]["tasks"])
        if (task["id"] == id) return &task;
    return nullptr;
}

TEST(GoalsEndToEnd, TheFirstStoryQuestAndAMergeTaskAreDoneClaimedOnceAndSurviveARestart) {
    testsupport::TempDir temp;
    const auto assets = GoalsAssets(temp);
    const auto first = temp.Path() / "first.json";
    // The tutorial step unlocks the first quest (its receive window is closed with the back key);
    // merging its item completes it; closing the completion window grants its reward. Two merges
    // complete the merge task, whose claim is answered after its first reply was lost.
    const auto result = RunGoals(temp, assets, "goals",
                            "wait-map\n"
                            "goal tutorial-step hard_merge3_4\nwait 1\nkey escape tap\nwait 1\n"
                            "goal merge 3 20104\nwait 0.3\ngoal merge 4\nwait 1\n"
                            "key escape tap\nwait 1\n"
                            "fault lost-reply collectDailyTaskReward\ngoal daily-claim daily_merge\nwait 4\n",
                            first);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto state = nlohmann::json::parse(testsupport::ReadFile(first));
    const auto& story = state["goals"]["story"];
    EXPECT_EQ(story["completed"], nlohmann::json::array({"10001"})) << story.dump();
    ASSERT_EQ(story["active"].size(), 1u) << story.dump();
    EXPECT_EQ(story["active"][0]["id"], "10002");
    // 100 coins at the start, 15 for the quest and 15 for the task, each once.
    EXPECT_EQ(state["player"]["wallet"]["soft"], 130) << result.output;
    const auto* merge = Task(state, "daily_merge");
    ASSERT_NE(merge, nullptr) << state["goals"].dump();
    EXPECT_EQ((*merge)["progress"], 2);
    EXPECT_EQ((*merge)["collected"], true);
    EXPECT_EQ(state["player"]["quests"]["story"]["active"], nlohmann::json::array({"10002"}));

    // The next run reads the same progress back from the backend.
    const auto second = temp.Path() / "second.json";
    const auto again = RunGoals(temp, assets, "again", "wait-map\nwait 1\n", second);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const auto restarted = nlohmann::json::parse(testsupport::ReadFile(second));
    EXPECT_EQ(restarted["goals"]["story"]["completed"], story["completed"]);
    EXPECT_EQ(restarted["goals"]["story"]["active"][0]["id"], "10002");
    const auto* reloaded = Task(restarted, "daily_merge");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ((*reloaded)["progress"], 2);
    EXPECT_EQ((*reloaded)["collected"], true);
    EXPECT_EQ(restarted["player"]["wallet"]["soft"], 130);
}

TEST(GoalsEndToEnd, AMergeOnTheFieldCompletesTheFirstStoryQuestAndCountsForTheMergeTask) {
    testsupport::TempDir temp;
    const auto assets = GoalsAssets(temp);
    const auto dump = temp.Path() / "field.json";
    // Three stage-3 items merged on the field make the quest's stage-4 item.
    const auto result = RunGoals(temp, assets, "field",
                                 "wait-map\ngoal tutorial-step hard_merge3_4\nwait 1\nkey escape tap\nwait 1\n"
                                 "spawn 20103 0 0\nspawn 20103 1 0\nspawn 20103 3 1\nframes 2\ndrop 3 1 1 0\nwait 2\n"
                                 "key escape tap\nwait 1\n",
                                 dump);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto state = nlohmann::json::parse(testsupport::ReadFile(dump));
    EXPECT_EQ(state["goals"]["story"]["completed"], nlohmann::json::array({"10001"})) << state["goals"].dump();
    EXPECT_EQ(state["player"]["wallet"]["soft"], 115);
    const auto* merge = Task(state, "daily_merge");
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ((*merge)["progress"], 1);
}

// The daily tasks window opened by name: two merges finish the merge task, the player taps its
// collect button (the first row: finished tasks come first), the first reply is lost and the
// client's retry is answered; the reward arrives once and the task stays collected.
TEST(GoalsEndToEnd, AMergeTaskIsClaimedFromTheDailyTasksWindowOnceThoughItsFirstReplyIsLost) {
    testsupport::TempDir temp;
    const auto assets = GoalsAssets(temp);
    const auto dump = temp.Path() / "window.json";
    // 450 x 800 screen, y up: the first row's collect button sits at (250, 70) of the 720 x 1280
    // canvas around its centre.
    const auto result = RunGoals(temp, assets, "window",
                                 "wait-map\ngoal merge 3\nwait 0.3\ngoal merge 3\nwait 1\n"
                                 "window DailyTasksWindow\nwait 1.5\n"
                                 "fault lost-reply collectDailyTaskReward\nclick 381 444\nwait 4\n"
                                 "click 381 444\nwait 2\n",
                                 dump);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto state = nlohmann::json::parse(testsupport::ReadFile(dump));
    const auto* merge = Task(state, "daily_merge");
    ASSERT_NE(merge, nullptr) << state["goals"].dump();
    EXPECT_EQ((*merge)["collected"], true) << result.output;
    EXPECT_EQ(state["player"]["wallet"]["soft"], 115) << result.output;
}


// A received quest's card flies from its window into the quest panel once the window closes, by
// its button or by the back key.
TEST(GoalsEndToEnd, AReceivedQuestsCardFliesIntoTheQuestPanel) {
    testsupport::TempDir temp;
    const auto assets = GoalsAssets(temp);
    const auto flying = temp.Path() / "flying.json";
    const auto flyingRun = RunGoals(temp, assets, "flying",
                                    "wait-map\ngoal tutorial-step hard_merge3_4\nwait 1\nkey escape tap\nframes 4\n", flying);
    ASSERT_EQ(flyingRun.exitCode, 0) << flyingRun.output;
    const auto inFlight = nlohmann::json::parse(testsupport::ReadFile(flying))["workers"]["questFlights"];
    ASSERT_EQ(inFlight["flying"].size(), 1u) << inFlight.dump();
    EXPECT_EQ(inFlight["flying"][0]["questId"], "10001");
    const std::string text = inFlight["flying"][0]["text"];
    EXPECT_TRUE(text == "0/1" || text == "1/1") << text << ": the progress over the quest's one item";

    testsupport::TempDir other;
    const auto landedDump = other.Path() / "landed.json";
    const auto landedRun = RunGoals(other, GoalsAssets(other), "landed",
                                    "wait-map\ngoal tutorial-step hard_merge3_4\nwait 1\nkey escape tap\nwait 2\n", landedDump);
    ASSERT_EQ(landedRun.exitCode, 0) << landedRun.output;
    const auto landed = nlohmann::json::parse(testsupport::ReadFile(landedDump))["workers"]["questFlights"];
    EXPECT_TRUE(landed["flying"].empty()) << landed.dump();
    EXPECT_EQ(landed["landed"], 1);
}


// A tap on a character whose quest is active opens the characters window; the shipped first
// character quest belongs to 30001.
TEST(GoalsEndToEnd, ATapOnACharacterWithAnActiveQuestOpensTheCharactersWindow) {
    testsupport::TempDir temp;
    const auto assets = GoalsAssets(temp);
    const auto dump = temp.Path() / "character.json";
    const auto result = RunGoals(temp, assets, "character", "wait-map\nspawn 30001 0 0\nwait 1\ntap-cell 0 0\nwait 1\n", dump);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto state = nlohmann::json::parse(testsupport::ReadFile(dump));
    EXPECT_EQ(state["goals"]["characters"]["active"][0]["character"], "30001");
    EXPECT_NE(state["scenes"].dump().find("\"CharactersQuestsWindow\""), std::string::npos) << state["scenes"].dump();
}


// The quest's completion dialog, after its window, shows its speaker in the line's emotion (the
// first line: 30001, happy) over the speech panel.
TEST(GoalsEndToEnd, TheCompletionDialogShowsItsSpeakerInTheLinesEmotion) {
    testsupport::TempDir temp;
    const auto assets = GoalsAssets(temp);
    const auto dump = temp.Path() / "dialog.json";
    const auto result = RunGoals(temp, assets, "dialog",
                                 "wait-map\ngoal tutorial-step hard_merge3_4\nwait 1\nkey escape tap\nwait 1\n"
                                 // The completion window's collect, then the dialog.
                                 "goal merge 3 20104\nwait 1.5\nkey escape tap\nwait 1.5\n",
                                 dump);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string scenes = nlohmann::json::parse(testsupport::ReadFile(dump))["scenes"].dump();
    const auto portrait = scenes.find("\"name\":\"Portrait\"");
    ASSERT_NE(portrait, std::string::npos) << "the dialog is open";
    EXPECT_NE(scenes.find("\"sprite\":\"Emotion_30001_2\"", portrait), std::string::npos) << scenes.substr(portrait, 400);
}

}  // namespace
