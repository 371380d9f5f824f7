// The headless start of the real game, from launch to the active map, over the embedded backend:
// the CPU the pipeline costs. The start's fixed waits (the 100 ms prewarm pause, the 1 s before
// the session, the 200 ms before the loading scene unloads) pass on the simulated clock and take
// no wall time, so what is measured is the work: frames, the backend's answers, the fills.

#include "app/Application.hpp"
#include "engine/core/Log.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace {

const std::filesystem::path kAssets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";

std::filesystem::path FreshDataDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("merge-startup-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    return dir;
}

void RunToMap(benchmark::State& state, const std::filesystem::path& dataDir) {
    App::LaunchOptions options;
    options.Headless = true;
    options.DataDir = dataDir;
    options.AssetsDir = kAssets;
    App::Application app(options);
    if (!app.Start()) {
        state.SkipWithError("the application did not start");
        return;
    }
    const double limit = App::Application::kMapTimeoutSeconds;
    while (app.MapReachedCount() == 0 && app.Loop().Time().unscaledTime < limit) {
        app.SimulatedClock()->Advance(options.FrameDelta);
        app.Step();
    }
    if (app.MapReachedCount() == 0) state.SkipWithError("the map was not reached");
    state.counters["simulated_s"] = app.Loop().Time().unscaledTime;
}

// A returning player: the account and its documents exist already.
void BM_StartToMapReturningPlayer(benchmark::State& state) {
    engine::log::Configure(engine::log::Level::Error);
    const auto dir = FreshDataDir();
    RunToMap(state, dir);  // creates the player
    for (auto _ : state) RunToMap(state, dir);
    std::filesystem::remove_all(dir);
    engine::log::Configure(engine::log::Level::Info);
}
BENCHMARK(BM_StartToMapReturningPlayer)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
