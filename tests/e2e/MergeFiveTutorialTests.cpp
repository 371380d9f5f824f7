// The merge-five tutorial end to end: after the start-up tutorial, buying location "3" flies the
// camera to its five prepared items with the HUD hidden; following the hand merges them, the two
// results and the full-screen popup follow, and the tutorial never comes back. A field saved with
// the map's earlier start point loads with every item on its cell.

#include "e2e/GameRuns.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>

namespace {

using nlohmann::json;

// Offscreen, to the end of the script, on `temp/data`; the files stay under build/tutorial-screens.
e2e::GameRun RunGame(const testsupport::TempDir& temp, const std::string& name, const std::string& script,
                     const std::filesystem::path& assets = {}) {
    return e2e::RunGame(temp, assets, name, script,
                        {.offscreen = true, .untilMap = false, .keepIn = e2e::ArtifactDir("tutorial-screens")});
}

constexpr const char* kDialog = "wait 2.5\ntap-ui TapArea\nwait 2.5\ntap-ui TapArea\nwait 2.5\ntap-ui TapArea\n";

// The start-up tutorial followed to its end (as the start-up tutorial's own end-to-end test does).
std::string StartupTutorial() {
    return std::string("wait-map\nwait 1.5\n"
                       "tutorial follow\nwait 2\n"
                       "tutorial follow\nwait 1.5\n"
                       "tap-ui ContinueButton\nwait 1\n"
                       "tap-ui ContinueButton\nwait 1\n") +
           kDialog + "wait 1.5\ntap-ui CloseButton\nwait 1.5\n" + "tutorial follow\nwait 2\n" + "tutorial follow\nwait 2\n" +
           "tap-ui CloseButton\nwait 1.5\n" + kDialog + "wait 3\n" + kDialog + "wait 1.5\ntap-ui CloseButton\nwait 1.5\n";
}

int CountDesign(const json& state, const std::string& design) {
    int count = 0;
    for (const auto& item : state["field"]["items"]) count += item["designId"] == design ? 1 : 0;
    return count;
}

json ItemAt(const json& state, int x, int y) {
    for (const auto& item : state["field"]["items"])
        for (const auto& cell : item["cells"])
            if (cell == json::array({x, y})) return item;
    return nullptr;
}

TEST(MergeFiveTutorialEndToEnd, BuyingTheThirdLocationLeadsThroughTheMergeOfFiveOnce) {
    testsupport::TempDir temp;
    // The start-up tutorial (and the tap its last step asks for), then twenty keys and the third
    // location; the story quest it completes shows its window, a dialog, the new level's window
    // and the welcome offer's window first: the tutorial waits for them.
    const auto first = RunGame(temp, "merge5-start",
                               StartupTutorial() + "tap-arrow\nwait 1.5\nreward Collect_60304\nwait 1\n"
                                                   "buy-location 3\nwait 2\ntap-ui CloseButton\nwait 1.5\n" +
                                   kDialog + "wait 1.5\ntap-ui CollectButton\nwait 4\ntap-ui CloseButton\nwait 3\n"  // the new level's window first
                                             // the welcome offer (level 2 and the first quest) opens its window
                                             "tap-ui CloseButton\nwait 3\n"
                                             "screenshot @DIR/merge5-step1.png\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const json& tutorial = first.state["tutorial"];
    EXPECT_EQ(tutorial["active"], "MergeFive") << tutorial.dump(1);
    EXPECT_EQ(tutorial["step"], "hard_merge5_1");
    ASSERT_EQ(tutorial["arrows"].size(), 1u) << tutorial.dump(1);
    EXPECT_EQ(tutorial["arrows"][0]["fromCell"], json::array({-3, -7}));
    EXPECT_EQ(tutorial["arrows"][0]["toCell"], json::array({-2, -7}));
    EXPECT_EQ(tutorial["arrows"][0]["item"], "20101");
    EXPECT_EQ(tutorial["hint"]["shown"], true);
    EXPECT_FALSE(first.state["hud"]["shown"].get<bool>()) << first.state["hud"].dump(1);
    EXPECT_EQ(CountDesign(first.state, "20101"), 5);
    // The camera flew there: the five cells are on the screen.
    const auto from = tutorial["arrows"][0]["from"];
    EXPECT_GT(from[0].get<float>(), 0.0f);
    EXPECT_GT(from[1].get<float>(), 0.0f);
    EXPECT_LT(from[1].get<float>(), 800.0f);

    // The next start begins the unfinished tutorial again; this time the player follows it.
    const auto second = RunGame(temp, "merge5-follow",
                                "wait-map\nwait 3\ntutorial follow\nwait 2\nscreenshot @DIR/merge5-step2.png\n"
                                "tap-ui ContinueButton\nwait 1\ntap-ui ContinueButton\nwait 1.5\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const json& done = second.state["tutorial"];
    EXPECT_TRUE(done["active"].is_null()) << done.dump(1);
    EXPECT_EQ(done["completed"], json::array({"Startup", "MergeFive"})) << done.dump(1);
    EXPECT_EQ(second.state["player"]["tutorials"]["hard"], json::array({0, 1}));
    EXPECT_TRUE(second.state["hud"]["shown"].get<bool>());
    EXPECT_EQ(CountDesign(second.state, "20101"), 0);
    EXPECT_EQ(CountDesign(second.state, "20102"), 2);

    // A third start runs no tutorial.
    const auto third = RunGame(temp, "merge5-again", "wait-map\nwait 2\n");
    ASSERT_EQ(third.exitCode, 0) << third.output;
    EXPECT_TRUE(third.state["tutorial"]["active"].is_null()) << third.state["tutorial"].dump(1);
    EXPECT_EQ(third.state["tutorial"]["arrows"], json::array());
    EXPECT_TRUE(third.state["hud"]["shown"].get<bool>());
}

// The shipped assets without the hard tutorials; with `oldMap`, the map as it was before its start
// point moved: the cells left of column 0 (the new part of location "3") and their items taken away.
std::filesystem::path OldLayoutAssets(const testsupport::TempDir& temp, bool oldMap) {
    if (!oldMap) return e2e::AssetsWithoutTutorials(temp, {}, "new-assets");
    const auto keepOldCells = [](json& field) {
        std::set<std::string> kept;  // the cells of the old map, by reference
        json fieldCells = json::array();
        for (const auto& cell : field["cells"]) {
            if (cell["x"].get<int>() < 0 || cell["y"].get<int>() < 0) continue;
            fieldCells.push_back(cell);
            kept.insert(cell["r"].get<std::string>());
        }
        field["cells"] = fieldCells;
        for (auto& [kind, list] : field["items"].items()) {
            json keep = json::array();
            for (const auto& item : list)
                if (kept.count(item["r"].get<std::string>())) keep.push_back(item);
            list = keep;
        }
    };
    return e2e::AssetsWithoutTutorials(temp,
                                       {{"Configs/MapData.json",
                                         [](json& map) {
                                             json cells = json::array();
                                             for (const auto& cell : map["Cells"])
                                                 if (cell["crd"]["X"].get<int>() >= 0 && cell["crd"]["Y"].get<int>() >= 0)
                                                     cells.push_back(cell);
                                             map["Cells"] = cells;
                                             map["MinX"] = 0;
                                             map["MinY"] = 0;
                                         }},
                                        {"Server/StartField.json", keepOldCells}},
                                       "old-assets");
}

TEST(MapLayoutEndToEnd, AFieldSavedBeforeTheStartPointMovedLoadsWithEveryItemOnItsCell) {
    testsupport::TempDir temp;
    const auto before = RunGame(temp, "layout-old",
                                "wait-map\nspawn 60001 0 0\nspawn 60001 1 0\nspawn 60001 3 1\nframes 2\ndrop 3 1 1 0\nwait 4.5\n", OldLayoutAssets(temp, true));
    ASSERT_EQ(before.exitCode, 0) << before.output;
    ASSERT_EQ(ItemAt(before.state, 1, 0)["designId"], "60002") << before.output;

    const auto after = RunGame(temp, "layout-new", "wait-map\nwait 4\n", OldLayoutAssets(temp, false));
    ASSERT_EQ(after.exitCode, 0) << after.output;
    ASSERT_EQ(after.state["field"]["items"].size(), before.state["field"]["items"].size());
    for (const auto& item : before.state["field"]["items"]) {
        const auto& cell = item["cells"][0];
        const json moved = ItemAt(after.state, cell[0].get<int>(), cell[1].get<int>());
        ASSERT_FALSE(moved.is_null()) << item.dump();
        EXPECT_EQ(moved["designId"], item["designId"]) << item.dump();
    }
}

}  // namespace
