// The map's producers on the shipped data, by finger: a building handing out the active
// character's item (which then completes its character quest), a house showing its restored
// picture, a partly opened chest opening at once on a tap, a chest window following the character
// line, and a collected coin's sparkles where it stood. What the map marks on its items: a character's quest marks (a quest to take on, one
// ready to complete, the next one after the completion) and the mark on the quest element its
// quest needs; a building still to be built stands greyed, and its countdown's free-skip button
// within the last minute ends the build at once, unpaid. Each run is a new start of the game.

#include "e2e/GameRuns.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// `serverTimeOffset`: seconds the backend's clock runs ahead (a run's simulated time runs ahead
// of the wall clock, so a later run starts that far on to keep the game's time going forward).
e2e::GameRun RunProducer(const testsupport::TempDir& temp, const fs::path& assets, const std::string& name,
                         const std::string& script, bool offscreen = false, double serverTimeOffset = 0.0) {
    e2e::RunOptions options{.offscreen = offscreen, .keepIn = e2e::ArtifactDir("producer-screens")};
    if (serverTimeOffset > 0.0) options.extraArgs = {"--server-time-offset", std::to_string(static_cast<long>(serverTimeOffset))};
    return e2e::RunGame(temp, assets, name, script, options);
}

json ViewAt(const json& state, int x, int y) {
    for (const auto& item : state["map"]["items"])
        if (item["cell"] == json::array({x, y})) return item;
    return nullptr;
}

std::vector<json> ViewsOf(const json& state, const std::set<std::string>& designs) {
    std::vector<json> found;
    for (const auto& item : state["map"]["items"])
        if (designs.contains(item["designId"].get<std::string>())) found.push_back(item);
    return found;
}

// The quest mark over the item at a cell ("" for none).
std::string MarkAt(const json& state, int x, int y) {
    const json view = ViewAt(state, x, y);
    if (view.is_null()) return "no item";
    const auto& views = state["workers"]["itemViews"];
    const std::string id = view["runtimeId"];
    return views.contains(id) && views[id].contains("questMark") ? views[id]["questMark"].get<std::string>() : "";
}

// Pixels in a box (half size `r`) around a screen point whose colour is near `rgb`.
int Near(const engine::sdl::PixelImage& image, float x, float y, int r, int red, int green, int blue) {
    int n = 0;
    for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy) {
            const auto p = image.AtScreen(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
            n += (std::abs(p.r - red) + std::abs(p.g - green) + std::abs(p.b - blue)) < 60 ? 1 : 0;
        }
    return n;
}

// A cell's size on screen (a cell is a world unit).
float CellPixels(const json& state) {
    const auto& camera = state["map"]["camera"];
    return camera["screenHeight"].get<float>() / (2.0f * camera["orthographicSize"].get<float>());
}

double Time(const json& state) { return state["time"].get<double>(); }

std::string Tap(const json& view) {
    return "tap-cell " + std::to_string(view["cell"][0].get<int>()) + " " + std::to_string(view["cell"][1].get<int>()) + "\n";
}

// Pixels that differ between two frames in a box (half size `r`) around a screen point.
int Differing(const engine::sdl::PixelImage& a, const engine::sdl::PixelImage& b, float x, float y, int r) {
    int n = 0;
    for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy) {
            const auto p = a.AtScreen(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
            const auto q = b.AtScreen(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
            n += (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b)) > 30 ? 1 : 0;
        }
    return n;
}

