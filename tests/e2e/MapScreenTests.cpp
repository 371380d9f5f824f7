// The map as a player sees it, through the real game over the embedded backend: the land and the
// clouds over locked locations in an offscreen frame, the camera in the dump, and the driver's
// cell commands turning into finger gestures through the camera.

#include "e2e/GameRuns.hpp"
#include "e2e/Process.hpp"
#include "engine/core/Vector.hpp"
#include "engine/sdl/PngImage.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace {

struct MapRun {
    nlohmann::json state;
    std::optional<engine::sdl::PixelImage> frame;
    std::string output;
    int exitCode = -1;
};

// Runs the game headless to the map, then the script lines; keeps the dump and the screenshot
// the script wrote to "frame.png" (if any). The artifacts stay under build/map-screens.
MapRun RunMap(const std::string& name, const std::string& script, const std::filesystem::path& dataDir,
             const std::filesystem::path& assets = {}) {
    const auto artifacts = std::filesystem::current_path() / "map-screens";
    std::filesystem::create_directories(artifacts);
    const auto scriptFile = artifacts / (name + ".txt");
    const auto dump = artifacts / (name + ".json");
    const auto png = artifacts / (name + ".png");
    std::filesystem::remove(png);
    std::string text = script;
    for (auto at = text.find("@PNG"); at != std::string::npos; at = text.find("@PNG")) text.replace(at, 4, png.string());
    for (auto at = text.find("@MID"); at != std::string::npos; at = text.find("@MID")) {
        text.replace(at, 4, (artifacts / (name + "-mid.png")).string());
    }
    testsupport::WriteFile(scriptFile, text);
    std::vector<std::string> args = {"--headless", "--offscreen", "--until-map", "--script", scriptFile.string(),
                                     "--dump-state", dump.string(), "--data-dir", dataDir.string()};
    if (!assets.empty()) args.insert(args.end(), {"--assets", assets.string()});
    const auto result = e2e::RunProgram("merge-game", args);
    MapRun run;
    run.exitCode = result.exitCode;
    run.output = result.output;
    if (std::filesystem::exists(dump)) run.state = nlohmann::json::parse(testsupport::ReadFile(dump));
    if (std::filesystem::exists(png)) run.frame = engine::sdl::LoadPng(png);
    return run;
}

// The screen pixel of a cell's centre, from the dumped camera (cells are one world unit).
engine::Vector2 CellOnScreen(const nlohmann::json& camera, int x, int y) {
    const float size = camera["orthographicSize"].get<float>();
    const float height = camera["screenHeight"].get<float>(), width = camera["screenWidth"].get<float>();
    const float ppu = height / (2.0f * size);
    return {width * 0.5f + (x + 0.5f - camera["x"].get<float>()) * ppu,
            height * 0.5f + (y + 0.5f - camera["y"].get<float>()) * ppu};
}

using e2e::AssetsWithoutTutorials;

// The map's item view standing on the cell (design id and screen position), or null.
nlohmann::json ViewAt(const MapRun& run, int x, int y) {
    for (const auto& item : run.state["map"]["items"]) {
        if (item["cell"] == nlohmann::json::array({x, y})) return item;
    }
    return nullptr;
}

int CountDesign(const MapRun& run, const std::string& design) {
    int n = 0;
    for (const auto& item : run.state["map"]["items"]) n += item["designId"] == design ? 1 : 0;
    return n;
}

// The stage badge of an item drawn on the cell (its light disc at the picture's lower right).
bool BadgeDrawnAt(const engine::sdl::PixelImage& frame, engine::Vector2 cell) {
    for (int dx = -5; dx <= 5; ++dx)
        for (int dy = -5; dy <= 5; ++dy) {
            const auto p = frame.AtScreen(static_cast<int>(cell.x) + 19 + dx, static_cast<int>(cell.y) - 19 + dy);
            if (p.r > 235 && p.g > 235 && p.b > 220) return true;
        }
    return false;
}

bool Cloudy(const engine::sdl::Rgba8& p) { return p.r > 180 && p.g > 180 && p.b > 190; }

