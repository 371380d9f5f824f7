// The start-up tutorial end to end: a fresh data folder starts it, a script that follows the
// pointer hand completes it, a second start does not repeat it, and a run killed in the middle
// starts it again from the saved progress. The HUD shows its counters over the map; the
// screenshots stay under build/tutorial-screens.

#include "engine/sdl/PngImage.hpp"
#include "e2e/GameRuns.hpp"
#include "e2e/Process.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using nlohmann::json;

// Offscreen, to the end of the script, on `temp/data` and the shipped assets; the files stay
// under build/tutorial-screens.
e2e::GameRun RunGame(const testsupport::TempDir& temp, const std::string& name, const std::string& script) {
    return e2e::RunGame(temp, {}, name, script,
                        {.offscreen = true, .untilMap = false, .keepIn = e2e::ArtifactDir("tutorial-screens")});
}

constexpr const char* kDialog = "wait 2.5\ntap-ui TapArea\nwait 2.5\ntap-ui TapArea\nwait 2.5\ntap-ui TapArea\n";

// Follows the hand through the whole tutorial: two merges, the continue button and the
// full-screen popup, dialog "1" and the quest window, the two building merges, the quest's
// completion window and dialog "2".
std::string FullTutorial() {
    return std::string("wait-map\nwait 1.5\nscreenshot @DIR/step1.png\n"
                       "tutorial follow\nwait 2\n"
                       "tutorial follow\nwait 1.5\n"
                       "tap-ui ContinueButton\nwait 1\n"
                       "tap-ui ContinueButton\nwait 1\n") +
           kDialog + "wait 1.5\ntap-ui CloseButton\nwait 1.5\n" + "tutorial follow\nwait 2\n" + "tutorial follow\nwait 2\n" +
           "tap-ui CloseButton\nwait 1.5\n" + kDialog + "wait 3\n" +
           // Dialog "3" and the next quest's window follow the first quest.
           kDialog + "wait 1.5\ntap-ui CloseButton\nwait 1.5\nscreenshot @DIR/hud.png\n";
}

int Brightness(const engine::sdl::Rgba8& p) { return p.r + p.g + p.b; }

bool Lists(const json& array, const std::string& name) {
    for (const auto& entry : array)
        if (entry == name) return true;
    return false;
}

TEST(TutorialEndToEnd, AFreshPlayerFollowsTheHandThroughTheStartupTutorialOnce) {
    testsupport::TempDir temp;
    const auto first = RunGame(temp, "tutorial", FullTutorial());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const json& tutorial = first.state["tutorial"];
    EXPECT_TRUE(Lists(tutorial["completed"], "Startup")) << tutorial.dump(1);
    EXPECT_TRUE(tutorial["active"].is_null()) << tutorial.dump(1);
    EXPECT_EQ(first.state["player"]["tutorials"]["hard"], json::array({0})) << first.state["player"]["tutorials"].dump();
    const json& hud = first.state["hud"];
    for (const char* element : {"ProgressionHudView", "EnergyCounter", "SoftCurrencyCounter", "HardCurrencyCounter"}) {
        EXPECT_TRUE(Lists(hud["visible"], element)) << element << " " << hud.dump(1);
    }
    EXPECT_EQ(hud["counters"]["soft"]["value"], first.state["player"]["wallet"]["soft"]) << hud.dump(1);
    // Every counter and window button shows its picture.
    for (const char* icon : {"UI_Energy", "UI_Coins", "UI_Gems", "UI_Keys", "Hud_Shop", "Hud_Tasks", "Hud_Characters",
                             "Hud_Discoveries", "Hud_Wheel", "Hud_Midas"}) {
        EXPECT_EQ(hud["icons"][icon], true) << icon << " " << hud["icons"].dump();
    }
    // The quest's coins and the merges' experience flew to their counters, which counted on as
    // the icons landed.
    EXPECT_GT(hud["flyingIcons"]["landed"].get<int>(), 5) << hud.dump(1);
    EXPECT_GE(hud["counters"]["soft"]["pulses"].get<int>(), 5) << hud.dump(1);
    EXPECT_GT(hud["counters"]["level"]["pulses"].get<int>(), 0) << hud.dump(1);

    // The tutorial's first step: the darkness around the three items (cell (0,0) stays clear,
    // the free cell (4,1) is dark); the hint popup above them.
    const auto step1 = engine::sdl::LoadPng(e2e::ArtifactDir("tutorial-screens") / "step1.png");
    ASSERT_TRUE(step1);
    const auto clear = step1->AtScreen(40, 90);    // inside cell (0,0)'s highlight
    const auto dark = step1->AtScreen(330, 160);   // cell (4,1), outside every highlight
    EXPECT_GT(Brightness(clear), Brightness(dark) + 120);
    // The HUD over the map once the tutorial is done: the coin counter's gold icon, the energy
    // counter's green one and the level's blue one, not darkened.
    const auto hudShot = engine::sdl::LoadPng(e2e::ArtifactDir("tutorial-screens") / "hud.png");
    ASSERT_TRUE(hudShot);
    const auto coins = hudShot->At(248, 30);
    EXPECT_GT(coins.r, 200);
    EXPECT_GT(coins.g, 150);
    EXPECT_LT(coins.b, 90);
    const auto energy = hudShot->At(135, 30);
    EXPECT_GT(energy.g, 130);
    EXPECT_GT(energy.g, energy.r + 60);
    const auto level = hudShot->At(22, 30);
    EXPECT_GT(level.b, 190);

    // A second start runs no tutorial, and the field it built is the player's.
    const auto second = RunGame(temp, "tutorial-again", "wait-map\nwait 2\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(second.state["tutorial"]["active"].is_null()) << second.state["tutorial"].dump(1);
    EXPECT_EQ(second.state["tutorial"]["arrows"], json::array());
    EXPECT_EQ(second.state["tutorial"]["completed"], json::array({"Startup"}));
}

// A run killed in the middle of the tutorial left it incomplete: the next start begins it again
// from its first step, on a first location cleared and filled anew.
TEST(TutorialEndToEnd, AKillInTheMiddleStartsTheTutorialAgainFromItsSavedProgress) {
    testsupport::TempDir temp;
    const auto data = temp.Path() / "data";
    const auto script = temp.Path() / "killed.txt";
    testsupport::WriteFile(script, "wait-map\nwait 1\ntutorial follow\nwait 2\nwait 100000\n");
    {
        e2e::BackgroundProgram game("merge-game", {"--headless", "--script", script.string(), "--data-dir", data.string()});
        ASSERT_TRUE(game.Running());
        std::this_thread::sleep_for(std::chrono::seconds(8));  // past the first merge
        game.Stop(SIGKILL);
    }
    const auto again = RunGame(temp, "tutorial-resumed", "wait-map\nwait 1.5\n");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const json& tutorial = again.state["tutorial"];
    EXPECT_EQ(tutorial["active"], "Startup") << tutorial.dump(1);
    EXPECT_EQ(tutorial["step"], "hard_merge3_1");
    EXPECT_EQ(tutorial["completed"], json::array());
    ASSERT_EQ(tutorial["arrows"].size(), 1u) << tutorial.dump(1);
    EXPECT_EQ(tutorial["arrows"][0]["fromCell"], json::array({0, 0}));
    EXPECT_EQ(tutorial["arrows"][0]["toCell"], json::array({1, 4}));
    // The HUD waits for the tutorial: nothing of it shows yet.
    EXPECT_EQ(again.state["hud"]["visible"], json::array());
}

}  // namespace