// 20105 hands out, besides its elements and coins, the item of the active character's chain
// ("3000" at step 0: 30001) one draw in eleven. It is tapped, two items a cycle and ten seconds
// between cycles, until it has given 30 items; the coins it gives are collected by a tap to keep
// room on the player's land. The character item it gave then completes its character's first
// quest (which asks for a 50003 on the field) from the characters window.
TEST(ProducersEndToEnd, ABuildingHandsOutTheActiveCharactersItemWhichCompletesItsQuest) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const std::string building = "tap-cell 2 3\nwait 0.4\ntap-cell 2 3\nwait 10.5\n";
    auto first = RunProducer(temp, assets, "producer-0", "wait-map\nspawn 20105 2 3\nspawn 50003 0 0\nwait 1.5\n" + building);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(ViewAt(first.state, 2, 3)["designId"], "20105");
    EXPECT_EQ(first.state["player"]["quests"]["characters"]["characterId"], "3000");
    int given = e2e::Count(first.output, "Spawn single item on") - 2;
    EXPECT_EQ(e2e::Count(first.output, "No DesignID for Character Item"), 0);
    json state = first.state;
    double offset = state["time"].get<double>() + 2.0;
    // The game is closed after every few cycles and started again: the building and what it gave
    // are still there.
    // The character's item is one draw in eleven, so the taps go on until one stands on the field.
    const auto noCharacterItem = [](const json& now) { return ViewsOf(now, {"30001", "30002", "30003", "30004"}).empty(); };
    for (int run = 1; (given < 30 || noCharacterItem(state)) && run < 40; ++run) {
        std::string script = "wait-map\nwait 1\n";
        for (const auto& coin : ViewsOf(state, {"60101", "60102", "60001"})) script += Tap(coin) + "wait 0.3\n";
        for (int cycle = 0; cycle < 4; ++cycle) script += building;
        const auto next = RunProducer(temp, assets, "producer-" + std::to_string(run), script, false, offset);
        ASSERT_EQ(next.exitCode, 0) << next.output;
        given += e2e::Count(next.output, "Spawn single item on");
        EXPECT_EQ(e2e::Count(next.output, "No DesignID for Character Item"), 0) << next.output;
        state = next.state;
        offset += state["time"].get<double>() + 2.0;
    }
    EXPECT_GE(given, 30);
    const auto characters = ViewsOf(state, {"30001", "30002", "30003", "30004"});
    ASSERT_FALSE(characters.empty()) << "no item of the chain 3000 in " << given << " items";
    for (const auto& character : characters) EXPECT_EQ(character["designId"], "30001") << "the chain's step 0";
    // One away from the right edge, where the HUD's buttons stand over the map.
    json character = characters.front();
    for (const auto& candidate : characters)
        if (candidate["cell"][0].get<int>() < 5) character = candidate;

    // The quest: its character tapped, the window's complete button pressed.
    const auto quest = RunProducer(temp, assets, "producer-quest",
                           "wait-map\nwait 1\n" + Tap(character) + "wait 1.5\nscreenshot @DIR/quest-window.png\n" +
                               "tap-ui CompleteButton\nwait 4\n",
                           true, offset);
    ASSERT_EQ(quest.exitCode, 0) << quest.output;
    const auto& completed = quest.state["player"]["quests"]["characters"]["completed"];
    EXPECT_NE(std::find(completed.begin(), completed.end(), "11001"), completed.end()) << completed.dump();
    EXPECT_TRUE(ViewsOf(quest.state, {"50003"}).empty()) << "the quest took its item";
}

// A restored house swaps its ruined picture for the restored one.
TEST(ProducersEndToEnd, ARestoredHouseShowsItsRestoredPicture) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    // 90001: two restore stages (60 s, then 180 s); a tap on a running work within its last
    // minute skips it for free.
    const auto ruinedRun = RunProducer(temp, assets, "house-ruined",
                                       "wait-map\nspawn 90001 0 4\nwait 1.5\nscreenshot @DIR/house-ruined.png\nwait 3.5\n", true);
    ASSERT_EQ(ruinedRun.exitCode, 0) << ruinedRun.output;
    double offset = ruinedRun.state["time"].get<double>() + 2.0;
    // The first stage, then the second one's work started; the game closes.
    const auto restoring = RunProducer(temp, assets, "house-restoring",
                                       "wait-map\nwait 1\ntap-cell 0 4\nitem press 0 4\nwait 0.5\ntap-cell 0 4\nwait 1\n"
                                       "tap-cell 0 4\nitem press 0 4\nwait 3.5\n",
                                       false, offset);
    ASSERT_EQ(restoring.exitCode, 0) << restoring.output;
    // Started again after the work's end: the restore ends on the map, whose house changes its
    // picture there and then.
    offset += restoring.state["time"].get<double>() + 200.0;
    const auto run = RunProducer(temp, assets, "house", "wait-map\nwait 2\nscreenshot @DIR/house-restored.png\nwait 3.5\n", true,
                                 offset);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json house = ViewAt(run.state, 0, 4);
    ASSERT_EQ(house["designId"], "90001");
    EXPECT_TRUE(run.state["workers"]["components"][house["runtimeId"].get<std::string>()]["houseGeneration"]["active"]);
    EXPECT_FALSE(restoring.state["workers"]["works"].empty()) << "the last stage was still being restored";
    const auto dir = e2e::ArtifactDir("producer-screens");
    const auto ruined = engine::sdl::LoadPng(dir / "house-ruined.png");
    const auto restored = engine::sdl::LoadPng(dir / "house-restored.png");
    ASSERT_TRUE(ruined && restored);
    const float x = house["screen"][0], y = house["screen"][1];
    EXPECT_GT(Differing(*ruined, *restored, x, y, 25), 200) << "the house looks the same";
    // Away from the house (and the panels over it) the map is unchanged.
    EXPECT_LT(Differing(*ruined, *restored, x + 200.0f, y + 200.0f, 20), 40);
}

