// The quest panel's fades and glides, the day reward that comes by drone, and a character quest
// whose items glide into the character, each through a headless run of the game.

#include "e2e/GameRuns.hpp"
#include "engine/sdl/PngImage.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using e2e::GameRun;
using e2e::RunGame;
using nlohmann::json;
namespace fs = std::filesystem;

json ReadJson(const fs::path& file) { return json::parse(testsupport::ReadFile(file)); }
void WriteJson(const fs::path& file, const json& value) { testsupport::WriteFile(file, value.dump()); }

std::vector<json> ItemsOf(const json& dump, const std::string& design) {
    std::vector<json> out;
    for (const auto& item : dump["field"]["items"])
        if (item["designId"] == design) out.push_back(item);
    return out;
}
int Soft(const json& dump) { return dump["player"]["wallet"]["soft"].get<int>(); }

// Four story quests arrive with the same tutorial step; the fourth asks for three 50003 on the
// field, so a spawned 50003 moves its entry, the lowest of four in a column of three. The receive
// window's button (450 x 800 screen, y up) sends the four cards into the panel.
TEST(StoryPanelEndToEnd, FourReceivedQuestsFadeInAndAProgressGlidesTheFourthIntoView) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    auto story = ReadJson(assets / "Configs/StoryQuests.json");
    const json step = story["Quests"][0]["QuestUnlockCondition"];
    for (std::size_t i = 1; i < 4; ++i) {
        story["Quests"][i]["QuestUnlockCondition"] = step;
        story["Quests"][i]["ReceiveDialogId"] = "";
    }
    story["Quests"][3]["QuestCompletionConditions"] = json::array(
        {{{"$type", "ConfigsData.Quests.RequiredItemsOnFieldQuestCondition, Game"}, {"RequiredEventsCount", 3}, {"ItemDesignModelId", "50003"}}});
    WriteJson(assets / "Configs/StoryQuests.json", story);

    const auto artifacts = fs::current_path() / "story-screens";
    fs::create_directories(artifacts);
    const auto before = (artifacts / "panel-before.png").string();
    const auto after = (artifacts / "panel-after.png").string();
    const GameRun run = RunGame(temp, assets, "panel",
                                // The window's button answers once its four cards have grown in (1.1 s).
                                "wait-map\ngoal tutorial-step hard_merge3_4\nwait 1.5\nclick 225 275\nwait 2.5\n"
                                "screenshot " + before + "\nspawn 50003 2 2\nwait 1\nscreenshot " + after + "\n",
                                {.offscreen = true});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json& panel = run.state["goals"]["story"]["panel"];
    ASSERT_EQ(panel["entries"].size(), 4u) << panel.dump();
    EXPECT_EQ(panel["alpha"], 1.0) << "shown again once the cards had landed";
    EXPECT_EQ(panel["indicators"], true);
    EXPECT_EQ(panel["scrolling"], false);
    EXPECT_EQ(panel["entries"][3]["quest"], "10004");
    EXPECT_EQ(panel["entries"][3]["inView"], 1.0) << panel.dump();
    EXPECT_LT(panel["entries"][0]["inView"].get<double>(), 0.2) << panel.dump();

    // Just above the column's bottom edge at the cards' left margin (interface units, centred,
    // y up): the map shows there before the glide (the fourth card is all but faded below the
    // third), the fourth card after.
    const auto pixel = [](const std::string& file, float x, float y) {
        const auto frame = engine::sdl::LoadPng(file);
        EXPECT_TRUE(frame.has_value()) << file;
        if (!frame) return engine::sdl::Rgba8{};
        const float scale = static_cast<float>(frame->width) / 720.0f;
        return frame->AtScreen(static_cast<int>(frame->width / 2.0f + x * scale), static_cast<int>(frame->height / 2.0f + y * scale));
    };
    const auto was = pixel(before, -330.0f, -20.0f);
    const auto is = pixel(after, -330.0f, -20.0f);
    EXPECT_GT(is.r, 235);
    EXPECT_GT(is.g, 225);
    EXPECT_GT(is.b, 200);
    EXPECT_GT(std::abs(was.r - is.r) + std::abs(was.g - is.g) + std::abs(was.b - is.b), 40)
        << "before (" << int(was.r) << "," << int(was.g) << "," << int(was.b) << ")";
}

// A day of three tasks that one merge of five finishes; the first day's reward carries a chest.
fs::path DayRewardAssets(const testsupport::TempDir& temp) {
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    auto daily = ReadJson(assets / "Configs/DailyTasks.json");
    json kept = json::array();
    for (auto task : daily["DailyTasks"]) {
        const std::string id = task["Id"];
        if (id != "daily_merge" && id != "daily_merge_five" && id != "daily_market") continue;
        task["RequirementData"] = {{"$type", "ConfigsData.DailyTasks.Requirements.MergeRequirementData, Game"},
                                   {"RequiredValue", 1},
                                   {"MinimumItemsPerMerge", 3}};
        kept.push_back(task);
    }
    daily["DailyTasks"] = kept;
    WriteJson(assets / "Configs/DailyTasks.json", daily);
    auto rewards = ReadJson(assets / "Configs/GameRewards.json");
    for (auto& reward : rewards["Rewards"])
        if (reward["Id"] == "DailyTrack_1")
            reward["RewardsItems"].push_back(
                {{"$type", "Services.Rewards.RewardTypes.MapItemReward, Game"}, {"MapItemId", "70002"}, {"Amount", 1}});
    WriteJson(assets / "Configs/GameRewards.json", rewards);
    return assets;
}

