// The map as a player sees it, through the real game over the embedded backend: the land and the
// clouds over locked locations in an offscreen frame, the camera in the dump, and the driver's
// cell commands turning into finger gestures through the camera.

#include "e2e/Process.hpp"
#include "engine/core/Vector.hpp"
#include "engine/sdl/PngImage.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
MapRun RunMap(const std::string& name, const std::string& script, const std::filesystem::path& dataDir) {
    const auto artifacts = std::filesystem::current_path() / "map-screens";
    std::filesystem::create_directories(artifacts);
    const auto scriptFile = artifacts / (name + ".txt");
    const auto dump = artifacts / (name + ".json");
    const auto png = artifacts / (name + ".png");
    std::filesystem::remove(png);
    std::string text = script;
    const auto at = text.find("@PNG");
    if (at != std::string::npos) text.replace(at, 4, png.string());
    testsupport::WriteFile(scriptFile, text);
    const auto result = e2e::RunProgram("merge-game", {"--headless", "--offscreen", "--until-map", "--script",
                                                       scriptFile.string(), "--dump-state", dump.string(), "--data-dir",
                                                       dataDir.string()});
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

bool Cloudy(const engine::sdl::Rgba8& p) { return p.r > 180 && p.g > 180 && p.b > 190; }
bool Meadow(const engine::sdl::Rgba8& p) { return p.g > p.r + 30 && p.g > p.b + 30; }

TEST(MapScreen, TheLandIsDrawnAndCloudsCoverTheLockedLocations) {
    testsupport::TempDir temp;
    const auto run = RunMap("after-loading", "wait 1.5\nscreenshot @PNG\n", temp.Path() / "data");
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
    const auto before = RunMap("camera-start", "wait 1.5\n", temp.Path() / "a");
    ASSERT_EQ(before.exitCode, 0) << before.output;
    const auto pinched = RunMap("camera-pinch", "wait 1.5\npinch 3 3 2\nwait 0.5\n", temp.Path() / "b");
    ASSERT_EQ(pinched.exitCode, 0) << pinched.output;
    EXPECT_LT(pinched.state["map"]["camera"]["orthographicSize"].get<float>(),
              before.state["map"]["camera"]["orthographicSize"].get<float>());
    // A drag over empty land pans the map against the finger.
    const auto panned = RunMap("camera-pan", "wait 1.5\ndrag-cell 1 4 1 1\nwait 0.5\n", temp.Path() / "c");
    ASSERT_EQ(panned.exitCode, 0) << panned.output;
    EXPECT_GT(panned.state["map"]["camera"]["y"].get<float>(), before.state["map"]["camera"]["y"].get<float>());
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
