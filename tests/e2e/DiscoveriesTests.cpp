// The discoveries book end to end: a design first made by a merge is recorded, shows its gift in
// the book's window and pays its reward once, however often its tile is tapped and also when the
// answers of the claim are lost and repeated; the backend keeps it collected for the next run.
// An offscreen frame of the window is kept under build/discoveries-screens.

#include "e2e/GameRuns.hpp"
#include "engine/sdl/PngImage.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace {

using nlohmann::json;

using e2e::AssetsWithoutTutorials;
using e2e::GameRun;
using e2e::RunGame;

// Three energy items of the first stage merge into the second stage on (1, 0).
constexpr const char* kMerge =
    "wait-map\n"
    "spawn 60001 0 0\nspawn 60001 1 0\nspawn 60001 3 1\n"
    "frames 2\n"
    "drop 3 1 1 0\n"
    // Long enough for the field's save and the next unlock batch (sent 10 s after the previous).
    "wait 11\n";

int Soft(const GameRun& run) { return run.state["player"]["wallet"]["soft"].get<int>(); }
json Item(const GameRun& run, const char* id) { return run.state["discoveries"]["items"][id]; }

json Tile(const GameRun& run, const std::string& id) {
    for (const auto& tile : run.state["discoveries"]["window"]["tiles"])
        if (tile["id"] == id) return tile;
    return nullptr;
}

// The design made by the merge, before and after its claim, as the player and the backend see it.
void ExpectMergedDesignWaits(const GameRun& run) {
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Item(run, "60002"), (json{{"unlocked", true}, {"collected", false}, {"claimable", true}}));
    // The second energy stage was never on the field before the merge; the fourth never was.
    EXPECT_EQ(Item(run, "60004")["unlocked"], false);
}

TEST(HeadlessDiscoveries, AMergedDesignShowsItsGiftAndItsRewardIsPaidOnce) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const GameRun merged = RunGame(temp, assets, "merge", std::string(kMerge) + "window DiscoveriesWindowPresenter\nwait 1\n");
    ExpectMergedDesignWaits(merged);
    const json window = merged.state["discoveries"]["window"];
    ASSERT_TRUE(window.is_object()) << merged.state["discoveries"].dump();
    EXPECT_EQ(window["ready"], true);
    EXPECT_EQ(window["tabs"].size(), 6u);  // every item type of the sample's chains

    // The tile shows its gift; two taps pay the default reward (2 coins) once.
    const GameRun claimed = RunGame(temp, assets, "claim",
                                    "wait-map\nwait 1\nwindow DiscoveriesWindowPresenter\nwait 1\ndiscovery tab collectable\nwait 0.5\n"
                                    "discovery claim 60002\nframes 1\ndiscovery claim 60002\nwait 12\n");
    ASSERT_EQ(claimed.exitCode, 0) << claimed.output;
    EXPECT_EQ(Item(claimed, "60002")["collected"], true);
    EXPECT_EQ(Tile(claimed, "60002")["state"], "collected");
    EXPECT_EQ(Tile(claimed, "60004")["state"], "locked");
    EXPECT_EQ(Soft(claimed), Soft(merged) + 2);
    EXPECT_TRUE(claimed.state["discoveries"]["pending"]["collect"].empty());
    // The HUD's badge counts the gifts still waiting, before and after the claim.
    EXPECT_EQ(merged.state["hud"]["discoveriesBadge"], merged.state["discoveries"]["claimable"].size());
    EXPECT_EQ(claimed.state["hud"]["discoveriesBadge"], claimed.state["discoveries"]["claimable"].size());
    EXPECT_LT(claimed.state["discoveries"]["claimable"].size(), merged.state["discoveries"]["claimable"].size());

    // The backend stored the collection: the next run shows it collected and pays nothing more.
    const GameRun again = RunGame(temp, assets, "again",
                                  "wait-map\nwait 1\nwindow DiscoveriesWindowPresenter\nwait 1\ndiscovery claim 60002\nwait 2\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(Item(again, "60002")["collected"], true);
    EXPECT_EQ(Soft(again), Soft(claimed));
}