// The day's tasks done and claimed, the day reward is collected in the window: its coins and
// energy at once, its chest onto the window's drone, which flies out over the map as the window
// closes. A tap on that drone (in the next run: it was saved) puts the chest on the field.
TEST(DayRewardEndToEnd, TheDayRewardsChestComesByDroneWhenTheWindowClosesAndLandsOnATap) {
    testsupport::TempDir temp;
    const auto assets = DayRewardAssets(temp);
    const GameRun start = RunGame(temp, assets, "start", "wait-map\nwait 0.5\n");
    ASSERT_EQ(start.exitCode, 0) << start.output;
    const int chests = static_cast<int>(ItemsOf(start.state, "70002").size());

    // 450 x 800 screen, y up: day 0 stands last in the row of seven, its collect button at
    // (264, 260) of the 720 x 1280 interface; the close button at (285, 475).
    const GameRun collected = RunGame(temp, assets, "collect",
                                      "wait-map\ngoal merge 5\nwait 1\n"
                                      "goal daily-claim daily_merge\ngoal daily-claim daily_merge_five\n"
                                      "goal daily-claim daily_market\nwait 2\n"
                                      "window DailyTasksWindow\nwait 1.5\nclick 390 562\nwait 1\nclick 403 697\nwait 1\n");
    ASSERT_EQ(collected.exitCode, 0) << collected.output;
    const json& day = collected.state["player"]["dailyTasks"]["week"][0];
    EXPECT_EQ(day["collected"], true) << collected.state["player"]["dailyTasks"].dump();
    // Three task rewards and the day's coins, once each.
    EXPECT_EQ(Soft(collected.state), Soft(start.state) + 15 + 20 + 15 + 10) << collected.output;
    const json& drones = collected.state["field"]["drones"];
    ASSERT_EQ(drones.size(), 1u) << drones.dump();
    EXPECT_EQ(drones[0]["kind"], "field");
    EXPECT_EQ(drones[0]["items"], json::array({{{"itemId", "70002"}, {"amount", 1}}}));
    EXPECT_EQ(static_cast<int>(ItemsOf(collected.state, "70002").size()), chests) << "the chest waits on the drone";
    EXPECT_EQ(collected.state["scenes"].dump().find("\"DailyTasksWindow\""), std::string::npos) << "the window closed";

    const GameRun landed = RunGame(temp, assets, "land", "wait-map\nwait 0.5\ngoal unload-drone 0\nwait 1.5\n");
    ASSERT_EQ(landed.exitCode, 0) << landed.output;
    EXPECT_TRUE(landed.state["field"]["drones"].empty()) << landed.state["field"]["drones"].dump();
    EXPECT_EQ(static_cast<int>(ItemsOf(landed.state, "70002").size()), chests + 1);
    EXPECT_EQ(Soft(landed.state), Soft(collected.state));
}

// The first character quest asks for two 50003 on the field. Its completion (whose first reply is
// lost and repeated) takes the two into the character and pays its reward once; a restart pays
// nothing more and brings no item back.
TEST(CharacterFlightEndToEnd, ACompletedCharacterQuestTakesItsItemsAndPaysOnce) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    auto quests = ReadJson(assets / "Configs/CharactersQuests.json");
    ASSERT_EQ(quests["Quests"][0]["QuestId"], "11001");
    quests["Quests"][0]["QuestCompletionConditions"] = json::array(
        {{{"$type", "ConfigsData.Quests.RequiredItemsOnFieldQuestCondition, Game"}, {"RequiredEventsCount", 2}, {"ItemDesignModelId", "50003"}}});
    WriteJson(assets / "Configs/CharactersQuests.json", quests);

    const GameRun start = RunGame(temp, assets, "start", "wait-map\nwait 0.5\n");
    ASSERT_EQ(start.exitCode, 0) << start.output;

    // The character and the two items; the field's save (every 3 s) keeps their removal.
    const GameRun done = RunGame(temp, assets, "complete",
                                 "wait-map\nspawn 30001 0 0\nspawn 50003 1 0\nspawn 50003 2 0\nwait 1\n"
                                 "fault lost-reply completeCharacterQuest\ngoal character-complete 11001\nwait 6\n");
    ASSERT_EQ(done.exitCode, 0) << done.output;
    EXPECT_NE(done.output.find("the first answer is sent again"), std::string::npos) << "the lost reply was repeated";
    EXPECT_EQ(done.state["goals"]["characters"]["completed"], json::array({"11001"})) << done.output;
    EXPECT_TRUE(done.state["goals"]["characters"]["flights"]["flying"].empty());
    EXPECT_EQ(done.state["goals"]["characters"]["flights"]["paid"], 1);
    EXPECT_TRUE(ItemsOf(done.state, "50003").empty()) << done.state["field"]["items"].dump();
    EXPECT_EQ(ItemsOf(done.state, "30001").size(), 1u) << "the character stays";
    // CharacterReward_11001: 10 coins, once.
    EXPECT_EQ(Soft(done.state), Soft(start.state) + 10) << done.output;

    const GameRun again = RunGame(temp, assets, "again", "wait-map\nwait 1\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(again.state["goals"]["characters"]["flights"]["paid"], 0);
    EXPECT_EQ(Soft(again.state), Soft(done.state));
    EXPECT_TRUE(ItemsOf(again.state, "50003").empty());
}

}  // namespace
