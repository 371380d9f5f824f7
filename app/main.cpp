// merge-game: the game's executable.

#include "app/Application.hpp"
#include "app/checker/DataCheck.hpp"
#include "engine/backend/SdlLibrary.hpp"
#include "engine/core/DevConsole.hpp"
#include "telemetry/DevelopmentBuild.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Platform.hpp"
#include "engine/core/ProgramHeap.hpp"

#include <CLI/CLI.hpp>

#include <atomic>
#include <cmath>
#include <csignal>
#include <string>

namespace {

// Set by the signal handler and polled by the frame loop, which does the actual quitting.
std::atomic<bool> g_quit{false};

// Does no more than store a flag, as little else is allowed inside a signal handler.
void OnTerminate(int) { g_quit = true; }

// A number that is finite: the range checks let "nan" through, as no comparison holds for it.
const CLI::Validator kFinite(
    [](std::string& text) -> std::string {
        // An empty result means the text is accepted. stod stops at the first character it cannot
        // use, so "3x" is caught by comparing used with the length; "abc" and "1e999" make it
        // throw and fall through to the message.
        try {
            std::size_t used = 0;
            const double value = std::stod(text, &used);
            if (used == text.size() && std::isfinite(value)) return {};
        } catch (const std::exception&) {
        }
        return "expected a finite number, got " + text;
    },
    "FINITE");

}  // namespace