TEST(MapScreen, TheLandIsDrawnAndCloudsCoverTheLockedLocations) {
    testsupport::TempDir temp;
    // Without the start-up tutorial's darkness over the land.
    const auto assets = AssetsWithoutTutorials(temp);
    const auto run = RunMap("after-loading", "wait-map\nwait 1.5\nscreenshot @PNG\n", temp.Path() / "data", assets);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.frame) << run.output;
    const auto& camera = run.state["map"]["camera"];
    EXPECT_GT(run.state["map"]["clouds"].get<int>(), 0);
    // Location 1 (open, cells 0..5) is meadow; location 3 above it is under clouds.
    const auto open = CellOnScreen(camera, 2, 2);
    const auto locked = CellOnScreen(camera, 2, 7);
    ASSERT_LT(locked.y, camera["screenHeight"].get<float>()) << "the locked cell is off screen";
    EXPECT_FALSE(Cloudy(run.frame->AtScreen(static_cast<int>(open.x) + 30, static_cast<int>(open.y) + 30)));
    EXPECT_TRUE(Cloudy(run.frame->AtScreen(static_cast<int>(locked.x), static_cast<int>(locked.y))));
}

TEST(MapScreen, APinchZoomsInAboutItsCellAndACellDragPansTheMap) {
    testsupport::TempDir temp;
    // The start-up tutorial holds the camera still: this player has done it.
    const auto assets = AssetsWithoutTutorials(temp);
    const auto before = RunMap("camera-start", "wait-map\nwait 1.5\n", temp.Path() / "a", assets);
    ASSERT_EQ(before.exitCode, 0) << before.output;
    const auto pinched = RunMap("camera-pinch", "wait-map\nwait 1.5\npinch 3 3 2\nwait 0.5\n", temp.Path() / "b", assets);
    ASSERT_EQ(pinched.exitCode, 0) << pinched.output;
    EXPECT_LT(pinched.state["map"]["camera"]["orthographicSize"].get<float>(),
              before.state["map"]["camera"]["orthographicSize"].get<float>());
    // A drag over empty land pans the map against the finger.
    const auto panned = RunMap("camera-pan", "wait-map\nwait 1.5\ndrag-cell 1 4 1 1\nwait 0.5\n", temp.Path() / "c", assets);
    ASSERT_EQ(panned.exitCode, 0) << panned.output;
    EXPECT_GT(panned.state["map"]["camera"]["y"].get<float>(), before.state["map"]["camera"]["y"].get<float>());
}

// Three coins; the one on (3, 1) is dragged onto (1, 0) by a finger (raw touches, to take a frame
// mid-drag), and the three merge into one coin of the next stage on (1, 0), drawn there and still
// there after a restart.
TEST(MapPlay, ADragOntoTwoAlikeMergesThemAtTheDropCellAndTheMergeSurvivesARestart) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const auto probe = RunMap("merge-probe", "wait-map\nwait 1.5\n", temp.Path() / "probe", assets);
    ASSERT_EQ(probe.exitCode, 0) << probe.output;
    const auto& camera = probe.state["map"]["camera"];
    const auto from = CellOnScreen(camera, 3, 1), to = CellOnScreen(camera, 1, 0);
    std::string script = "wait-map\nspawn 60001 0 0\nspawn 60001 1 0\nspawn 60001 3 1\nwait 1.5\n";
    script += "press " + std::to_string(from.x) + " " + std::to_string(from.y) + " 0\nframes 1\n";
    for (int i = 1; i <= 8; ++i) {
        const float t = i / 8.0f;
        script += "move " + std::to_string(from.x + (to.x - from.x) * t) + " " + std::to_string(from.y + (to.y - from.y) * t) +
                  " 0\nframes 1\n";
        if (i == 4) script += "frames 6\nscreenshot @MID\n";
    }
    script += "frames 12\nrelease " + std::to_string(to.x) + " " + std::to_string(to.y) + " 0\nwait 4.5\nscreenshot @PNG\n";
    const auto run = RunMap("after-merge", script, temp.Path() / "data", assets);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto merged = ViewAt(run, 1, 0);
    ASSERT_FALSE(merged.is_null()) << run.state["map"].dump();
    EXPECT_EQ(merged["designId"], "60002");
    EXPECT_EQ(CountDesign(run, "60001"), 1);  // the new player's own, on (4, 0)
    // The energy chain's merge sparkles played once.
    EXPECT_EQ(run.state["field"]["effects"]["EnergyMerge"], 1) << run.state["field"]["effects"].dump();
    ASSERT_TRUE(run.frame);
    const auto at = CellOnScreen(run.state["map"]["camera"], 1, 0);
    EXPECT_TRUE(BadgeDrawnAt(*run.frame, at));
    EXPECT_FALSE(BadgeDrawnAt(*run.frame, CellOnScreen(run.state["map"]["camera"], 0, 0)));  // merged away
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::current_path() / "map-screens" / "after-merge-mid.png"));

    const auto again = RunMap("after-restart", "wait-map\nwait 0.5\n", temp.Path() / "data", assets);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(ViewAt(again, 1, 0)["designId"], "60002");
}

