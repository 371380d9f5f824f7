// The feature tutorials played end to end on the shipped sample data, with a finger only: a fresh
// player plays the start-up tutorial, the scene of the feature is set up (keys granted, a location
// bought, an item put on the field), and then every step is done with `tap-arrow` (a tap on what
// the arrow points at, failing when the touch would land elsewhere) and clicks on the windows' own
// buttons. After a restart the tutorial does not show again. The first step of each is kept as a
// screenshot under build/feature-tutorial-screens.

#include "e2e/GameRuns.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Writes a document of the (only) player into the embedded backend's database in `temp/data`, as
// the backend stores it, between two runs.
void SetBackendDocument(const testsupport::TempDir& temp, const std::string& name, const json& body) {
    const auto file = temp.Path() / "data" / "backend" / "backend.sqlite3";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    const char* sql =
        "INSERT INTO documents (player_id, name, body) SELECT player_id, ?1, ?2 FROM accounts WHERE true "
        "ON CONFLICT(player_id, name) DO UPDATE SET body = excluded.body";
    ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const std::string text = body.dump();
    sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, text.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// A player made by a first start, whose "tutorials" document then lists every hard tutorial but
// `left` as complete (the backend's own document, as a player who played them would have it).
void PlayerBefore(const testsupport::TempDir& temp, int left) {
    const auto first = e2e::RunGame(temp, {}, "new-player-" + std::to_string(left), "wait-map\nwait 0.5\n",
                                    {.untilMap = false, .keepIn = e2e::ArtifactDir("feature-tutorial-screens")});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    json hard = json::array();
    for (int type = 0; type <= 7; ++type)
        if (type != left) hard.push_back(type);
    SetBackendDocument(temp, "tutorials", {{"hard", hard}, {"soft", json::array()}});
}

e2e::GameRun RunGame(const testsupport::TempDir& temp, const std::string& name, const std::string& script) {
    return e2e::RunGame(temp, {}, name, script,
                        {.offscreen = true, .untilMap = false, .keepIn = e2e::ArtifactDir("feature-tutorial-screens")});
}

// The first story quest's window that greets a player whose start-up tutorial is behind: its
// button.
constexpr const char* kNewQuest = "click 225 275\nwait 1.5\n";

constexpr const char* kDialog = "wait 2.5\ntap-ui TapArea\nwait 2.5\ntap-ui TapArea\nwait 2.5\ntap-ui TapArea\n";

// The start-up tutorial followed to its end, and the tap on the building its last step asks for.
std::string StartupTutorial() {
    return std::string("wait-map\nwait 1.5\n"
                       "tutorial follow\nwait 2\n"
                       "tutorial follow\nwait 1.5\n"
                       "tap-ui ContinueButton\nwait 1\n"
                       "tap-ui ContinueButton\nwait 1\n") +
           kDialog + "wait 1.5\ntap-ui CloseButton\nwait 1.5\n" + "tutorial follow\nwait 2\n" + "tutorial follow\nwait 2\n" +
           "tap-ui CloseButton\nwait 1.5\n" + kDialog + "wait 3\n" + kDialog + "wait 1.5\ntap-ui CloseButton\nwait 1.5\n" +
           "tap-arrow\nwait 1.5\n";
}

bool Lists(const json& array, const std::string& name) {
    for (const auto& entry : array)
        if (entry == name) return true;
    return false;
}

// The run's tutorial section: which one runs, its step, what is complete.
std::string Tutorial(const e2e::GameRun& run) { return run.state.contains("tutorial") ? run.state["tutorial"].dump(1) : "{}"; }

// How many of design `id` the drones over the field carry.
int DroneItems(const json& state, const std::string& id) {
    int count = 0;
    for (const auto& drone : state["field"]["drones"])
        for (const auto& item : drone["items"])
            if (item["itemId"] == id) count += item["amount"].get<int>();
    return count;
}

// The error lines of a run's log.
std::vector<std::string> Errors(const std::string& output) {
    std::vector<std::string> lines;
    for (std::size_t at = output.find("[error]"); at != std::string::npos; at = output.find("[error]", at + 1))
        lines.push_back(output.substr(at, output.find('\n', at) - at));
    return lines;
}

// A second start: none of the tutorials shows again, nothing is darkened or pointed at.
void ExpectNotAgain(const testsupport::TempDir& temp, const std::string& name, const std::string& type) {
    const auto again = RunGame(temp, name, "wait-map\nwait 3\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(again.state["tutorial"]["active"].is_null()) << Tutorial(again);
    EXPECT_TRUE(Lists(again.state["tutorial"]["completed"], type)) << Tutorial(again);
    EXPECT_EQ(e2e::Count(again.output, "Start tutorial " + type), 0) << again.output;
}

// Location 2 bought after the start-up tutorial completes the quest to open land; the next story
// quest (10003) comes with its dialog, and the story-quest tutorial darkens the HUD except the
// story panel, where the arrow points at the quest's entry: a tap there opens its popup.
TEST(FeatureTutorialEndToEnd, TheStoryQuestTutorialIsPlayedByATapOnTheArrowedEntry) {
    testsupport::TempDir temp;
    const auto run = RunGame(temp, "story",
                             StartupTutorial() + "reward Collect_60304\nwait 1\nbuy-location 2\nwait 2\n"
                                                 "key escape tap\nwait 1.5\n" + kDialog + "wait 1.5\n"
                                                 "key escape tap\nwait 2\nkey escape tap\nwait 2\n"
                                                 "tap-ui CloseButton\nwait 2\n"  // the welcome offer's window
                                                 "screenshot @DIR/story-step1.png\n"
                                                 "tap-arrow\nwait 1\nscreenshot @DIR/story-popup.png\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Lists(run.state["tutorial"]["completed"], "UseStoryQuest")) << Tutorial(run);
    EXPECT_EQ(e2e::Count(run.output, "Start tutorial UseStoryQuest"), 1) << run.output;
    EXPECT_EQ(e2e::Count(run.output, "Tutorial step "), 0) << run.output;  // no step failed
    ExpectNotAgain(temp, "story-again", "UseStoryQuest");
}

// Location 5 open (the backend's locations document): the Midas tutorial raises the Midas
// button, the rules window's start button turns the mode on, and a tap on an item that sells ends
// it; the mode's exit button comes back and leaves the mode.
TEST(FeatureTutorialEndToEnd, TheMidasTutorialGoesFromTheHudButtonThroughTheRulesToASale) {
    testsupport::TempDir temp;
    PlayerBefore(temp, 5);
    SetBackendDocument(temp, "locations", {{"unlockedLocations", json::array({"1", "5"})}});
    const auto run = RunGame(temp, "midas",
                             std::string("wait-map\nwait 2\n") + kNewQuest + "spawn 50005 3 5\nwait 2\nscreenshot @DIR/midas-step1.png\n"
                             "tap-arrow\nwait 1.5\n"   // the HUD's Midas button
                             "screenshot @DIR/midas-step2.png\n"
                             "tap-arrow\nwait 1.5\n"   // the rules window's start button
                             "screenshot @DIR/midas-step3.png\n"
                             "tap-arrow\nwait 1.5\n" +  // an item that sells
                                 e2e::ClickUi(0.0f, -560.0f) + "wait 1.5\n");  // the mode's exit button
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Lists(run.state["tutorial"]["completed"], "UseMidas")) << Tutorial(run);
    EXPECT_EQ(e2e::Count(run.output, "Tutorial step "), 0) << run.output;  // no step failed
    EXPECT_TRUE(run.state["hud"]["shown"].get<bool>()) << run.state["hud"].dump(1);
    ExpectNotAgain(temp, "midas-again", "UseMidas");
}

// The market item 50104 reaches the field (put there to set the scene): the shop tutorial raises
// the shop button; the shop opens on the market's specials, darkened except the free pack, and the
// tap on it takes the pack: its chest comes down by drone, once, and is still there (and not
// given again) after a restart.
TEST(FeatureTutorialEndToEnd, TheShopTutorialOpensTheMarketWhereTheFreePackIsTaken) {
    testsupport::TempDir temp;
    PlayerBefore(temp, 4);
    const auto run = RunGame(temp, "shop",
                             "wait-map\nwait 1\nspawn 50104 3 5\nwait 2\n"
                             "screenshot @DIR/shop-step1.png\n"
                             "tap-arrow\nwait 1.5\nscreenshot @DIR/shop-step2.png\n"
                             "tap-arrow\nwait 1.5\n"
                             "tap-ui CloseButton\nwait 3\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Lists(run.state["tutorial"]["completed"], "OpenShop")) << Tutorial(run);
    EXPECT_EQ(e2e::Count(run.output, "Tutorial step "), 0) << run.output;  // no step failed
    EXPECT_EQ(e2e::Count(run.output, "carries no map item"), 0) << run.output;
    EXPECT_EQ(DroneItems(run.state, "70001"), 1) << run.state["field"]["drones"].dump(1);
    ExpectNotAgain(temp, "shop-again", "OpenShop");
    const auto again = RunGame(temp, "shop-paid-once", "wait-map\nwait 2\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(DroneItems(again.state, "70001"), 1) << again.state["field"]["drones"].dump(1);
}

// A quit two frames after the tap on the free pack, the shop still open: the next start has the
// tutorial done and the chest on its drone, once.
TEST(FeatureTutorialEndToEnd, AQuitRightAfterTheFreePackKeepsItsChestOnce) {
    testsupport::TempDir temp;
    PlayerBefore(temp, 4);
    const auto run = RunGame(temp, "shop-quit", "wait-map\nwait 1\nspawn 50104 3 5\nwait 2\ntap-arrow\nwait 1.5\ntap-arrow\nframes 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectNotAgain(temp, "shop-quit-again", "OpenShop");
    const auto again = RunGame(temp, "shop-quit-paid-once", "wait-map\nwait 2\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(DroneItems(again.state, "70001"), 1) << again.state["field"]["drones"].dump(1);
}

// No energy left (the backend's currency document): the energy offer that greets such a player is
// closed; a special worker (put on the field to set the scene) dragged onto an obstacle finds no
// energy for the job, and the energy bonus tutorial raises the shop button; the shop offers the
// first spin at once and points at it, and the tap on it opens the wheel, which is stopped and
// claimed by its own buttons before the shop is closed by its own.
TEST(FeatureTutorialEndToEnd, TheEnergyBonusTutorialLeadsFromTheFirstLackOfEnergyThroughTheShopToTheWheel) {
    testsupport::TempDir temp;
    PlayerBefore(temp, 6);
    SetBackendDocument(temp, "currency",
                       {{"VirtualCurrency", {{"SC", 100}, {"HC", 10}, {"LC", 0}, {"EN", 0}}},
                        {"VirtualCurrencyRechargeTimes",
                         {{"EN", {{"RechargeMax", 100}, {"RechargeTime", "2099-01-01T00:00:00Z"}, {"SecondsToRecharge", 120}}}}}});
    const auto run = RunGame(temp, "energy-bonus",
                             "wait-map\nwait 2\ntap-ui CloseButton\nwait 1.5\n"
                             "spawn 40001 4 1\nwait 1.5\ndrag-cell 4 1 5 1\nwait 2.5\n"  // the obstacle on (5, 1)
                             "screenshot @DIR/energy-bonus-step1.png\n"
                             "tap-arrow\nwait 1.5\nscreenshot @DIR/energy-bonus-step2.png\n"
                             "tap-arrow\nwait 1.5\n"
                             "tap-ui StopButton\nwait 14\ntap-ui ClaimButtonBackground\nwait 4\n"
                             "tap-ui CloseButton\nwait 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Lists(run.state["tutorial"]["completed"], "EnergyBonus")) << Tutorial(run);
    EXPECT_EQ(e2e::Count(run.output, "Tutorial step "), 0) << run.output;  // no step failed
    EXPECT_EQ(e2e::Count(run.output, "claimed the energy bonus"), 1) << run.output;
    EXPECT_EQ(Errors(run.output), std::vector<std::string>{}) << run.output;  // the pack's button clicks too
    ExpectNotAgain(temp, "energy-bonus-again", "EnergyBonus");
}

// A daily-tasks item on the field (put there to set the scene): the tutorial raises the daily
// tasks button and ends when its window opens.
TEST(FeatureTutorialEndToEnd, TheDailyTasksTutorialOpensTheDailyTasks) {
    testsupport::TempDir temp;
    PlayerBefore(temp, 7);
    const auto run = RunGame(temp, "daily",
                             "wait-map\nwait 1\nspawn 50105 3 5\nwait 2\n"
                             "screenshot @DIR/daily-step1.png\n"
                             "tap-arrow\nwait 1.5\nkey escape tap\nwait 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Lists(run.state["tutorial"]["completed"], "DailyTask")) << Tutorial(run);
    EXPECT_EQ(e2e::Count(run.output, "Tutorial step "), 0) << run.output;  // no step failed
    ExpectNotAgain(temp, "daily-again", "DailyTask");
}

// Item 50103 on the field (put there to set the scene): the tutorial raises the book's button;
// the book opens on the category of the tiles the arrows stand on (the item's chain is not a
// character's), and the tap on the arrowed tile, under the hint, collects its reward. The book is
// left by its close button.
TEST(FeatureTutorialEndToEnd, TheDiscoveriesTutorialOpensTheBookAndCollectsAReward) {
    testsupport::TempDir temp;
    PlayerBefore(temp, 3);
    const auto run = RunGame(temp, "discoveries",
                             "wait-map\nwait 1\nspawn 50103 3 5\nwait 2\n"
                             "screenshot @DIR/discoveries-step1.png\n"
                             "tap-arrow\nwait 2\nscreenshot @DIR/discoveries-step2.png\n"
                             "tap-arrow\nwait 2\ntap-ui CloseButton\nwait 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Lists(run.state["tutorial"]["completed"], "OpenDiscoveries")) << Tutorial(run);
    EXPECT_EQ(e2e::Count(run.output, "Application: script line"), 0) << run.output;
    EXPECT_EQ(run.state["discoveries"]["collected"], json::array({"50103"})) << run.state["discoveries"].dump(1);
    EXPECT_EQ(e2e::Count(run.output, "Tutorial step "), 0) << run.output;  // no step failed
    ExpectNotAgain(temp, "discoveries-again", "OpenDiscoveries");
}

// The sample's soft tutorials after the start-up tutorial, by finger: the arrow on the building
// the start-up tutorial built (the tap its last step's hand asks for too), then the arrow on the
// characters' button, whose window opens; both are recorded complete and do not come back.
TEST(FeatureTutorialEndToEnd, TheSoftTutorialsArePlayedByTappingTheirArrows) {
    testsupport::TempDir temp;
    std::string startup = StartupTutorial();
    startup.erase(startup.rfind("tap-arrow\n"));  // the building is tapped by its arrow below
    const auto run = RunGame(temp, "soft", startup + "wait 1\nscreenshot @DIR/soft-step1.png\n"
                                                     "tap-arrow\nwait 1.5\n"  // the building
                                                     "tap-arrow\nwait 1.5\n"  // the characters' button
                                                     "key escape tap\nwait 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json& soft = run.state["softTutorials"];
    EXPECT_TRUE(Lists(soft["completed"], "building_tap")) << soft.dump(1);
    EXPECT_TRUE(Lists(soft["completed"], "characters_button")) << soft.dump(1);
    const auto again = RunGame(temp, "soft-again", "wait-map\nwait 2\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(Lists(again.state["softTutorials"]["completed"], "building_tap")) << again.state["softTutorials"].dump(1);
    for (const auto& active : again.state["softTutorials"]["active"])
        EXPECT_NE(active["id"], "building_tap") << again.state["softTutorials"].dump(1);
}

}  // namespace