// The HUD's book button opens the book on the gifts still waiting: the tab of the first panel that
// holds one is shown (not the default tab), scrolled to that panel.
TEST(HeadlessDiscoveries, TheHudButtonOpensTheBookWhereAGiftWaits) {
    testsupport::TempDir temp;
    // An empty start field: its items would be gifts of their own (the saved field is discovered).
    const auto assets = AssetsWithoutTutorials(temp, {{"Server/StartField.json", [](json& field) {
                                                           field["cells"] = json::array();
                                                           for (auto& [kind, items] : field["items"].items()) items = json::array();
                                                       }}});
    // The only gift: the first item of the third chain of its type.
    const GameRun spawned = RunGame(temp, assets, "spawn", "wait-map\nspawn 50201 0 0\nwait 11\n");
    ASSERT_EQ(spawned.exitCode, 0) << spawned.output;
    ASSERT_EQ(spawned.state["discoveries"]["claimable"], json::array({"50201"})) << spawned.state["discoveries"].dump();

    // The button stands in the HUD's right column, 110 below the middle.
    const GameRun opened = RunGame(temp, assets, "hud", "wait-map\nwait 1\n" + e2e::ClickUi(spawned.state, 298.0f, -110.0f) + "wait 1\n");
    ASSERT_EQ(opened.exitCode, 0) << opened.output;
    const json window = opened.state["discoveries"]["window"];
    ASSERT_TRUE(window.is_object()) << opened.state["discoveries"].dump();
    EXPECT_EQ(Tile(opened, "50201")["state"], "gift") << window.dump();
    EXPECT_GT(window["scroll"].get<double>(), 0.0) << window.dump();
    // Opened without a list, the book shows its default tab, unscrolled.
    const GameRun plain = RunGame(temp, assets, "plain", "wait-map\nwait 1\nwindow DiscoveriesWindowPresenter\nwait 1\n");
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_NE(plain.state["discoveries"]["window"]["category"], window["category"]);
    EXPECT_EQ(plain.state["discoveries"]["window"]["scroll"], 0);
}

TEST(HeadlessDiscoveries, AClaimWhoseAnswersAreLostIsRepeatedAndPaysOnce) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const GameRun merged = RunGame(temp, assets, "merge", kMerge);
    ExpectMergedDesignWaits(merged);

    // Both calls of the claim run on the backend and their replies are lost: the queue repeats
    // them with their request ids and the backend answers from its replay cache.
    const GameRun lost = RunGame(temp, assets, "lost",
                                 "wait-map\nwait 1\nwindow DiscoveriesWindowPresenter\nwait 1\n"
                                 "fault lost-reply collectDiscoveries\nfault lost-reply addCurrency\n"
                                 "discovery claim 60002\nwait 15\n");
    ASSERT_EQ(lost.exitCode, 0) << lost.output;
    EXPECT_NE(lost.output.find("Repeating current request"), std::string::npos) << lost.output;
    EXPECT_EQ(Item(lost, "60002")["collected"], true);
    EXPECT_EQ(Soft(lost), Soft(merged) + 2);

    const GameRun reload = RunGame(temp, assets, "reload", "wait-map\nwait 1\n");
    ASSERT_EQ(reload.exitCode, 0) << reload.output;
    EXPECT_EQ(Item(reload, "60002")["collected"], true);
    EXPECT_EQ(Soft(reload), Soft(merged) + 2);
}