TEST(MapPlay, ADropOnAnotherItemPushesItAsideAndADropOnLockedLandIsRefused) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const auto run = RunMap("push-and-refuse",
                            "wait-map\nspawn 60001 0 0\nspawn 60101 2 0\nspawn 60201 3 0\nwait 1.5\n"
                            "drag-cell 0 0 2 0\nwait 1\ndrag-cell 3 0 2 7\nwait 1\n",
                            temp.Path() / "data", assets);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ViewAt(run, 2, 0)["designId"], "60001");
    EXPECT_EQ(CountDesign(run, "60101"), 1);  // pushed to another cell
    EXPECT_TRUE(ViewAt(run, 0, 0).is_null() || ViewAt(run, 0, 0)["designId"] != "60001");
    // The gem dropped on a clouded cell glides back to its own.
    EXPECT_EQ(ViewAt(run, 3, 0)["designId"], "60201");
}

TEST(MapPlay, ATapOnAChestShowsItsWindowWhoseOpenButtonSpawnsItsItems) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    // The window's buttons on a 450 x 800 screen (origin bottom-left): open, and the close cross.
    const std::string open = "click 225 269\n", close = "click 356 556\n";
    const std::string chest = "wait-map\nspawn 70001 0 0\nwait 1.5\ntap-cell 0 0\nwait 1\n";
    const auto shut = RunMap("chest-closed", chest + "screenshot @MID\n" + close + "wait 1.5\n", temp.Path() / "a", assets);
    ASSERT_EQ(shut.exitCode, 0) << shut.output;
    ASSERT_EQ(ViewAt(shut, 0, 0)["designId"], "70001");  // closing leaves the chest shut
    EXPECT_EQ(shut.output.find("Opened Chest"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::current_path() / "map-screens" / "chest-closed-mid.png"));

    // Open, pressed twice: the chest opens once.
    const auto after = RunMap("chest-after", chest + open + "frames 1\n" + open + "wait 1.5\n", temp.Path() / "b", assets);
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_TRUE(ViewAt(after, 0, 0).is_null() || ViewAt(after, 0, 0)["designId"] != "70001");
    // The chest's two items came out of it: a guaranteed 60101 and a draw of 60101 or 60001. The
    // second press may land on the map behind the closed window, where a building may produce a
    // 60001 (never a 60101).
    const int chestKind = CountDesign(after, "60101") - CountDesign(shut, "60101");
    const int both = chestKind + CountDesign(after, "60001") - CountDesign(shut, "60001");
    EXPECT_GE(chestKind, 1);
    EXPECT_LE(chestKind, 2);
    EXPECT_GE(both, 2);
    EXPECT_LE(both, 3);
    const auto first = after.output.find("Opened Chest with DesignId: 70001");
    ASSERT_NE(first, std::string::npos) << after.output;
    EXPECT_EQ(after.output.find("Opened Chest", first + 1), std::string::npos);
}

TEST(MapPlay, WithEnoughLocationCurrencyThePanelBuysTheNextLocationAndItsCloudsGo) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    // Two rewards: level 2 and ten keys of location currency; location 2 costs five.
    const auto run = RunMap("buy-location",
                            "wait-map\nreward CharacterReward_11007\nreward CharacterReward_11007\nwait 1.5\n"
                            "drag-cell 5 3 1 3\nwait 1.5\nscreenshot @MID\ntap-cell 8 1\nwait 2\n",
                            temp.Path() / "data", assets);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto& purchased = run.state["player"]["locations"];
    EXPECT_NE(std::find(purchased.begin(), purchased.end(), "2"), purchased.end()) << purchased.dump();
    const auto probe = RunMap("buy-probe", "wait-map\nwait 0.5\n", temp.Path() / "probe", assets);
    EXPECT_EQ(run.state["map"]["clouds"].get<int>(), probe.state["map"]["clouds"].get<int>() - 36);
}

TEST(MapScreen, CellCommandsNeedTheMap) {
    testsupport::TempDir temp;
    const auto script = temp.Path() / "early.txt";
    testsupport::WriteFile(script, "tap-cell 1 1\n");
    const auto result = e2e::RunProgram("merge-game", {"--headless", "--script", script.string(), "--data-dir",
                                                       (temp.Path() / "data").string()});
    EXPECT_EQ(result.exitCode, 4) << result.output;
    EXPECT_NE(result.output.find("no map cell there"), std::string::npos) << result.output;
}

}  // namespace