// A chest opened before (its document says one item of two is left) shows its collect bubble; a
// tap opens it at once, without its window, and hands out what was left.
TEST(ProducersEndToEnd, APartlyOpenedChestShowsItsBubbleAndOpensAtOnceOnATap) {
    testsupport::TempDir temp;
    // The start field's 70001 (runtime id "5"), moved to (0, 3), where no HUD button covers it.
    const auto assets = e2e::AssetsWithoutTutorials(temp, {{"Server/StartField.json", [](json& field) {
                                                                for (auto& chest : field["items"]["chests"])
                                                                    if (chest["d"] == "70001") chest["il"] = 1, chest["gs"] = 42;
                                                                for (auto& cell : field["cells"])
                                                                    if (cell["r"] == "5") cell["x"] = 0, cell["y"] = 3;
                                                            }}});
    const auto before = RunProducer(temp, assets, "chest-before", "wait-map\nwait 1.5\nscreenshot @DIR/chest-bubble.png\n", true);
    ASSERT_EQ(before.exitCode, 0) << before.output;
    const json chest = ViewAt(before.state, 0, 3);
    ASSERT_EQ(chest["designId"], "70001");
    const auto& views = before.state["workers"]["itemViews"];
    ASSERT_TRUE(views.contains(chest["runtimeId"].get<std::string>())) << views.dump();
    EXPECT_TRUE(views[chest["runtimeId"].get<std::string>()].contains("bubble")) << views.dump();
    // It grew in from a fifth of its size rather than popping in.
    const auto& bubble = views[chest["runtimeId"].get<std::string>()]["bubble"];
    EXPECT_NEAR(bubble.value("grewFrom", 1.0f), 0.2f, 0.05f) << bubble.dump();
    EXPECT_FLOAT_EQ(bubble.value("scale", 0.0f), 1.0f) << "and has grown";

    const auto after = RunProducer(temp, assets, "chest",
                           "wait-map\nwait 1.5\ntap-cell 0 3\nwait 0.3\nscreenshot @DIR/chest-tapped.png\nwait 1\n", true,
                                    before.state["time"].get<double>() + 2.0);
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_NE(after.output.find("Spawn items on"), std::string::npos);
    EXPECT_TRUE(ViewAt(after.state, 0, 3).is_null() || ViewAt(after.state, 0, 3)["designId"] != "70001");
    EXPECT_EQ(after.state["scenes"].dump().find("ChestWindow"), std::string::npos) << "no window";
    EXPECT_EQ(after.output.find("Opened Chest"), std::string::npos);
}

// A coin collected by a tap: its reward's sparkles play where it stood.
TEST(ProducersEndToEnd, ACollectedCoinSparklesWhereItStood) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    // The start field's 60001 stands on (4, 0).
    const auto run = RunProducer(temp, assets, "sparkles", "wait-map\nwait 1.5\ntap-cell 4 0\nframes 4\nscreenshot @DIR/sparkles.png\n",
                         true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto& vfx = run.state["map"]["vfx"];
    ASSERT_TRUE(vfx.contains("lastOnMapScreen")) << vfx.dump();
    const auto& camera = run.state["map"]["camera"];
    const float ppu = camera["screenHeight"].get<float>() / (2.0f * camera["orthographicSize"].get<float>());
    const float cellX = camera["screenWidth"].get<float>() * 0.5f + (4.5f - camera["x"].get<float>()) * ppu;
    const float cellY = camera["screenHeight"].get<float>() * 0.5f + (0.5f - camera["y"].get<float>()) * ppu;
    EXPECT_NEAR(vfx["lastOnMapScreen"][0].get<float>(), cellX, 2.0f);
    EXPECT_NEAR(vfx["lastOnMapScreen"][1].get<float>(), cellY, 2.0f);
}

