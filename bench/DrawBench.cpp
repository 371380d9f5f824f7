// A moving map frame drawn by SDL's software renderer (what an offscreen run and a window on a
// display without a GPU driver draw with): the camera pans across the sample map in the running
// game, and across a 100 x 100 field of 2,000 items. Each is set against a yardstick measured in
// the same run: one full-screen unscaled blit of a frame-sized picture onto a surface of the
// frame's size and format. Goal: a moving frame costs at most 4 blits ("x_blit").
//
// The blit blends, as every sprite of the game does (a translucent picture: SDL's blender does
// per-pixel work); "x_copy" sets the frame against a plain copy of the same picture beside it.
//
// An idle frame: the same running game at the map of a returning player (no tutorial hand),
// left alone for 40 s of game time (the gull gone), one frame after another; against the same
// yardstick. It is what a window idling at the map pays each frame ("x_blit" far below 1).

#include "BenchField.hpp"

#include "app/Application.hpp"
#include "engine/backend/Camera2D.hpp"
#include "engine/backend/SdlLibrary.hpp"
#include "engine/core/FrameTime.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/view/LocationsOverlay.hpp"
#include "field/view/MapView.hpp"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

const std::filesystem::path kAssets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
constexpr int kWidth = 450, kHeight = 800;  // the offscreen frame's size

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The SDL back end's library beside the benchmarks' folder (the build's), unless named already.
void FindSdlLibrary() {
    if (const char* named = std::getenv("MERGE_SDL_LIBRARY"); named != nullptr && *named != '\0') return;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return;
    for (const auto& folder : {exe.parent_path(), exe.parent_path().parent_path()}) {
        if (std::filesystem::exists(folder / "libmerge_sdl.so")) {
            setenv("MERGE_SDL_LIBRARY", (folder / "libmerge_sdl.so").c_str(), 1);
            return;
        }
    }
}

// One full-screen picture blitted unscaled onto a surface of the frame's size and format by the
// software renderer, blended and as a plain copy: CPU seconds per blit.
class BlitYardstick {
public:
    BlitYardstick() {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (target_ == nullptr || picture == nullptr) return;
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        // A translucent gradient: every pixel is blended, none is skipped as clear or copied as opaque.
        SDL_LockSurface(picture);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + static_cast<std::ptrdiff_t>(y) * picture->pitch);
            for (int x = 0; x < kWidth; ++x) {
                const Uint32 a = 96u + static_cast<Uint32>((x + y) % 64), r = static_cast<Uint32>(x % 256), g = static_cast<Uint32>(y % 256);
                row[x] = (a << 24) | (r << 16) | (g << 8) | 0x40u;
            }
        }
        SDL_UnlockSurface(picture);
        if (renderer_ != nullptr) texture_ = SDL_CreateTextureFromSurface(renderer_, picture);
        SDL_FreeSurface(picture);
    }
    ~BlitYardstick() {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (target_ != nullptr) SDL_FreeSurface(target_);
    }
    bool Ready() const { return texture_ != nullptr; }

    double SecondsPerBlit(SDL_BlendMode mode, int count = 200) {
        SDL_SetTextureBlendMode(texture_, mode);
        const double begin = CpuSeconds();
        for (int i = 0; i < count; ++i) {
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_RenderFlush(renderer_);
        }
        return (CpuSeconds() - begin) / count;
    }

private:
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

// Pans a while first (the pictures of every place on the way are made once), then measures the
// frames against the yardsticks, both measured here: the blits before and after the frames.
template <typename Pan>
void MeasurePanning(benchmark::State& state, BlitYardstick& yardstick, Pan&& pan) {
    int frame = 0;
    for (int i = 0; i < 120; ++i) pan(frame++);
    const double before = yardstick.SecondsPerBlit(SDL_BLENDMODE_BLEND);
    const double begin = CpuSeconds();
    int frames = 0;
    for (auto _ : state) {
        pan(frame++);
        ++frames;
    }
    const double frameSeconds = (CpuSeconds() - begin) / std::max(frames, 1);
    const double blend = (before + yardstick.SecondsPerBlit(SDL_BLENDMODE_BLEND)) / 2.0;
    const double copy = yardstick.SecondsPerBlit(SDL_BLENDMODE_NONE);
    state.counters["frame_ms"] = frameSeconds * 1e3;
    state.counters["blit_ms"] = blend * 1e3;
    state.counters["x_blit"] = frameSeconds / blend;
    state.counters["x_copy"] = frameSeconds / copy;
}

// Where the pan is after `frame` frames: back and forth across the given span, 3 pixels a frame.
float PanOffset(int frame, float span, float unitsPerFrame) {
    const float period = 2.0f * span / unitsPerFrame;
    const float phase = std::fmod(static_cast<float>(frame), period) / period;  // 0..1
    return span * (phase < 0.5f ? 2.0f * phase : 2.0f - 2.0f * phase) - span * 0.5f;
}

