#include "e2e/Process.hpp"
#include "engine/sdl/PngImage.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

TEST(HeadlessGame, RunsForSimulatedSecondsAndExitsCleanly) {
    testsupport::TempDir temp;
    const auto dataDir = temp.Path() / "data";
    const auto result = e2e::RunProgram("merge-game", {"--headless", "--seconds", "5", "--data-dir", dataDir.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(std::filesystem::is_directory(dataDir));
    EXPECT_NE(result.output.find("headless run ended after 301 frames"), std::string::npos) << result.output;
}

TEST(HeadlessGame, RefusesAHeadlessRunWithoutADuration) {
    testsupport::TempDir temp;
    const auto result = e2e::RunProgram("merge-game", {"--headless", "--data-dir", temp.Path().string()});
    EXPECT_EQ(result.exitCode, 2) << result.output;
}

}  // namespace

namespace {

TEST(HeadlessGame, RunsAScriptAndDumpsTheLoadedScenes) {
    testsupport::TempDir temp;
    const auto script = temp.Path() / "walk.txt";
    const auto dump = temp.Path() / "state.json";
    testsupport::WriteFile(script, "wait 0.5\nclick 360 640\nkey escape tap\nfocus lost\nframes 2\nfocus gained\n");
    const auto result = e2e::RunProgram("merge-game", {"--headless", "--script", script.string(), "--dump-state",
                                                       dump.string(), "--data-dir", (temp.Path() / "data").string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto state = nlohmann::json::parse(testsupport::ReadFile(dump));
    ASSERT_EQ(state["scenes"].size(), 1u);
    EXPECT_EQ(state["scenes"][0]["name"], "Loading");
    EXPECT_EQ(state["scenes"][0]["active"], true);
    EXPECT_EQ(state["scenes"][0]["views"][0]["name"], "LoadingScreen");
}

TEST(HeadlessGame, AMalformedScriptStopsTheStartNamingTheLine) {
    testsupport::TempDir temp;
    const auto script = temp.Path() / "bad.txt";
    testsupport::WriteFile(script, "wait 1\nfly 3 4\n");
    const auto result = e2e::RunProgram(
        "merge-game", {"--headless", "--script", script.string(), "--data-dir", (temp.Path() / "data").string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("line 2"), std::string::npos) << result.output;
}

}  // namespace

namespace {

TEST(DataCheck, TheShippedSampleIsSoundAndABrokenCopyIsNamed) {
    const auto sound = e2e::RunProgram("merge-game", {"--check-data"});
    EXPECT_EQ(sound.exitCode, 0) << sound.output;

    testsupport::TempDir temp;
    std::filesystem::copy(testsupport::SourceDir() / "assets", temp.Path() / "assets",
                          std::filesystem::copy_options::recursive);
    const auto rewards = temp.Path() / "assets/Configs/LevelConfiguration.json";
    auto levels = nlohmann::json::parse(testsupport::ReadFile(rewards));
    levels["LevelInfos"][1]["RewardsId"] = "NoSuchReward";
    testsupport::WriteFile(rewards, levels.dump());
    const auto broken = e2e::RunProgram("merge-game", {"--check-data", "--assets", (temp.Path() / "assets").string()});
    EXPECT_EQ(broken.exitCode, 1) << broken.output;
    EXPECT_NE(broken.output.find("NoSuchReward"), std::string::npos) << broken.output;
}

}  // namespace

namespace {

TEST(Screenshot, WritesTheLoadingScreenFrame) {
    testsupport::TempDir temp;
    // Kept next to the build's other render artifacts.
    const auto shot = testsupport::BinaryDir() / "render" / "loading_screen.png";
    std::filesystem::remove(shot);
    const auto result = e2e::RunProgram(
        "merge-game", {"--screenshot", shot.string(), "--data-dir", (temp.Path() / "data").string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto image = engine::sdl::LoadPng(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 450);
    EXPECT_EQ(image->height, 800);
    // The background, and the bar's frame near the bottom of the portrait screen.
    const auto background = image->At(20, 20);
    EXPECT_NEAR(background.b, 219, 12);
    const auto bar = image->At(225, 648);
    EXPECT_LT(bar.r, 60);
    EXPECT_LT(bar.b, 90);
}

}  // namespace
