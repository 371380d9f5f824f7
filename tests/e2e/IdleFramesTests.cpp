// An idle map draws a frame only when a pixel of it changes. A returning player's map is left
// alone offscreen (drawn as a window's software renderer draws it) on the simulated clock, and the
// frames drawn in a span are the difference between a run that stops at its start and one that
// stops at its end. While the gull glides over the start field beside a ready building whose
// marker wobbles, only the frames where one of them moved a pixel are drawn; once the gull has
// flown off the screen, the marker's wobble alone draws, in its short bursts.

#include "e2e/GameRuns.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

struct IdleRun {
    std::uint64_t drawn = 0, frames = 0;
    bool gullShows = false;  // some of the gull within the screen
};

// The offscreen frame counts after `seconds` of idling at the map, and where the gull is then.
IdleRun IdleFor(const testsupport::TempDir& temp, const std::filesystem::path& assets, double seconds) {
    e2e::RunOptions options;
    options.offscreen = true;
    const std::string name = "idle-" + std::to_string(static_cast<int>(seconds * 10));
    options.dataDir = temp.Path() / name;
    const e2e::GameRun run = e2e::RunGame(temp, assets, name, "wait " + std::to_string(seconds) + "\n", options);
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    IdleRun idle;
    const auto& render = run.state["render"];
    const auto& gull = run.state["field"]["gull"]["position"];
    const auto& camera = run.state["map"]["camera"];
    if (!render.is_object() || !gull.is_array() || !camera.is_object()) {
        ADD_FAILURE() << name << ": the dump lacks the frame counts, the gull or the camera";
        return idle;
    }
    idle.drawn = render.value("framesDrawn", std::uint64_t{0});
    idle.frames = idle.drawn + render.value("framesKept", std::uint64_t{0});
    const float half = camera["orthographicSize"].get<float>();
    const float halfWidth = half * camera["screenWidth"].get<float>() / camera["screenHeight"].get<float>();
    constexpr float kGullReach = 0.5f;  // half the gull's sprite and a little more
    idle.gullShows = std::fabs(gull[0].get<float>() - camera["x"].get<float>()) < halfWidth + kGullReach &&
                     std::fabs(gull[1].get<float>() - camera["y"].get<float>()) < half + kGullReach;
    return idle;
}

TEST(IdleFrames, AnIdleMapDrawsOnlyTheFramesWhereAPixelMoves) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    struct Case {
        const char* what;
        double from, span;         // seconds after the map
        bool gull;                 // on the screen all through the span
        double maxDrawnPerSecond;  // of the 60 frames run each second
    };
    const Case cases[] = {
        // The gull moves about 25 pixels a second on this screen, the marker in short bursts.
        {"the gull gliding over the screen", 2.0, 8.0, true, 30.0},
        // Its loop has taken it off the screen: the wobble alone draws, only when a corner of the
        // turned marker reaches another pixel (about 8 frames a second; every step it takes, 10.5).
        {"the gull off the screen", 40.0, 8.0, false, 9.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IdleRun before = IdleFor(temp, assets, c.from);
        const IdleRun after = IdleFor(temp, assets, c.from + c.span);
        EXPECT_EQ(before.gullShows, c.gull);
        EXPECT_EQ(after.gullShows, c.gull);
        ASSERT_GE(after.frames, before.frames + static_cast<std::uint64_t>(c.span * 55.0));
        const double drawn = static_cast<double>(after.drawn - before.drawn);
        EXPECT_LE(drawn / c.span, c.maxDrawnPerSecond) << drawn << " of " << (after.frames - before.frames) << " frames drawn";
        if (c.gull) EXPECT_GT(drawn, 0.0) << "the gull moves: its frames are drawn";
    }
}

}  // namespace