// A locked location's marker lists what keeps it closed: location 3 wants the item 50103
// discovered and level 3, location 2 level 2; none is met by a new player.
TEST(ProducersEndToEnd, ALockMarkerListsItsRequirementRows) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    // A finger drags the map down so that location 3's marker on (2, 8) comes into view.
    const auto run = RunProducer(temp, assets, "locks", "wait-map\nwait 1.5\ndrag-cell 3 6 3 3\nwait 1.5\nscreenshot @DIR/lock-rows.png\n", true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto& rows = run.state["map"]["lockRows"];
    ASSERT_TRUE(rows.contains("3")) << rows.dump();
    EXPECT_EQ(rows["3"], json::parse(R"([{"kind":"item","value":"50103","open":false},{"kind":"level","value":"3","open":false}])"));
    ASSERT_TRUE(rows.contains("2")) << rows.dump();
    EXPECT_EQ(rows["2"], json::parse(R"([{"kind":"level","value":"2","open":false}])"));
}

// At rest the screen-edge bands that scroll the map while an item is held lie outside the
// player's land: an item dragged onto the outer column lands there and the map stays.
TEST(ProducersEndToEnd, AnItemDroppedOnTheOuterColumnAtRestLandsThereWithoutScrolling) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const auto rest = RunProducer(temp, assets, "edge-rest", "wait-map\nwait 1.5\n");
    ASSERT_EQ(rest.exitCode, 0) << rest.output;
    ASSERT_EQ(ViewAt(rest.state, 1, 1)["designId"], "50001");
    ASSERT_TRUE(ViewAt(rest.state, 0, 1).is_null());
    const auto dragged = RunProducer(temp, assets, "edge-drag", "wait-map\nwait 1.5\ndrag-cell 1 1 0 1\nwait 1\n", false,
                                     rest.state["time"].get<double>() + 2.0);
    ASSERT_EQ(dragged.exitCode, 0) << dragged.output;
    EXPECT_EQ(ViewAt(dragged.state, 0, 1)["designId"], "50001");
    EXPECT_EQ(dragged.state["map"]["camera"]["x"], rest.state["map"]["camera"]["x"]);
    EXPECT_EQ(dragged.state["map"]["camera"]["y"], rest.state["map"]["camera"]["y"]);
    // Column 0 lies inside the screen, off the left band.
    const auto& camera = rest.state["map"]["camera"];
    const float ppu = camera["screenHeight"].get<float>() / (2.0f * camera["orthographicSize"].get<float>());
    const float left = camera["screenWidth"].get<float>() * 0.5f + (0.0f - camera["x"].get<float>()) * ppu;
    EXPECT_GT(left, camera["screenWidth"].get<float>() * 0.04f);
}

// A special worker dropped by finger on a building still to be built does its 300 s in the
// worker's quick phase (5 s): meanwhile the countdown runs down from the whole job, fast.
TEST(ProducersEndToEnd, ASpecialWorkersQuickPhaseRunsTheCountdownFast) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const auto run = RunProducer(temp, assets, "quick-phase",
                                 "wait-map\nspawn 20204 0 0\nspawn 40001 2 0\nwait 1.5\ndrag-cell 2 0 0 0\nwait 2.5\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json building = ViewAt(run.state, 0, 0);
    ASSERT_EQ(building["designId"], "20204");
    const auto& views = run.state["workers"]["itemViews"];
    ASSERT_TRUE(views.contains(building["runtimeId"].get<std::string>())) << views.dump();
    const std::string timer = views[building["runtimeId"].get<std::string>()].value("timer", "");
    // About half of the quick phase has passed: about half of the job's 300 s is shown (the
    // work itself ends in under 3 s).
    EXPECT_TRUE(timer.rfind("00:0", 0) != 0 && !timer.empty()) << timer << " " << views.dump();
}

