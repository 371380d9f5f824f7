// Hints and pointer arrows in the running game, through the real map input and the embedded
// backend: an item let go over locked land says what keeps the land closed (each refused drop
// once), a merge of five shows the bonus badge, and a job refused because every worker is busy
// shows its hint with an arrow at the work that ends first, drawn in an offscreen frame.

#include "e2e/GameRuns.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

using nlohmann::json;

using e2e::AssetsWithoutTutorials;
using e2e::GameRun;

// Each run on a data folder of its own, offscreen, with its files under build/hint-screens.
GameRun RunGame(const testsupport::TempDir& temp, const std::filesystem::path& assets, const std::string& name,
                const std::string& script, const std::string& locale = {}) {
    return e2e::RunGame(temp, assets, name, script,
                        {.offscreen = true, .dataDir = temp.Path() / ("data-" + name), .keepIn = e2e::ArtifactDir("hint-screens"),
                         .locale = locale});
}

int CountText(const json& list, const std::string& text) {
    int n = 0;
    for (const auto& hint : list) n += hint["text"] == text ? 1 : 0;
    return n;
}

// Location 3 (above the start location, from row 7) opens at level 3: a new player who lets a
// gem go there is told so, once for each refused drop, and the gem goes home.
TEST(HeadlessHints, ADropOnLockedLandSaysWhatKeepsItClosedOncePerDrop) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const std::string level = "Reach level 3 to unlock this area.";
    const auto once = RunGame(temp, assets, "locked-drop", "wait-map\nspawn 60201 3 0\nwait 1.5\ndrag-cell 3 0 2 7\nwait 0.5\n");
    ASSERT_EQ(once.exitCode, 0) << once.output;
    const json& hints = once.state["hints"];
    ASSERT_TRUE(hints.is_object()) << once.state.dump().substr(0, 400);
    EXPECT_EQ(hints["shownCount"], 1) << hints.dump();
    EXPECT_EQ(CountText(hints["shown"], level), 1) << hints.dump();
    EXPECT_EQ(CountText(hints["onScreen"], level), 1) << "still on screen half a second later";
    EXPECT_EQ(hints["shown"][0]["type"], "Center");

    const auto twice = RunGame(temp, assets, "locked-drop-twice",
                               "wait-map\nspawn 60201 3 0\nwait 1.5\ndrag-cell 3 0 2 7\nwait 3\ndrag-cell 3 0 3 8\nwait 0.5\n");
    ASSERT_EQ(twice.exitCode, 0) << twice.output;
    EXPECT_EQ(CountText(twice.state["hints"]["shown"], level), 2) << twice.state["hints"].dump();
    EXPECT_EQ(CountText(twice.state["hints"]["onScreen"], level), 1) << "the first has gone";

    // A drop on open land says nothing.
    const auto open = RunGame(temp, assets, "open-drop", "wait-map\nspawn 60201 3 0\nwait 1.5\ndrag-cell 3 0 4 4\nwait 0.5\n");
    ASSERT_EQ(open.exitCode, 0) << open.output;
    EXPECT_EQ(open.state["hints"]["shownCount"], 0) << open.state["hints"].dump();

    // In the player's language.
    const auto german = RunGame(temp, assets, "locked-drop-de", "wait-map\nspawn 60201 3 0\nwait 1.5\ndrag-cell 3 0 2 7\nwait 0.5\n",
                                "de_DE.UTF-8");
    ASSERT_EQ(german.exitCode, 0) << german.output;
    EXPECT_EQ(CountText(german.state["hints"]["shown"], "Erreiche Stufe 3, um dieses Gebiet freizuschalten."), 1)
        << german.state["hints"].dump();
}

// Five coins dragged together merge into two and the badge pops up over the drop cell.
TEST(HeadlessHints, AMergeOfFiveShowsTheBonusBadge) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const auto run = RunGame(temp, assets, "merge-five",
                             "wait-map\nspawn 60001 0 3\nspawn 60001 1 3\nspawn 60001 0 4\nspawn 60001 1 4\nspawn 60001 2 4\n"
                             "wait 1.5\ndrop 2 4 1 3\nwait 0.4\nscreenshot @PNG\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json& bonus = run.state["hints"]["mergeBonus"];
    EXPECT_EQ(bonus["shownCount"], 1) << run.state["hints"].dump();
    EXPECT_EQ(bonus["active"], json::array({json::array({1, 3})})) << bonus.dump();
}

