#include "app/Application.hpp"

#include "app/core/CoroutineHelper.hpp"
#include "app/scenes/SceneInstallers.hpp"
#include "app/scenes/SceneType.hpp"
#include "engine/core/Log.hpp"

#include <chrono>
#include <thread>

namespace App {

Application::Application(LaunchOptions options) : options_(std::move(options)) {
    if (options_.Headless) {
        manualClock_ = std::make_unique<engine::ManualClock>();
        loop_ = std::make_unique<engine::FrameLoop>(*manualClock_);
    } else {
        steadyClock_ = std::make_unique<engine::SteadyClock>();
        loop_ = std::make_unique<engine::FrameLoop>(*steadyClock_);
    }
    schedulerScope_.emplace(scheduler_);
    WireLoop();
}

Application::~Application() {
    // Scenes go first, then the project's services, then the engine objects they were handed.
    if (scenes_) scenes_->UnloadAll();
    scenes_.reset();
    if (projectContainer_) projectContainer_->Dispose();
    projectContainer_.reset();
    // The routine host's work waits on the scheduler, which goes with the application.
    Helpers::CoroutineHelper::DestroyHost();
}

void Application::WireLoop() {
    loop_->Add(engine::FramePhase::Update, [this](const engine::FrameTime&) {
        // Scene loads and unloads happen at the start of the frame, never inside a caller.
        if (scenes_) scenes_->Update();
        if (projectContainer_ && projectContainer_->IsBuilt()) projectContainer_->Tick();
        if (scenes_) scenes_->TickScenes();
    });
    loop_->Add(engine::FramePhase::Tweens, [this](const engine::FrameTime& frame) { tweens_.Update(frame); });
    loop_->Add(engine::FramePhase::Coroutines,
               [this](const engine::FrameTime& frame) { scheduler_.RunFrame(frame); });
    loop_->Add(engine::FramePhase::LateUpdate, [this](const engine::FrameTime&) {
        if (projectContainer_ && projectContainer_->IsBuilt()) projectContainer_->LateTick();
        if (scenes_) scenes_->LateTickScenes();
    });
    loop_->Add(engine::FramePhase::Render, [this](const engine::FrameTime&) {
        if (scenes_) scenes_->FlushDestroyed();
    });
}

bool Application::Start() {
    engine::log::Info("Application: starting ({}), data folder {}", options_.Headless ? "headless" : "real time",
                      options_.DataDir.string());
    try {
        std::error_code ec;
        std::filesystem::create_directories(options_.DataDir, ec);
        if (ec) {
            engine::log::Error("Application: cannot create the data folder {}: {}", options_.DataDir.string(),
                               ec.message());
            return false;
        }
        preferences_ = std::make_unique<engine::FilePreferences>(options_.DataDir / "prefs.json");
        projectContainer_ = std::make_unique<engine::di::Container>();
        scenes_ = std::make_unique<engine::SceneManager>(*projectContainer_);
        Installers::ProjectInstaller installer(Installers::EngineServices{
            loop_.get(), &scheduler_, &tweens_, &input_, scenes_.get(), preferences_.get(), options_.DataDir});
        projectContainer_->Install(installer);
        projectContainer_->Build();
        Installers::RegisterGameScenes(*scenes_);
        // The chain starts with the tracking-permission scene.
        scenes_->LoadScene(Core::Scenes::kAppTrackingTransparencySceneName);
    } catch (const std::exception& e) {
        engine::log::Error("Application: the project container could not be built: {}", e.what());
        return false;
    }
    return true;
}

void Application::Step() { loop_->Step(); }

int Application::Run() {
    if (options_.Headless) {
        const double seconds = options_.Seconds.value_or(0.0);
        const auto frames = loop_->RunSimulated(*manualClock_, seconds, options_.FrameDelta);
        engine::log::Info("Application: headless run ended after {} frames ({:.2f} simulated seconds)", frames,
                          loop_->Time().unscaledTime);
        return loop_->ExitCode();
    }
    // Real time: keep to the target frame rate until something asks to quit.
    using clock = std::chrono::steady_clock;
    while (!loop_->IsQuitRequested()) {
        const auto begin = clock::now();
        loop_->Step();
        const int fps = loop_->TargetFrameRate() > 0 ? loop_->TargetFrameRate() : 60;
        const auto frame = std::chrono::duration<double>(1.0 / fps);
        const auto spent = clock::now() - begin;
        if (spent < frame) std::this_thread::sleep_for(frame - spent);
    }
    return loop_->ExitCode();
}

}  // namespace App