namespace {

TEST(MapPlay, TheTenthTapOnTheGullPutsItsRewardOnTheField) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    std::string script = "wait-map\nwait 1\n";
    for (int i = 0; i < 10; ++i) script += "tap-gull\nwait 0.4\n";
    script += "wait 1.5\n";
    const auto run = RunMap("gull", script, temp.Path() / "data", assets);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.state["field"]["gull"]["taps"], 10) << run.state["field"]["gull"].dump();
    int rewards = 0;
    for (const auto& item : run.state["field"]["items"]) rewards += item["designId"] == "60101" ? 1 : 0;
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(CountDesign(run, "60101"), 1);  // and its view is on the map
}

}  // namespace

namespace {

TEST(MapPlay, ALocationThatBecomesAvailableIsShownOnceTheWindowsAreClosed) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    // Level 2 makes location 2 available and opens the new-level window; the camera waits for it.
    const std::string script = "wait-map\nreward CharacterReward_11007\nreward CharacterReward_11007\nwait 2\n";
    const auto waiting = RunMap("reveal-waits", script, temp.Path() / "a", assets);
    ASSERT_EQ(waiting.exitCode, 0) << waiting.output;
    EXPECT_EQ(waiting.state["field"]["locationReveals"], 0);
    const auto shown = RunMap("reveal-shown", script + "key escape tap\nwait 3\n", temp.Path() / "b", assets);
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_EQ(shown.state["field"]["locationReveals"], 1);
    // The camera went over to the location's marker.
    EXPECT_GT(shown.state["map"]["camera"]["x"].get<float>(), waiting.state["map"]["camera"]["x"].get<float>() + 2.0f);
}


// Pixels in a box (half size `r` pixels) around `at` that pass `test`.
template <typename Test>
int CountAround(const engine::sdl::PixelImage& frame, engine::Vector2 at, int r, Test test) {
    int n = 0;
    for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy) n += test(frame.AtScreen(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy)) ? 1 : 0;
    return n;
}

// Where a view hangs on an item: `offset` world units from the item's view.
engine::Vector2 OverItem(const MapRun& run, const nlohmann::json& view, float dx, float dy) {
    const auto& camera = run.state["map"]["camera"];
    const float ppu = camera["screenHeight"].get<float>() / (2.0f * camera["orthographicSize"].get<float>());
    return {view["screen"][0].get<float>() + dx * ppu, view["screen"][1].get<float>() + dy * ppu};
}

nlohmann::json ItemViews(const MapRun& run, const nlohmann::json& view) {
    const auto& all = run.state["workers"]["itemViews"];
    return view.is_null() || !all.contains(view["runtimeId"].get<std::string>()) ? nlohmann::json()
                                                                                 : all[view["runtimeId"].get<std::string>()];
}

bool Cream(const engine::sdl::Rgba8& p) { return p.r > 240 && p.g > 235 && p.b > 200 && p.b < 248; }
bool White(const engine::sdl::Rgba8& p) { return p.r > 245 && p.g > 245 && p.b > 245; }
bool BarGreen(const engine::sdl::Rgba8& p) { return p.r > 100 && p.g > 200 && p.b < 100; }