// The sample map drawn offscreen in the running game, with the player's data in `data` and the
// sample data from `assets`: `measure(app, options, yardstick)` once the map is reached.
template <typename Measure>
void AtTheSampleMap(benchmark::State& state, const std::filesystem::path& data, const std::filesystem::path& assets,
                    Measure&& measure) {
    engine::log::Configure(engine::log::Level::Error);
    FindSdlLibrary();
    BlitYardstick yardstick;
    if (!yardstick.Ready()) {
        state.SkipWithError("no software renderer for the yardstick");
        return;
    }
    {
        App::LaunchOptions options;
        options.Headless = true;
        options.Offscreen = true;
        options.DataDir = data;
        options.AssetsDir = assets;
        auto backend = engine::OpenBackend(engine::BackendKind::Offscreen);
        if (backend == nullptr) {
            state.SkipWithError("the SDL back end did not open");
            return;
        }
        App::Application app(options, std::move(backend));
        if (benchfield::StartAtTheMap(app, options, state)) measure(app, options, yardstick);
    }
    engine::log::Configure(engine::log::Level::Info);
}

void BM_DrawPanningSampleMap(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("merge-draw-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    AtTheSampleMap(state, dir, kAssets, [&state](App::Application& app, const App::LaunchOptions& options, BlitYardstick& yardstick) {
        engine::Camera2D& camera = app.Camera();
        const engine::Vector2 centre = camera.Position();
        const float unitsPerPixel = 2.0f * camera.OrthographicSize() / static_cast<float>(kHeight);
        const auto pan = [&](int frame) {
            // Across the map and back; the camera's own bounds stop it at the edges.
            camera.SetPosition({centre.x + PanOffset(frame, 12.0f, 3.0f * unitsPerPixel),
                                centre.y + 0.5f * PanOffset(frame + 97, 12.0f, 3.0f * unitsPerPixel)});
            app.SimulatedClock()->Advance(options.FrameDelta);
            app.Step();
        };
        MeasurePanning(state, yardstick, pan);
    });
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DrawPanningSampleMap)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_DrawPanning2000Items(benchmark::State& state) {
    FindSdlLibrary();
    BlitYardstick yardstick;
    if (!yardstick.Ready()) {
        state.SkipWithError("no software renderer for the yardstick");
        return;
    }
    // One cell in five holds an item.
    benchfield::BenchField field(100, 3, [](int x, int y) { return (x * 3 + y) % 5 == 0; });
    benchfield::BenchMapViews map(field);
    engine::ViewTree& views = map.views;
    engine::TweenManager& tweens = map.tweens;
    Game::Map::GridCoordinatesConverterImpl& grid = map.grid;
    engine::FrameTime frameTime;
    for (int i = 0; i < 60; ++i) {  // the creation pop-ins end
        frameTime.deltaTime = 1.0f / 60.0f;
        tweens.Update(frameTime);
    }
    auto backend = engine::OpenBackend(engine::BackendKind::Offscreen);
    if (backend == nullptr) {
        state.SkipWithError("the SDL back end did not open");
        return;
    }
    engine::Camera2D camera;
    camera.SetOrthographicSize(5.5f);
    backend->SetCamera(&camera);
    engine::ViewTree* trees[] = {&views};
    const float unitsPerPixel = 2.0f * camera.OrthographicSize() / static_cast<float>(kHeight);
    const auto pan = [&](int frame) {
        camera.SetPosition({50.0f + PanOffset(frame, 80.0f, 3.0f * unitsPerPixel), 50.0f + PanOffset(frame + 500, 60.0f, 3.0f * unitsPerPixel)});
        backend->Render(trees);
    };
    MeasurePanning(state, yardstick, pan);
    state.counters["items"] = static_cast<double>(field.items.Items().size());
    backend->Shutdown();
}
BENCHMARK(BM_DrawPanning2000Items)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The sample data of a returning player (the hard tutorials done) in `dir`.
bool CopyReturningPlayersAssets(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    std::filesystem::copy(kAssets, dir, std::filesystem::copy_options::recursive, error);
    if (error) return false;
    const auto server = dir / "Server" / "server.json";
    std::stringstream text;
    text << std::ifstream(server).rdbuf();
    std::string json = text.str();
    if (json.empty() || json.front() != '{') return false;
    json.insert(1, "\"skipHardTutorials\": true, ");
    std::ofstream(server, std::ios::trunc) << json;
    return true;
}

void BM_DrawIdleSampleMap(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("merge-draw-idle-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    if (CopyReturningPlayersAssets(dir / "assets")) {
        AtTheSampleMap(state, dir / "data", dir / "assets",
                       [&state](App::Application& app, const App::LaunchOptions& options, BlitYardstick& yardstick) {
                           const auto step = [&](int) {
                               app.SimulatedClock()->Advance(options.FrameDelta);
                               app.Step();
                           };
                           const int settle = static_cast<int>(40.0 / std::max(options.FrameDelta, 1e-3));
                           for (int i = 0; i < settle; ++i) step(i);
                           MeasurePanning(state, yardstick, step);
                           state.counters["frame_us"] = state.counters["frame_ms"] * 1e3;
                       });
    } else {
        state.SkipWithError("the sample data could not be copied");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DrawIdleSampleMap)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
