// What the player owns outlives the run that earned it: a story quest's reward with its window
// still up at the quit, the discoveries of the saved field, the account behind a damaged
// preferences file, and the in-game refresh that meets an expired session or version (its window
// shows above the refresh and leads on).

#include "e2e/GameRuns.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

using nlohmann::json;

// True when the dump holds an active view object carrying `component` whose parents are all
// active: a window the player sees.
bool ShowsComponent(const json& object, const std::string& component) {
    if (!object.value("active", false)) return false;
    if (object.contains("components"))
        for (const auto& c : object["components"])
            if (c == component) return true;
    if (object.contains("children"))
        for (const auto& child : object["children"])
            if (ShowsComponent(child, component)) return true;
    return false;
}

bool Shows(const json& state, const std::string& component) {
    for (const auto& scene : state["scenes"])
        for (const auto& root : scene["views"])
            if (ShowsComponent(root, component)) return true;
    return false;
}

bool Lists(const json& array, const std::string& id) {
    for (const auto& entry : array)
        if (entry == id) return true;
    return false;
}

constexpr const char* kDialog = "wait 2.5\nclick 225 400\nwait 2.5\nclick 225 400\nwait 2.5\nclick 225 400\n";
// The system windows' button (OK, Update) at (0, -125) of the layout, on the 450 x 800 screen.
constexpr const char* kSystemButton = "click 225 322\n";

// The start-up tutorial's hand up to its last building merge, which makes the first story quest's
// item: the quest completes and its completion window opens.
std::string TutorialToTheQuestsCompletion() {
    return std::string("wait-map\nwait 1.5\n"
                       "tutorial follow\nwait 2\n"
                       "tutorial follow\nwait 1.5\n"
                       "tutorial continue\nwait 1\n"
                       "tutorial continue\nwait 1\n") +
           kDialog + "wait 1.5\nkey escape tap\nwait 1.5\n" + "tutorial follow\nwait 2\n" + "tutorial follow\nwait 4\n";
}

// A new player completes the first story quest by the tutorial's finger merge and quits with its
// completion window up: the next start has the quest's 15 coins and 10 experience. The tutorial
// did not end, so it runs again from its start, the quest too: that completion pays nothing again.
TEST(KeptPossessions, AStoryQuestsRewardSurvivesAQuitWithItsCompletionWindowUpAndIsPaidOnce) {
    testsupport::TempDir temp;
    const auto first = e2e::RunGame(temp, {}, "quest-quit", TutorialToTheQuestsCompletion() + "quit\n", {.untilMap = false});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(Lists(first.state["goals"]["story"]["completed"], "10001")) << first.state["goals"].dump();
    EXPECT_TRUE(Shows(first.state, "QuestCompleteWindowView")) << "the completion window is up at the quit";
    EXPECT_EQ(e2e::Count(first.output, "Applying Reward id - StoryReward_10001"), 1) << first.output;
    const int experience = first.state["player"]["level"]["experience"];
    EXPECT_GE(experience, 10);

    const auto second = e2e::RunGame(temp, {}, "quest-next", "wait-map\nwait 2\n", {.untilMap = false});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.state["player"]["wallet"]["soft"], 115) << "100 at the start and the quest's 15";
    EXPECT_EQ(second.state["player"]["level"]["experience"], experience);

    // The tutorial again, through the quest's completion and its window closed: no second payment.
    const auto replay = e2e::RunGame(temp, {}, "quest-replay", TutorialToTheQuestsCompletion() + "key escape tap\nwait 2\n",
                                     {.untilMap = false});
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_TRUE(Lists(replay.state["goals"]["story"]["completed"], "10001")) << replay.state["goals"].dump();
    EXPECT_EQ(e2e::Count(replay.output, "Applying Reward id - StoryReward_10001"), 0) << replay.output;
    EXPECT_EQ(e2e::Count(replay.output, "quest 10001 was completed and paid in an earlier run"), 1);
    EXPECT_EQ(replay.state["player"]["wallet"]["soft"], 115) << "the quest's 15 coins, once";
}

