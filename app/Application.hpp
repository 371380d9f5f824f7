#pragma once
// The application: owns the engine objects and the project container, wires the container's
// passes into the frame loop and runs the loop, headless on a simulated clock or in real time.

#include "engine/device/DeviceServices.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "app/installers/ProjectInstaller.hpp"
#include "engine/assets/AssetLoader.hpp"
#include "engine/backend/Backend.hpp"
#include "engine/backend/Camera2D.hpp"
#include "platform/backend/IBackendClient.hpp"
#include "engine/core/Clock.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/di/Container.hpp"
#include "engine/core/Preferences.hpp"
#include "app/headless/Script.hpp"
#include "engine/input/InputRouter.hpp"
#include "engine/input/InputState.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"

#include <filesystem>
#include <chrono>
#include <memory>
#include <optional>

namespace platform::store {
class LocalStoreFront;
}
namespace engine {
class DevConsole;
}

namespace App {

struct LaunchOptions {
    bool Headless = false;
    std::optional<double> Seconds;          // headless: stop after this much simulated time
    std::filesystem::path DataDir;          // the persistent data folder
    std::filesystem::path AssetsDir;        // the game's assets (design data, templates, art)
    double FrameDelta = 1.0 / 60.0;         // headless: simulated seconds per frame
    std::filesystem::path ScriptFile;       // headless: drive the game with this script
    std::filesystem::path DumpStateFile;    // write the state here when the run ends
    std::string BackendUrl;                 // empty: the embedded backend; else a merge-backend
    std::string RegionCountry = "none";     // embedded backend: the consent region lookup's country
    double ServerTimeOffset = 0.0;          // embedded backend: its clock runs this many seconds ahead
    // The local stand-in store front sells real-money products (test runs and demos); its
    // receipt key is made for the run (or MERGE_RECEIPT_KEY, which a merge-backend also reads).
    bool TestStore = false;
    std::filesystem::path Screenshot;       // headless: after the run, write the last frame here
    // The sound output (a window run's SDL device); none: a silent device that records what plays.
    std::shared_ptr<engine::audio::IAudioDevice> Audio;
    // The clipboard, link opener and settings page (a window run's system ones); none: the
    // headless stand-ins, which log and record.
    std::optional<engine::device::DeviceServices> Device;
    bool Offscreen = false;                 // draw into an offscreen frame (script screenshots)
    // The developer console (development builds); none: the run makes its own when it may have one.
    std::shared_ptr<engine::DevConsole> DevConsole;
    bool UntilMap = false;                  // headless: run until the map is active (then the script
                                            // or the seconds, if given)
};

class Application {
public:
    // `backend` draws the scenes and delivers input; none: the headless back end.
    explicit Application(LaunchOptions options, std::unique_ptr<engine::IBackend> backend = nullptr);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Builds the project container. False (with the reason logged) when that fails.
    bool Start();
    // Runs until quit (or the simulated time is used up). Returns the exit code.
    int Run();
    // One frame at the clock's time (tests step the application with it).
    void Step();

    engine::FrameLoop& Loop() { return *loop_; }
    engine::ManualClock* SimulatedClock() { return manualClock_.get(); }
    engine::di::Container& ProjectContainer() { return *projectContainer_; }
    engine::SceneManager& Scenes() { return *scenes_; }
    engine::InputState& Input() { return input_; }
    engine::InputRouter& Router() { return router_; }
    engine::IBackend& Backend() { return *view_; }
    engine::Camera2D& Camera() { return camera_; }
    // Input to deliver at the start of the next frame (back ends and scripts add to it).
    engine::InputFrame& PendingInput() { return pendingInput_; }
    const LaunchOptions& Options() const { return options_; }
    // How many times a loading run has ended with the map active.
    int MapReachedCount() const { return mapReached_; }

    // The longest a headless run waits for the map (simulated seconds).
    static constexpr double kMapTimeoutSeconds = 60.0;
    // Frames per second of a window run while the window has no focus.
    static constexpr int kUnfocusedFrameRate = 10;

private:
    void WireLoop();
    void SyncInputTrees();
    int Finish(int exitCode);
    // On a quit request: the saves of a focus loss (field difference, wallet, energy and
    // experience reports, discoveries and daily-task batches, settings), then frames until the
    // backend has answered them all, at most kQuitSaveSeconds of real time (and as much
    // simulated time in a headless run).
    void SaveBeforeQuit();
    bool SavesPending() const;
    static constexpr double kQuitSaveSeconds = 4.0;
    bool quitting_ = false;
    // Headless: steps until the map is active or the timeout; false (logged) on the timeout.
    bool RunUntilMap();
    // The embedded backend answers the next call (of `function`, if given) with this fault;
    // false when the backend is not the embedded one.
    bool InjectBackendFault(const std::string& kind, const std::string& function);
    // Presses the consent window's "agree" or "necessary" button; false while it is not shown.
    bool PressConsent(const std::string& choice);
    // Runs the developer console's action of this name; false without a console or action.
    bool RunConsoleAction(const std::string& name);
    // Asks for the window of the presenter with this class name on the window layer; false when
    // no such presenter is bound.
    bool RequestWindow(const std::string& presenterName);
    void DeliverInput();

    LaunchOptions options_;
    std::unique_ptr<engine::IBackend> view_;
    engine::Camera2D camera_;
    std::unique_ptr<engine::ManualClock> manualClock_;
    // Headless runs: the simulated clock's next frame; waits while a real backend's request is on
    // its way (at most this many real seconds at a stretch).
    void AdvanceSimulatedClock();
    static constexpr double kBackendWaitSeconds = 30.0;
    std::optional<std::chrono::steady_clock::time_point> backendWaitStarted_;
    std::unique_ptr<engine::SteadyClock> steadyClock_;
    std::unique_ptr<engine::FrameLoop> loop_;
    engine::Scheduler scheduler_;
    std::optional<engine::Scheduler::ScopedCurrent> schedulerScope_;
    engine::TweenManager tweens_;
    engine::InputState input_;
    engine::InputRouter router_;
    engine::InputFrame pendingInput_;
    std::vector<engine::ViewTree*> routedTrees_;
    std::uint64_t routedVersion_ = ~std::uint64_t{0};
    std::unique_ptr<Headless::ScriptRunner> script_;
    std::unique_ptr<engine::FilePreferences> preferences_;
    std::unique_ptr<engine::AssetLoader> assets_;
    std::unique_ptr<platform::backend::IBackendClient> backend_;
    // The local stand-in store front of a test-store run (also bound in the project container).
    std::shared_ptr<platform::store::LocalStoreFront> storeFront_;
    engine::TemplateRegistry templates_;
    std::unique_ptr<engine::di::Container> projectContainer_;
    std::unique_ptr<engine::SceneManager> scenes_;
    int mapReached_ = 0;
    engine::ScopedConnection mapConnection_;
};

}  // namespace App
