// The story quests' help by finger: a daily story task's Go button points at the quest's entry
// in the panel, and the quest popup's Find points at the items of its first condition.

#include "e2e/GameRuns.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// The first quest is received (the start-up tutorial's step that unlocks it) and its window is
// left by its button; its card flies into the panel.
constexpr const char* kFirstQuest = "wait-map\ngoal tutorial-step hard_merge3_4\nwait 1.5\ntap-ui Panel/CloseButton\nwait 2.5\n";

json Arrows(const json& state) { return state.contains("pointerArrows") ? state["pointerArrows"] : json::array(); }

// A day whose one task is to complete a story quest (the sample has no such task).
TEST(StoryFindEndToEnd, TheStoryTasksGoButtonPointsAtTheQuestsEntryInThePanel) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp, {{"Configs/DailyTasks.json", [](json& daily) {
        json task = daily["DailyTasks"][0];
        task["Id"] = "daily_story";
        task["RequirementData"] = {{"$type", "ConfigsData.DailyTasks.Requirements.StoryQuestsRequirementData, Game"}, {"RequiredValue", 1}};
        daily["DailyTasks"] = json::array({task});
    }}});
    const auto run = e2e::RunGame(temp, assets, "story-go",
                                  std::string(kFirstQuest) + "tap-ui DailyTasksButton\nwait 1.5\ntap-ui SearchButton\nwait 0.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json arrows = Arrows(run.state);
    ASSERT_EQ(arrows.size(), 1u) << arrows.dump();
    EXPECT_EQ(arrows[0]["kind"], "ui");
    EXPECT_EQ(arrows[0]["target"], "StoryQuestsPanelItem");
    EXPECT_EQ(arrows[0]["side"], "Right");
    EXPECT_TRUE(arrows[0]["visible"].get<bool>());
}

// The first quest asks for a stage-4 item of a chain: Find points at the items of that chain,
// lowest stage first (a stage-2 item put on the field, then the field's stage-4 building), and the
// next Find at the next one.
TEST(StoryFindEndToEnd, TheQuestPopupsFindGoesRoundTheItemsOfItsFirstCondition) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const std::string find = "tap-ui StoryQuestsPanelItem\nwait 0.5\ntap-ui FindButton\nwait 0.5\n";
    const std::string quest = std::string(kFirstQuest) + "spawn 20102 0 4\nwait 1\n";
    const auto once = e2e::RunGame(temp, assets, "find-once", quest + find, {.dataDir = temp.Path() / "once"});
    ASSERT_EQ(once.exitCode, 0) << once.output;
    const json first = Arrows(once.state);
    ASSERT_EQ(first.size(), 1u) << first.dump();
    EXPECT_EQ(first[0]["kind"], "mapItem");
    const std::string firstTarget = first[0]["target"];
    EXPECT_EQ(firstTarget, "Item_20102");

    const auto twice = e2e::RunGame(temp, assets, "find-twice", quest + find + "wait 3.5\n" + find,
                                    {.dataDir = temp.Path() / "twice"});
    ASSERT_EQ(twice.exitCode, 0) << twice.output;
    const json second = Arrows(twice.state);
    ASSERT_EQ(second.size(), 1u) << second.dump();
    EXPECT_EQ(second[0]["target"], "Item_20104") << "the next item of the list";
}

}  // namespace