// The window on screen: the claimable tile's gift is gold, a design not yet found is a grey,
// locked tile, the panel behind them light paper.
TEST(HeadlessDiscoveries, TheWindowShowsLockedAndClaimableTilesApart) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const GameRun run = RunGame(temp, assets, "collectables",
                                std::string(kMerge) + "window DiscoveriesWindowPresenter\nwait 1\ndiscovery tab collectable\nwait 0.5\n"
                                                      "screenshot @PNG\n",
                                {.offscreen = true, .keepIn = e2e::ArtifactDir("discoveries-screens")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Tile(run, "60002")["state"], "gift");
    const auto& frame = run.frame;
    ASSERT_TRUE(frame.has_value());
    // Interface units (720 x 1280, centred, y up) to the frame's pixels, y up as AtScreen takes them.
    const auto at = [&](float x, float y) {
        const float scale = static_cast<float>(frame->width) / 720.0f;
        return frame->AtScreen(static_cast<int>(frame->width / 2.0f + x * scale), static_cast<int>(frame->height / 2.0f + y * scale));
    };
    // The first panel's tiles (energy 1 to 4) stand on one row; each sample is a tile's corner.
    const auto gift = at(-165.0f - 38.0f, 314.0f + 38.0f);
    EXPECT_GT(gift.r, 230);
    EXPECT_GT(gift.g, 180);
    EXPECT_LT(gift.b, 130);
    const auto locked = at(55.0f - 38.0f, 314.0f + 38.0f);
    EXPECT_NEAR(locked.r, 189, 12);
    EXPECT_NEAR(locked.g, 184, 12);
    EXPECT_NEAR(locked.b, 178, 12);
    // Beside the tiles, the panel's light paper.
    const auto paper = at(250.0f, 314.0f);
    EXPECT_NEAR(paper.r, 237, 12);
    EXPECT_NEAR(paper.g, 219, 12);
    EXPECT_NEAR(paper.b, 189, 12);
}

// Two gifts taken within the batches' 10 s spacing, then a normal quit: the second collection
// leaves with the quit's save, so the next start shows both collected and pays neither again.
TEST(HeadlessDiscoveries, TwoGiftsTakenJustBeforeAQuitArePaidOnce) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const GameRun merged = RunGame(temp, assets, "merge", std::string(kMerge) + "spawn 50201 4 4\nwait 11\n");
    ASSERT_EQ(merged.exitCode, 0) << merged.output;
    ASSERT_EQ(Item(merged, "50201")["claimable"], true) << merged.state["discoveries"].dump();
    ASSERT_EQ(Item(merged, "60002")["claimable"], true);

    const GameRun claimed = RunGame(temp, assets, "claim",
                                    "wait-map\nwait 1\nwindow DiscoveriesWindowPresenter\nwait 1\n"
                                    "discovery claim 60002\nwait 1\ndiscovery claim 50201\nwait 0.5\nquit\n");
    ASSERT_EQ(claimed.exitCode, 0) << claimed.output;
    EXPECT_EQ(Soft(claimed), Soft(merged) + 4);

    const GameRun again = RunGame(temp, assets, "again",
                                  "wait-map\nwait 1\nwindow DiscoveriesWindowPresenter\nwait 1\n"
                                  "discovery claim 60002\nwait 0.5\ndiscovery claim 50201\nwait 12\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(Item(again, "60002")["collected"], true);
    EXPECT_EQ(Item(again, "50201")["collected"], true);
    EXPECT_EQ(Soft(again), Soft(merged) + 4);
}

// A collection the backend answers fatally pays nothing, and the gift stays to be taken: taken
// again at the next start, it pays once.
TEST(HeadlessDiscoveries, AGiftWhoseCollectionFailsIsNotPaidAndStaysToBeTaken) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const GameRun merged = RunGame(temp, assets, "merge", kMerge);
    ExpectMergedDesignWaits(merged);

    const GameRun failed = RunGame(temp, assets, "failed",
                                   "wait-map\nwait 1\nwindow DiscoveriesWindowPresenter\nwait 1\n"
                                   "fault fatal collectDiscoveries\ndiscovery claim 60002\nwait 3\n");
    ASSERT_EQ(failed.exitCode, 0) << failed.output;
    EXPECT_EQ(Item(failed, "60002")["claimable"], true) << failed.state["discoveries"].dump();
    EXPECT_EQ(Soft(failed), Soft(merged));

    const GameRun later = RunGame(temp, assets, "later",
                                  "wait-map\nwait 1\nwindow DiscoveriesWindowPresenter\nwait 1\n"
                                  "discovery claim 60002\nwait 1\ndiscovery claim 60002\nwait 12\n");
    ASSERT_EQ(later.exitCode, 0) << later.output;
    EXPECT_EQ(Item(later, "60002")["collected"], true);
    EXPECT_EQ(Soft(later), Soft(merged) + 2);
    const GameRun reload = RunGame(temp, assets, "reload", "wait-map\nwait 1\n");
    ASSERT_EQ(reload.exitCode, 0) << reload.output;
    EXPECT_EQ(Soft(reload), Soft(merged) + 2);
}

}  // namespace