// An obstacle at work shows its countdown over it; when the work ends the batch waits in a bubble;
// collected, the state bar under it shows the state left. A building ready to produce shows its
// indicator, and after its tap the wait fills a bar under it.
TEST(MapScreen, ItemsShowTheirCountdownBubbleStateBarAndProductionWait) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    // 80002: 30 s and 2 energy for one item, then a second state. 20104 on (3, 3) is ready.
    const auto working = RunMap("views-working",
                                "wait-map\nspawn 80002 0 5\nwait 1.5\ntap-cell 0 5\nitem press 0 5\nwait 2.2\n"
                                "tap-cell 3 3\nwait 0.6\nscreenshot @PNG\n",
                                temp.Path() / "working", assets);
    ASSERT_EQ(working.exitCode, 0) << working.output;
    ASSERT_TRUE(working.frame) << working.output;
    const auto rock = ViewAt(working, 0, 5);
    ASSERT_FALSE(rock.is_null());
    const auto rockViews = ItemViews(working, rock);
    ASSERT_TRUE(rockViews.contains("timer")) << working.state["workers"].dump();
    EXPECT_EQ(rockViews["timer"].get<std::string>().substr(0, 4), "00:2") << rockViews.dump();
    EXPECT_TRUE(rockViews["sandClock"]);
    EXPECT_FALSE(rockViews.contains("bubble"));
    const auto building = ItemViews(working, ViewAt(working, 3, 3));
    ASSERT_TRUE(building.contains("wait")) << working.state["workers"].dump();
    EXPECT_GT(building["wait"].get<float>(), 0.0f);
    EXPECT_LT(building["wait"].get<float>(), 0.5f);
    EXPECT_FALSE(building.contains("readyIndicator")) << "waiting, not ready";
    EXPECT_GE(working.state["workers"]["mapFlights"]["landed"].get<int>(), 1) << "its item jumped to the cell next to it";
    EXPECT_EQ(working.state["workers"]["mapFlights"]["flying"], 0);
    // The coins it cost rise as a sign from above the building.
    const auto& signs = working.state["workers"]["collectingSigns"];
    ASSERT_EQ(signs.size(), 1u) << working.state["workers"].dump();
    EXPECT_EQ(signs[0]["text"], "+0") << "the shipped building produces for nothing";
    const auto buildingView = ViewAt(working, 3, 3);
    EXPECT_NEAR(signs[0]["x"].get<float>(), buildingView["screen"][0].get<float>(), 2.0f);
    const float above = signs[0]["y"].get<float>() - buildingView["screen"][1].get<float>();
    EXPECT_GT(above, 50.0f) << "it starts 50 px over the building and rises";
    EXPECT_LT(above, 300.5f);


    const auto finished = RunMap("views-finished",
                                 "wait-map\nspawn 80002 0 5\nwait 1.5\ntap-cell 0 5\nitem press 0 5\nwait 32\n"
                                 "screenshot @PNG\n",
                                 temp.Path() / "finished", assets);
    ASSERT_EQ(finished.exitCode, 0) << finished.output;
    ASSERT_TRUE(finished.frame) << finished.output;
    const auto done = ItemViews(finished, ViewAt(finished, 0, 5));
    ASSERT_TRUE(done.contains("bubble")) << finished.state["workers"].dump();
    // The state's one draw is locked at the first level: its bubble holds nothing to show.
    EXPECT_TRUE(done["bubble"]["icon"].is_string());
    EXPECT_EQ(done["bubble"]["tint"], "normal");
    EXPECT_FLOAT_EQ(done["bubble"]["scale"].get<float>(), 1.0f) << "its pop-in has ended";
    EXPECT_FALSE(done.contains("timer"));
    EXPECT_TRUE(ItemViews(finished, ViewAt(finished, 3, 3))["readyIndicator"]);

    const auto collected = RunMap("views-collected", "wait-map\nspawn 40001 0 0\nwait 1\nitem collect 0 5\nwait 1.5\nscreenshot @PNG\n",
                                  temp.Path() / "finished", assets);
    ASSERT_EQ(collected.exitCode, 0) << collected.output;
    ASSERT_TRUE(collected.frame) << collected.output;
    const auto lowered = ItemViews(collected, ViewAt(collected, 0, 5));
    EXPECT_EQ(lowered["stateBar"], nlohmann::json::array({"blink", "done"})) << collected.state["workers"].dump();
    EXPECT_FALSE(lowered.contains("bubble"));
    // A special worker carries its life under it, full while it has not worked.
    const auto worker = ItemViews(collected, ViewAt(collected, 0, 0));
    EXPECT_EQ(worker["specialWorkerLife"]["text"], "01:00:00") << collected.state["workers"].dump();
    EXPECT_FLOAT_EQ(worker["specialWorkerLife"]["mainRight"].get<float>(), -0.03f);

    // As drawn: the countdown's light plate above the working rock, the bubble's white over the
    // finished one, the bar's green under the lowered one; none of them where nothing is shown.
    const auto timerAt = OverItem(working, rock, 0.0f, 0.5f);
    EXPECT_GT(CountAround(*working.frame, timerAt, 6, Cream), 40);
    EXPECT_LT(CountAround(*collected.frame, OverItem(collected, ViewAt(collected, 0, 5), 0.0f, 0.5f), 6, Cream), 10);
    const auto bubbleAt = OverItem(finished, ViewAt(finished, 0, 5), 0.3f, 0.62f);
    const int bubbleWhite = CountAround(*finished.frame, bubbleAt, 14, White);
    EXPECT_GT(bubbleWhite, 40);
    EXPECT_LT(CountAround(*collected.frame, OverItem(collected, ViewAt(collected, 0, 5), 0.3f, 0.62f), 14, White),
              bubbleWhite / 4);
    EXPECT_GT(CountAround(*collected.frame, OverItem(collected, ViewAt(collected, 0, 5), -0.22f, -0.42f), 3, BarGreen), 10);
    EXPECT_LT(CountAround(*finished.frame, OverItem(finished, ViewAt(finished, 0, 5), -0.22f, -0.42f), 3, BarGreen), 3);
}

}  // namespace