// The active character 30001's first quest (11001) asks for a 50003 on the field; the next one
// (11002) follows its completion.
TEST(ProducersEndToEnd, ACharactersQuestMarkFollowsItsQuestFromTakenToReadyToCompleted) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const auto taken = RunProducer(temp, assets, "quest-available",
                                   "wait-map\nspawn 30001 2 3\nspawn 50002 0 3\nspawn 50002 0 4\nspawn 50002 1 4\nwait 1.5\n"
                                   "screenshot @DIR/quest-available.png\nwait 3.5\n",
                                   true);
    ASSERT_EQ(taken.exitCode, 0) << taken.output;
    ASSERT_EQ(ViewAt(taken.state, 2, 3)["designId"], "30001");
    EXPECT_EQ(MarkAt(taken.state, 2, 3), "available") << taken.state["workers"]["itemViews"].dump();
    EXPECT_EQ(MarkAt(taken.state, 0, 3), "") << "a 50002 is not what the quest asks for";
    double offset = Time(taken.state) + 2.0;

    // Started again, the three elements merged by a drag: the quest can be completed.
    const auto ready = RunProducer(temp, assets, "quest-ready",
                                   "wait-map\nwait 1\ndrag-cell 0 3 0 4\nwait 1.5\nscreenshot @DIR/quest-ready.png\nwait 3.5\n", true,
                                   offset);
    ASSERT_EQ(ready.exitCode, 0) << ready.output;
    ASSERT_EQ(ViewAt(ready.state, 0, 4)["designId"], "50003") << "merged";
    EXPECT_EQ(MarkAt(ready.state, 2, 3), "ready");
    EXPECT_EQ(MarkAt(ready.state, 0, 4), "required") << "the element the quest needs";
    offset += Time(ready.state) + 2.0;

    // Its character tapped and the quest completed from the window: the ready mark goes; the
    // character's next quest is one to take on.
    const auto done = RunProducer(temp, assets, "quest-done",
                                  "wait-map\nwait 1\ntap-cell 2 3\nwait 1.5\n"
                                  "tap-ui CompleteButton\nwait 4\nscreenshot @DIR/quest-done.png\n",
                                  true, offset);
    ASSERT_EQ(done.exitCode, 0) << done.output;
    const auto& completed = done.state["player"]["quests"]["characters"]["completed"];
    ASSERT_NE(std::find(completed.begin(), completed.end(), "11001"), completed.end()) << completed.dump();
    EXPECT_EQ(MarkAt(done.state, 2, 3), "available") << "quest 11002";
    EXPECT_TRUE(ViewAt(done.state, 0, 4).is_null() || ViewAt(done.state, 0, 4)["designId"] != "50003") << "taken";

    // As drawn: the ready mark's green check over the character, then the next quest's yellow one.
    const auto dir = e2e::ArtifactDir("producer-screens");
    const auto readyFrame = engine::sdl::LoadPng(dir / "quest-ready.png");
    const auto doneFrame = engine::sdl::LoadPng(dir / "quest-done.png");
    ASSERT_TRUE(readyFrame && doneFrame);
    // The mark stands at the character's top right (each start opens its own view of the map).
    auto markColour = [](const engine::sdl::PixelImage& frame, const json& state, int red, int green, int blue) {
        const json character = ViewAt(state, 2, 3);
        const float cell = CellPixels(state);
        return Near(frame, character["screen"][0].get<float>() + 0.3f * cell, character["screen"][1].get<float>() + 0.36f * cell,
                    8, red, green, blue);
    };
    EXPECT_GT(markColour(*readyFrame, ready.state, 80, 195, 80), 20) << "green check";
    EXPECT_GT(markColour(*doneFrame, done.state, 255, 205, 40), 20) << "yellow mark";
}

