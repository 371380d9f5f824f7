// The driver's `tap-ui` on the shipped game: a finger on the HUD's shop button opens the shop, the
// finger on its tab shows that tab and on its close button closes it; a button that a window
// covers, or one the HUD does not show yet, cannot be touched and the run fails naming why.

#include "e2e/GameRuns.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using e2e::AssetsWithoutTutorials;
using e2e::GameRun;
using e2e::RunGame;

TEST(HeadlessFingerTap, TheShopOpensShowsATabAndClosesByItsOwnButtons) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const GameRun open = RunGame(temp, assets, "open", "wait-map\nwait 1\ntap-ui ShopButton\nwait 1\ntap-ui Tabs/SoftTab\nwait 1\n");
    ASSERT_EQ(open.exitCode, 0) << open.output;
    ASSERT_TRUE(open.state["store"].contains("window")) << open.state["store"].dump();
    EXPECT_EQ(open.state["store"]["window"]["packs"].size(), open.state["store"]["soft"].size());

    const GameRun closed = RunGame(temp, assets, "closed",
                                   "wait-map\nwait 1\ntap-ui ShopButton\nwait 1\ntap-ui ShopWindow/Panel/CloseButton\nwait 2\n");
    ASSERT_EQ(closed.exitCode, 0) << closed.output;
    EXPECT_FALSE(closed.state["store"].contains("window")) << closed.state["store"].dump();

    // The open shop lies over the HUD: its button cannot be touched through it.
    const GameRun covered = RunGame(temp, assets, "covered", "wait-map\nwait 1\ntap-ui ShopButton\nwait 1\ntap-ui ShopButton\n");
    EXPECT_EQ(covered.exitCode, 4);
    EXPECT_NE(covered.output.find("tap-ui ShopButton: a touch on"), std::string::npos) << covered.output;
    EXPECT_NE(covered.output.find("ShopWindow"), std::string::npos) << covered.output;
}

TEST(HeadlessFingerTap, AButtonTheHudDoesNotShowYetCannotBeTouched) {
    // A new player in the start-up tutorial: the HUD shows no shop button yet.
    testsupport::TempDir temp;
    const GameRun run = RunGame(temp, {}, "hidden", "wait-map\nwait 1\ntap-ui ShopButton\n");
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.output.find("no active element named 'ShopButton'"), std::string::npos) << run.output;
}

}  // namespace
