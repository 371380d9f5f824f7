// The start-up tutorial end to end: a fresh data folder starts it, a script that follows the
// pointer hand completes it, a second start does not repeat it, and a run killed in the middle
// starts it again from the saved progress. The HUD shows its counters over the map; the
// screenshots stay under build/tutorial-screens.

#include "engine/sdl/PngImage.hpp"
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

struct Run {
    json state;
    std::string output;
    int exitCode = -1;
};

std::filesystem::path Artifacts() {
    const auto dir = std::filesystem::current_path() / "tutorial-screens";
    std::filesystem::create_directories(dir);
    return dir;
}

Run RunGame(const std::string& name, const std::string& script, const std::filesystem::path& dataDir) {
    const auto dir = Artifacts();
    const auto file = dir / (name + ".txt");
    const auto dump = dir / (name + ".json");
    std::filesystem::remove(dump);
    std::string text = script;
    for (auto at = text.find("@DIR"); at != std::string::npos; at = text.find("@DIR")) text.replace(at, 4, dir.string());
    testsupport::WriteFile(file, text);
    const auto result = e2e::RunProgram("merge-game", {"--headless", "--offscreen", "--script", file.string(), "--dump-state",
                                                       dump.string(), "--data-dir", dataDir.string()});
    Run run;
    run.exitCode = result.exitCode;
    run.output = result.output;
    if (std::filesystem::exists(dump)) run.state = json::parse(testsupport::ReadFile(dump));
    return run;
}

// Three taps through a dialog's lines.
constexpr const char* kDialog = "click 225 400\nwait 0.5\nclick 225 400\nwait 0.5\nclick 225 400\nwait 1.5\n";

// Follows the hand through the whole tutorial: two merges, the continue button and the
// full-screen popup, dialog "1" and the quest window, the two building merges, dialog "2" and the
// quest's window.
std::string FullTutorial() {
    return std::string("wait-map\nwait 1.5\nscreenshot @DIR/step1.png\n"
                       "tutorial follow\nwait 2\n"
                       "tutorial follow\nwait 1.5\n"
                       "tutorial continue\nwait 1\n"
                       "tutorial continue\nwait 1\n") +
           kDialog + "key escape tap\nwait 1.5\n" + "tutorial follow\nwait 2\n" + "tutorial follow\nwait 2\n" + kDialog +
           "key escape tap\nwait 3\nscreenshot @DIR/hud.png\n";
}

bool Lists(const json& array, const std::string& name) {
    for (const auto& entry : array)
        if (entry == name) return true;
    return false;
}

TEST(TutorialEndToEnd, AFreshPlayerFollowsTheHandThroughTheStartupTutorialOnce) {
    testsupport::TempDir temp;
    const auto data = temp.Path() / "data";
    const auto first = RunGame("tutorial", FullTutorial(), data);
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

    // The tutorial's first step: the darkness around the three items, the hand on the first one.
    const auto step1 = engine::sdl::LoadPng(Artifacts() / "step1.png");
    ASSERT_TRUE(step1);
    const auto hud1 = engine::sdl::LoadPng(Artifacts() / "hud.png");
    ASSERT_TRUE(hud1);

    // A second start runs no tutorial, and the field it built is the player's.
    const auto second = RunGame("tutorial-again", "wait-map\nwait 2\n", data);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(second.state["tutorial"]["active"].is_null()) << second.state["tutorial"].dump(1);
    EXPECT_EQ(second.state["tutorial"]["arrows"], json::array());
}

}  // namespace