// A player past the merge-five tutorial who drags a coin onto two more is told, with the coin's
// and its merge result's icons, that five give a bonus; the same design says it once.
TEST(HeadlessHints, AGroupOfThreeSuggestsMergingFiveWithTheItemsIcons) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const auto run = RunGame(temp, assets, "merge-five-hint",
                             "wait-map\nspawn 60001 0 3\nspawn 60001 1 3\nspawn 60001 2 4\nspawn 60001 0 5\nspawn 60001 1 5\n"
                             "spawn 60001 2 5\nwait 1.5\ndrop 2 4 1 3\nwait 1\ndrop 2 5 1 5\nwait 0.5\nscreenshot @PNG\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json& hints = run.state["hints"];
    const std::string text = "Merge five <sprite=0> at once to get two <sprite=1>!";
    ASSERT_EQ(CountText(hints["shown"], text), 1) << hints.dump();
    for (const auto& hint : hints["shown"]) {
        if (hint["text"] != text) continue;
        EXPECT_EQ(hint["type"], "Top");
        EXPECT_EQ(hint["icons"], 2);
    }
    EXPECT_EQ(hints["mergeFiveHints"], json::array({"60001"}));
    // Both groups did merge: the second selection was a second chance for the hint.
    int merged = 0;
    for (const auto& item : run.state["field"]["items"]) merged += item["designId"] == "60002" ? 1 : 0;
    EXPECT_EQ(merged, 2);
}

// Two workers: a third obstacle's job is refused. The hint says so and an arrow points at the
// work that ends first (above its item, bobbing), both drawn over the map.
TEST(HeadlessHints, BusyWorkersShowTheirHintWithAnArrowOnScreen) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const auto run = RunGame(temp, assets, "workers-busy",
                             "wait-map\nspawn 80002 0 5\nspawn 80002 1 5\nspawn 80002 2 5\nwait 1.5\n"
                             "tap-cell 0 5\nitem press 0 5\nwait 0.5\ntap-cell 1 5\nitem press 1 5\nwait 0.5\n"
                             "tap-cell 2 5\nitem press 2 5\nwait 0.6\nscreenshot @PNG\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json& hints = run.state["hints"];
    EXPECT_EQ(CountText(hints["onScreen"], "All workers are busy."), 1) << hints.dump();
    const json& arrows = run.state["pointerArrows"];
    ASSERT_EQ(arrows.size(), 1u) << arrows.dump();
    EXPECT_EQ(arrows[0]["kind"], "mapItem");
    EXPECT_EQ(arrows[0]["side"], "Top");
    EXPECT_TRUE(arrows[0]["visible"]);
    ASSERT_TRUE(run.frame) << run.output;
    // The arrow's yellow just above its tip.
    const float x = arrows[0]["screen"][0], y = arrows[0]["screen"][1];
    bool yellow = false;
    for (int dy = 4; dy <= 40 && !yellow; dy += 2) {
        const auto p = run.frame->AtScreen(static_cast<int>(x), static_cast<int>(y) + dy);
        yellow = p.r > 220 && p.g > 160 && p.g < 230 && p.b < 90;
    }
    EXPECT_TRUE(yellow) << "no arrow drawn above " << x << "," << y;
    // The hint's dark red plate in the middle of the screen, its white text on it.
    const int cx = run.frame->width / 2;
    bool plate = false, text = false;
    for (int sy = run.frame->height / 2; sy < run.frame->height / 2 + 160; sy += 2) {
        for (int sx = cx - 180; sx <= cx + 180; sx += 3) {
            const auto p = run.frame->AtScreen(sx, sy);
            plate = plate || (p.r > 80 && p.r < 140 && p.r > p.g + 30 && p.r > p.b + 45 && p.g < 90);
            text = text || (p.r > 230 && p.g > 230 && p.b > 230);
        }
    }
    EXPECT_TRUE(plate);
    EXPECT_TRUE(text);
}

}  // namespace