// Parses the options, settles which kind of run they ask for, opens a matching backend and hands
// both to the application. The order matters: logging is configured before anything here logs, and
// the options are complete before the application receives them.
int main(int argc, char** argv) {
    CLI::App cli{"merge-game: a casual merge game"};
    App::LaunchOptions options;
    double seconds = 0.0;
    std::string dataDir;
    bool verbose = false;
    bool checkData = false;
    cli.add_flag("--check-data", checkData, "Check the design data under --assets and exit (0 when sound)");
    cli.add_flag("--headless", options.Headless, "Run without a window, on a simulated clock");
    // The option itself is kept because the value alone cannot tell "--seconds 0" from no
    // --seconds at all.
    auto* secondsOption =
        cli.add_option("--seconds", seconds, "Headless: stop after this many simulated seconds")->check(kFinite & CLI::NonNegativeNumber);
    cli.add_option("--data-dir", dataDir, "The persistent data folder");
    std::string assetsDir;
    cli.add_option("--assets", assetsDir, "The game's assets folder");
    std::string backendUrl;
    cli.add_option("--region", options.RegionCountry,
                   "Embedded backend: the country the consent region lookup answers (none: no consent dialog)");
    cli.add_option("--server-time-offset", options.ServerTimeOffset,
                   "Embedded backend: its clock runs this many seconds ahead of the system clock (tests of offline time)")
        ->check(kFinite & CLI::Range(-1.0e9, 1.0e9));
    cli.add_flag("--test-store", options.TestStore,
                 "Sell real-money products through the local stand-in store front (tests and demos)");
    cli.add_option("--backend", backendUrl, "Use a running merge-backend at this URL (http://127.0.0.1:PORT)");
    std::string screenshot;
    cli.add_option("--screenshot", screenshot,
                   "Run the start offscreen on the simulated clock (--seconds, default 3), then write the frame as PNG");
    std::string script;
    std::string dumpState;
    cli.add_option("--script", script, "Headless: drive the game with this script file")->check(CLI::ExistingFile);
    cli.add_option("--dump-state", dumpState, "Write the game's state as JSON to this file at exit");
    cli.add_flag("--offscreen", options.Offscreen, "Headless: draw into an offscreen frame (for script screenshots)");
    cli.add_flag("--until-map", options.UntilMap,
                 "Headless: run until the map is active (exit 3 if not within a simulated minute), then the "
                 "script or the seconds if given");
    cli.add_flag("--verbose", verbose, "Log debug lines too");
    // Returns from main on a bad argument or on --help, so nothing below runs then.
    CLI11_PARSE(cli, argc, argv);

    if (checkData) {
        // Only the findings: the loader's progress lines would drown them.
        engine::log::Configure(verbose ? engine::log::Level::Debug : engine::log::Level::Warning);
        // The folder built into the program serves when --assets is not given.
        const auto dir = assetsDir.empty() ? std::filesystem::path(MERGE_ASSETS_DIR) : std::filesystem::path(assetsDir);
        return App::Checker::RunDataCheck(dir);
    }
    engine::log::Configure(verbose ? engine::log::Level::Debug : engine::log::Level::Info);
    // To a pipe or a file, the frame loop writes each frame's log lines at once.
    engine::log::HoldConsoleLines(true);
    // Left unset unless given, which the checks below read as no time limit chosen.
    if (*secondsOption) options.Seconds = seconds;
    options.DataDir = dataDir.empty() ? engine::platform::DefaultPersistentDataPath() : std::filesystem::path(dataDir);
    options.AssetsDir = assetsDir.empty() ? std::filesystem::path(MERGE_ASSETS_DIR) : std::filesystem::path(assetsDir);
    options.BackendUrl = backendUrl;
    options.ScriptFile = script;
    options.DumpStateFile = dumpState;
    options.Screenshot = screenshot;
    // A screenshot implies a headless run. An explicit --seconds 1 is kept; only a missing one
    // becomes 3.
    if (!options.Screenshot.empty()) {
        options.Headless = true;
        if (!options.Seconds) options.Seconds = 3.0;
    }
    if (options.UntilMap) options.Headless = true;
    // A headless run has no window to close, so it must be told what ends it. This runs after the
    // screenshot and --until-map defaults, which satisfy it on their own.
    if (options.Headless && !options.Seconds && options.ScriptFile.empty() && !options.UntilMap) {
        engine::log::Error("merge-game: --headless needs --seconds S, --script FILE or --until-map");
        return 2;
    }
    // Stays null for a plain headless run, which draws nothing.
    std::unique_ptr<engine::IBackend> backend;
    if (!options.Screenshot.empty() || options.Offscreen) {
        options.Headless = true;
        backend = engine::OpenBackend(engine::BackendKind::Offscreen);
        // There is no fallback here: without a renderer there would be no frame to write.
        if (!backend) {
            engine::log::Error("merge-game: no offscreen renderer for the screenshot");
            return 1;
        }
    } else if (!options.Headless) {
        backend = engine::OpenBackend(engine::BackendKind::Window);
        // A missing window is not fatal. Headless stays false, and the application starts with a
        // null backend.
        if (!backend) engine::log::Warning("merge-game: no window could be opened; running headless in real time");
    }

    // Sound in a window run; headless and offscreen runs record what would play.
    if (backend && options.Screenshot.empty() && !options.Offscreen) {
        // Without the library, Audio and Device keep their defaults and the run goes on.
        if (const engine::SdlEntryPoints* sdl = engine::OpenSdlLibrary()) {
            options.Audio = sdl->makeAudioDevice();
            options.Device = sdl->makeWindowDeviceServices();
        }
    }
    if constexpr (Telemetry::kDevelopmentBuild) {
        options.DevConsole = std::make_shared<engine::DevConsole>();
        // SDL is asked for only if it has already been opened, so the console never causes it to
        // be loaded. The entry point may be null and is tested before the call.
        if (engine::SdlLibraryOpened() && backend) {
            const engine::SdlEntryPoints* sdl = engine::OpenSdlLibrary();
            // Must come before the backend is moved into the application. The raw pointer stays
            // good after the move, since only the ownership changes hands, and options keeps the
            // console alive until after app is destroyed, being declared earlier.
            if (sdl && sdl->attachDevConsole) sdl->attachDevConsole(backend.get(), options.DevConsole.get());
        }
    }
    App::Application app(options, std::move(backend));
    if (!app.Start()) return 1;

    // Installed only after a successful start; until then the signals keep their default effect
    // and end the process.
    std::signal(SIGINT, OnTerminate);
    std::signal(SIGTERM, OnTerminate);
    // Polled in the input phase, so an interrupt ends the run through the loop with code 0 instead
    // of cutting a frame short. Capturing app by reference is fine because the loop is run from
    // this same scope.
    app.Loop().Add(engine::FramePhase::Input, [&app](const engine::FrameTime&) {
        if (g_quit) app.Loop().RequestQuit(0);
    });
    return app.Run();
}
