// One frame at the map, headless: the real game idling at the map over the sample field, and the
// map's per-frame work (camera, tweens, the screen layout pass over the map's views) with a
// 100 x 100 field of 5,000 item views, its ground and clouds. Goals: at most 3 % of a 120 Hz frame
// (250 us) on the sample field, at most 25 % (2 ms) with 5,000 items. And the peak memory of the
// whole headless game idling at the map: at most 40 MB.

#include "BenchField.hpp"

#include "app/Application.hpp"
#include "engine/backend/Camera2D.hpp"
#include "engine/backend/ScreenLayout.hpp"
#include "engine/core/FrameTime.hpp"
#include "engine/input/InputRouter.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "field/input/PlayerInputHandler.hpp"
#include "field/view/LocationsOverlay.hpp"
#include "field/view/MapView.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::filesystem::path kAssets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";

void BM_MapIdleFrameSampleField(benchmark::State& state) {
    engine::log::Configure(engine::log::Level::Error);
    const auto dir = std::filesystem::temp_directory_path() / ("merge-map-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        App::LaunchOptions options;
        options.Headless = true;
        options.DataDir = dir;
        options.AssetsDir = kAssets;
        App::Application app(options);
        if (!benchfield::StartAtTheMap(app, options, state)) return;
        for (auto _ : state) {
            app.SimulatedClock()->Advance(options.FrameDelta);
            app.Step();
        }
    }
    std::filesystem::remove_all(dir);
    engine::log::Configure(engine::log::Level::Info);
}
BENCHMARK(BM_MapIdleFrameSampleField)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_MapIdleFrame5000Items(benchmark::State& state) {
    // Half the cells hold an item, in a checkerboard.
    benchfield::BenchField field(100, 3, [](int x, int y) { return (x + y) % 2 == 0; });
    for (int x = 50; x < 100; ++x)
        for (int y = 0; y < 100; ++y) field.grid.GetCell(x, y)->Locked = true;
    benchfield::BenchMapViews map(field);
    engine::ViewTree& views = map.views;
    engine::TweenManager& tweens = map.tweens;
    Game::Map::GridCoordinatesConverterImpl& grid = map.grid;
    engine::ManualClock clock;
    engine::FrameLoop loop(clock);
    engine::InputRouter router;
    engine::Camera2D camera;
    camera.SetOrthographicSize(5.5f);
    camera.SetPosition({25.0f, 25.0f});
    const auto screen = [] { return engine::Vector2{450.0f, 800.0f}; };
    Game::Map::Input::PlayerInputHandler input(field.bus, router, camera, screen, loop);
    Game::Map::Camera::CameraSettings settings;
    settings.UpperBounds = {101.0f, 101.0f};
    Game::Map::Camera::CameraMovementPresenter presenter(camera, screen, field.bus, grid, tweens, loop, &input, settings);
    engine::ViewTree* trees[] = {&views};
    engine::FrameTime frame;
    for (int i = 0; i < 60; ++i) {  // the creation pop-ins end
        frame.deltaTime = 1.0f / 60.0f;
        tweens.Update(frame);
    }
    for (auto _ : state) {
        clock.Advance(1.0 / 60.0);
        loop.Step();
        presenter.Tick();
        tweens.Update(loop.Time());
        presenter.LateTick();
        engine::ScreenLayout::PrepareFrame(trees, screen(), {720.0f, 1280.0f});
    }
    state.counters["items"] = static_cast<double>(field.items.Items().size());
}
BENCHMARK(BM_MapIdleFrame5000Items)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The peak resident memory (VmHWM, in KB) of the process once it runs the game; 0 before its exec.
double GameHighWaterKb(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (!std::getline(comm, name) || name != "merge-game") return 0.0;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr);
    }
    return 0.0;
}

// The game's own process (`merge-game --headless --until-map`, then ten simulated seconds at the
// map): its peak resident memory, in MB, as the `peak_rss_mb` counter (goal: at most 40).
void BM_MapPeakMemoryHeadless(benchmark::State& state) {
    std::error_code error;
    const auto game = std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() / "merge-game";
    if (error || !std::filesystem::exists(game)) {
        state.SkipWithError("merge-game is not built next to the benchmarks");
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / ("merge-map-memory-" + std::to_string(::getpid()));
    double peakMb = 0.0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        const pid_t child = fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string data = dir.string(), assets = kAssets.string();
            execl(game.c_str(), "merge-game", "--headless", "--until-map", "--seconds", "10", "--data-dir", data.c_str(),
                  "--assets", assets.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The high-water mark of the game's own memory, read while it runs (the rusage of a forked
        // child would count the benchmark's pages it had before the exec).
        int status = 0;
        double childPeakKb = 0.0;
        for (;;) {
            childPeakKb = std::max(childPeakKb, GameHighWaterKb(child));
            const pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child || done < 0) break;
            usleep(2000);
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || childPeakKb <= 0.0) {
            state.SkipWithError("merge-game did not idle at the map");
            break;
        }
        peakMb = std::max(peakMb, childPeakKb / 1024.0);
    }
    std::filesystem::remove_all(dir);
    state.counters["peak_rss_mb"] = peakMb;
}
BENCHMARK(BM_MapPeakMemoryHeadless)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