// The field is loaded from the save: its items are in the discoveries book from the first start
// (the start field's obstacle 80001 among them), and an unlock whose report was lost is found
// again at the next start.
TEST(KeptPossessions, TheSavedFieldsItemsAreDiscoveredAndALostUnlockIsFoundAgain) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    // The report of the first start's unlocks fails for good.
    const auto first = e2e::RunGame(temp, assets, "field-first", "fault fatal unlockDiscoveries\nwait-map\nwait 14\n",
                                    {.untilMap = false});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(Lists(first.state["discoveries"]["unlocked"], "80001")) << first.state["discoveries"].dump();
    EXPECT_TRUE(Lists(first.state["discoveries"]["claimable"], "80001"));

    const auto second = e2e::RunGame(temp, assets, "field-second", "wait 12\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(Lists(second.state["discoveries"]["unlocked"], "80001")) << second.state["discoveries"].dump();
    EXPECT_GT(e2e::Count(second.output, "Discoveries: 80001 discovered"), 0) << "the lost unlock is found again";
    // Reported this time: a third start reads it from the backend and discovers nothing anew.
    const auto third = e2e::RunGame(temp, assets, "field-third", "wait 1\n");
    ASSERT_EQ(third.exitCode, 0) << third.output;
    EXPECT_TRUE(Lists(third.state["discoveries"]["unlocked"], "80001"));
    EXPECT_EQ(e2e::Count(third.output, "Discoveries: 80001 discovered"), 0);
}

// A preferences file that is whole but holds no usable login id keeps the account: the backup
// copy's id is taken, and the backup is not overwritten.
TEST(KeptPossessions, APreferencesFileWithoutAnIdKeepsTheAccount) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const auto first = e2e::RunGame(temp, assets, "prefs-first", "reward DailyTrack_1\nwait 4\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto soft = first.state["player"]["wallet"]["soft"];
    for (const char* text : {"{}", "{\"UserId\": 7}", "{\"UserId\": \"\"}"}) {
        SCOPED_TRACE(text);
        testsupport::WriteFile(temp.Path() / "data" / "prefs.json", text);
        const auto again = e2e::RunGame(temp, assets, "prefs-again", "wait 1\n");
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(e2e::Count(again.output, "Create new user."), 0) << again.output;
        EXPECT_EQ(again.state["player"]["wallet"]["soft"], soft);
        EXPECT_EQ(again.state["preferences"]["state"], "from-backup");
    }
}

// The game comes back after 31 s away: the refresh window opens on its layer and starts a session,
// updates the title data and asks for the profile. An expired session or an expired version as
// the answer to any of the three shows its window above the refresh window; the expired
// session's OK restarts the game into the map, the update window's button leads to the store.
TEST(KeptPossessions, TheRefreshMeetingAnExpiredSessionOrVersionShowsItsWindowAndLeadsOn) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    for (const char* function : {"startPlayerSession", "getTitleDataModel", "getUserProfile"}) {
        for (const char* kind : {"expired-session", "expired-version"}) {
            const bool session = std::string(kind) == "expired-session";
            SCOPED_TRACE(std::string(function) + " " + kind);
            const std::string away = std::string("wait-map\nwait 1\nfocus lost\nwait 31\nfault ") + kind + " " + function +
                                     "\nfocus gained\nwait 5\n";
            const std::string on = session ? std::string(kSystemButton) + "wait-map 2\nwait 0.5\n"
                                           : std::string("wait 1\n") + kSystemButton + "wait 0.5\n";
            // Only the window's own button leads on: the restart, or the store page's log line,
            // says it showed and took the tap.
            const auto led = e2e::RunGame(temp, assets, "refresh-on", away + on, {.untilMap = false});
            ASSERT_EQ(led.exitCode, 0) << led.output;
            if (session) {
                EXPECT_EQ(e2e::Count(led.output, "restarting from the loading scene"), 1) << led.output;
                ASSERT_EQ(led.state["scenes"].size(), 2u);
                EXPECT_EQ(led.state["scenes"][1]["name"], "Map");
            } else {
                EXPECT_EQ(e2e::Count(led.output, "UpdateRequiredWindowView: "), 1) << led.output;
            }
        }
    }
}

}  // namespace
