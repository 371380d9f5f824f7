// The extra worker bought end to end: the buy-extra-worker window, the test store front's
// receipt, the backend redeeming it once and setting the hire's end, the HUD's workers button
// with its timer, and the hire running out while the game is closed.

#include "e2e/GameRuns.hpp"
#include "engine/sdl/PngImage.hpp"
#include "server/Util.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using e2e::GameRun;
using e2e::RunGame;
using nlohmann::json;

constexpr const char* kBuy = "window BuyExtraWorkerWindowPresenter\nwait 1\nextra-worker hire\n";
constexpr const char* kMap = "wait-map\n";
// The HUD's workers button's plus: UI point (-88, 516) of the 720 x 1280 layout on the 450 x 800
// headless screen (y up from the bottom).
constexpr const char* kPressWorkersButton = "click 170 722\nwait 1\nextra-worker hire\n";

TEST(ExtraWorkerEndToEnd, ABoughtExtraWorkerCountsUntilTheBackendsExpiryAndACancelledOneChangesNothing) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    // The offer from level 1, so that the button shows it on a fresh map.
    testsupport::WriteFile(assets / "Server/TitleOnly/FeatureAvailability.json",
                           R"({"buyExtraWorkerRequirements":[{"type":"PlayerLevelRequirement","levelRequired":1}]})");
    const std::vector<std::string> store = {"--test-store"};

    // The player cancels at the store front: no hire, no extra slot.
    const GameRun cancelled = RunGame(temp, assets, "cancelled", std::string(kMap) + "extra-worker cancel-next\n" + kBuy + "wait 2\n",
                                      {.extraArgs = store});
    ASSERT_EQ(cancelled.exitCode, 0) << cancelled.output;
    const json& before = cancelled.state["workers"];
    EXPECT_FALSE(before.contains("extraWorkerExpiration"));
    EXPECT_EQ(before["extraWorker"]["active"], false);
    EXPECT_EQ(before["maxWorkers"], 2);
    EXPECT_EQ(cancelled.state["hud"]["workers"]["text"], "2/2");
    EXPECT_EQ(cancelled.state["hud"]["workers"]["scheme"], "buyAvailable");

    // Bought from the HUD's button, with the backend's answer lost once: the queue repeats the
    // call and the backend replays its answer, so the receipt is redeemed once.
    const auto artifacts = e2e::ArtifactDir("workers-screens");
    const auto png = (artifacts / "extra-worker-timer.png").string();
    const GameRun bought = RunGame(temp, assets, "bought",
                                   std::string(kMap) + "fault lost-reply buyExtraWorker\n" + kPressWorkersButton + "wait 4\nscreenshot " + png + "\n",
                                   {.offscreen = true, .extraArgs = store});
    ASSERT_EQ(bought.exitCode, 0) << bought.output;
    EXPECT_EQ(e2e::Count(bought.output, "hired the extra worker until"), 1) << bought.output;
    EXPECT_EQ(bought.state["workers"]["testStoreSold"], 1);
    const json& hired = bought.state["workers"];
    ASSERT_TRUE(hired.contains("extraWorkerExpiration")) << hired.dump();
    EXPECT_EQ(hired["extraWorker"]["active"], true);
    EXPECT_EQ(hired["maxWorkers"], 3);
    const json& button = bought.state["hud"]["workers"];
    EXPECT_EQ(button["text"], "3/3");
    EXPECT_EQ(button["scheme"], "hasActive");
    EXPECT_EQ(button["timer"]["shown"], true);
    EXPECT_GT(button["timer"]["remaining"].get<int>(), 86000);
    EXPECT_LE(button["timer"]["remaining"].get<int>(), 86400);

    // The HUD on screen: the button in its hired gold, the timer panel slid out below it.
    const auto frame = engine::sdl::LoadPng(png);
    ASSERT_TRUE(frame.has_value());
    const auto at = [&](float x, float y) {
        const float scale = static_cast<float>(frame->width) / 720.0f;
        return frame->AtScreen(static_cast<int>(frame->width / 2.0f + x * scale), static_cast<int>(frame->height / 2.0f + y * scale));
    };
    const auto gold = at(-150.0f + 30.0f, 640.0f - 124.0f + 24.0f);  // the button's background, above its text
    EXPECT_GT(gold.r, 130);
    EXPECT_LT(gold.b, 80);
    const auto timer = at(-150.0f - 66.0f, 640.0f - 124.0f - 52.0f);  // the timer panel's dark edge
    EXPECT_LT(timer.r + timer.g + timer.b, 120);
    const auto plus = at(-100.0f, 640.0f - 124.0f);  // the plus, grey while the hire runs
    EXPECT_NEAR(plus.r, plus.b, 12);
    EXPECT_NEAR(plus.g, plus.b, 12);

    // Shortly before the hire's end: the window counts down, and once the hire is over (no work
    // holds the extra worker) it opens again, on the rehire panel. The backend's clock is set
    // ahead so that the run starts 40 s before the end.
    const auto end = server::ParseDate(hired["extraWorkerExpiration"].get<std::string>());
    ASSERT_TRUE(end.has_value());
    const auto nearTheEnd = [&] {
        const auto ahead = std::chrono::duration_cast<std::chrono::seconds>(*end - server::SystemNow()).count() - 40;
        return std::vector<std::string>{"--test-store", "--server-time-offset", std::to_string(ahead)};
    };
    const GameRun ending = RunGame(temp, assets, "ending", std::string(kMap) + "window BuyExtraWorkerWindowPresenter\nwait 1\n",
                                   {.extraArgs = nearTheEnd()});
    ASSERT_EQ(ending.exitCode, 0) << ending.output;
    EXPECT_EQ(ending.state["workers"]["extraWorker"]["windowPanel"], "hasHired");
    EXPECT_FALSE(ending.state["workers"]["extraWorker"].value("windowCountdown", "").empty());
    const GameRun rehire = RunGame(temp, assets, "rehire",
                                   std::string(kMap) + "window BuyExtraWorkerWindowPresenter\nwait 1\nwait 60\n",
                                   {.extraArgs = nearTheEnd()});
    ASSERT_EQ(rehire.exitCode, 0) << rehire.output;
    EXPECT_EQ(rehire.state["workers"]["extraWorker"]["windowPanel"], "rehire");

    // A day later (the backend's clock ahead by more than the hire's lifetime): the hire is over,
    // the extra slot is gone, the offer is back and its timer hidden. The end stays recorded.
    const GameRun later = RunGame(temp, assets, "later", std::string(kMap) + "wait 2\n", {.extraArgs = {"--test-store", "--server-time-offset", "90000"}});
    ASSERT_EQ(later.exitCode, 0) << later.output;
    EXPECT_EQ(later.state["workers"]["extraWorkerExpiration"], hired["extraWorkerExpiration"]);
    EXPECT_EQ(later.state["workers"]["extraWorker"]["active"], false);
    EXPECT_EQ(later.state["workers"]["maxWorkers"], 2);
    EXPECT_EQ(later.state["hud"]["workers"]["scheme"], "buyAvailable");
    EXPECT_EQ(later.state["hud"]["workers"]["timer"]["shown"], false);
}

}  // namespace