// 20204 takes 300 s to build (its start button pressed through the panel's shortcut).
TEST(ProducersEndToEnd, ABuildingToBuildIsGreyedAndItsFreeSkipButtonEndsTheBuildUnpaid) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const auto started = RunProducer(temp, assets, "build-started",
                                     "wait-map\nspawn 20204 0 0\nwait 1.5\ntap-cell 0 0\nitem press 0 0\nwait 243\n"
                                     "screenshot @DIR/free-skip.png\n",
                                     true);
    ASSERT_EQ(started.exitCode, 0) << started.output;
    const json building = ViewAt(started.state, 0, 0);
    ASSERT_EQ(building["designId"], "20204");
    EXPECT_TRUE(building.value("grayscale", false)) << "still to be built";
    const std::string id = building["runtimeId"];
    EXPECT_TRUE(started.state["workers"]["itemViews"][id].value("freeSkip", false)) << started.state["workers"]["itemViews"].dump();
    const int gems = started.state["player"]["wallet"]["hard"].get<int>();
    double offset = Time(started.state) + 2.0;

    // Started again within the free minute: the button is there again, and a finger on it ends
    // the build.
    const auto skipped = RunProducer(temp, assets, "build-skipped", "wait-map\nwait 1\ntap-ui FreeSkip\nwait 4\n", false,
                                     offset);
    ASSERT_EQ(skipped.exitCode, 0) << skipped.output;
    const json& build = skipped.state["workers"]["components"][id]["build"];
    EXPECT_FALSE(build["buildRequired"]) << build.dump();
    EXPECT_FALSE(build["timer"]);
    EXPECT_TRUE(skipped.state["workers"]["works"].empty()) << skipped.state["workers"]["works"].dump();
    EXPECT_FALSE(ViewAt(skipped.state, 0, 0).value("grayscale", false)) << "built: in colour";
    EXPECT_EQ(skipped.state["player"]["wallet"]["hard"].get<int>(), gems) << "free";
    EXPECT_EQ(skipped.output.find("TimerSkipWindow"), std::string::npos);
    offset += Time(skipped.state) + 2.0;

    const auto again = RunProducer(temp, assets, "build-again", "wait-map\nwait 1.5\n", false, offset);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_FALSE(again.state["workers"]["components"][id]["build"]["buildRequired"]);
    EXPECT_EQ(again.state["player"]["wallet"]["hard"].get<int>(), gems);

    const auto frame = engine::sdl::LoadPng(e2e::ArtifactDir("producer-screens") / "free-skip.png");
    ASSERT_TRUE(frame);
    // Half a cell above the building, right of a "00:57" countdown.
    const float cell = CellPixels(started.state);
    const float x = building["screen"][0].get<float>() + 0.72f * cell, y = building["screen"][1].get<float>() + 0.5f * cell;
    EXPECT_GT(Near(*frame, x, y, 8, 85, 200, 75), 20) << "the green button right of the countdown at " << x << "," << y;
}

// The item pictures the open chest window lists, in the scenes of a dump.
std::set<std::string> ChestWindowIcons(const json& state) {
    const std::string scenes = state["scenes"].dump();
    const auto at = scenes.find("ChestWindow");
    std::set<std::string> icons;
    if (at == std::string::npos) return icons;
    const std::string window = scenes.substr(at);
    const std::regex icon("Icon_[0-9]+");
    for (auto it = std::sregex_iterator(window.begin(), window.end(), icon); it != std::sregex_iterator(); ++it)
        icons.insert(it->str());
    return icons;
}

// Three 30003 merged by a drag give the chain's last stage (30004): the next character (chain
// 3010) is unlocked while the chest 70003, tapped straight after, opens its window. The window
// lists the new character's item (30101), not the old one's (30001).
TEST(ProducersEndToEnd, AnOpenChestWindowFollowsTheCharacterLine) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const auto placed = RunProducer(temp, assets, "chest-line-placed",
                                    "wait-map\nspawn 30003 0 3\nspawn 30003 0 4\nspawn 30003 1 4\nspawn 70003 2 3\nwait 3.5\n");
    ASSERT_EQ(placed.exitCode, 0) << placed.output;
    EXPECT_EQ(placed.state["player"]["quests"]["characters"]["characterId"], "3000");
    double offset = Time(placed.state) + 2.0;

    const auto opened = RunProducer(temp, assets, "chest-line-opened",
                                    "wait-map\nwait 1\ndrag-cell 0 3 0 4\ntap-cell 2 3\nwait 2\n"
                                    "screenshot @DIR/chest-window-next-character.png\n",
                                    true, offset);
    ASSERT_EQ(opened.exitCode, 0) << opened.output;
    EXPECT_EQ(opened.state["player"]["quests"]["characters"]["characterId"], "3010") << "unlocked";
    const auto icons = ChestWindowIcons(opened.state);
    EXPECT_TRUE(icons.contains("Icon_30101")) << testing::PrintToString(icons);
    EXPECT_FALSE(icons.contains("Icon_30001")) << "the old character's item";
    offset += Time(opened.state) + 2.0;

    // Started again (the window was open at the quit): the chest is still shut; its window lists
    // the same and is left by its close button.
    const auto again = RunProducer(temp, assets, "chest-line-again",
                                   "wait-map\nwait 1\ntap-cell 2 3\nwait 1.5\ntap-ui Panel/CloseButton\nwait 1\n", false, offset);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(ChestWindowIcons(again.state).empty()) << "closed";
    ASSERT_FALSE(ViewAt(again.state, 2, 3).is_null());
    EXPECT_EQ(ViewAt(again.state, 2, 3)["designId"], "70003") << "shut";
    EXPECT_EQ(again.output.find("Opened Chest"), std::string::npos);
}

}  // namespace
