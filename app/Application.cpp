#include "app/Application.hpp"
#include "app/headless/FieldScript.hpp"
#include "app/headless/GuidanceScript.hpp"
#include "app/headless/ShopScript.hpp"
#include "app/headless/ItemsScript.hpp"
#include "app/headless/MapScene.hpp"
#include "app/headless/DiscoveriesScript.hpp"
#include "app/headless/SpecialModesScript.hpp"
#include "app/headless/UiTap.hpp"

#include "goals/GoalsInstaller.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/EconomySignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "ui/manager/Factories.hpp"
#include "platform/backend/EmbeddedBackendClient.hpp"
#include "platform/store/StoreFront.hpp"
#include "shop/store/StoreService.hpp"
#include "backend/DeviceLoginId.hpp"
#include "backend/LoginClientApi.hpp"
#include "server/Util.hpp"
#include "platform/ads/AdsSdk.hpp"
#include "shop/ads/RewardedAdOffer.hpp"
#include "engine/view/ViewObject.hpp"
#include "telemetry/gdpr/GdprWindowView.hpp"
#include "telemetry/DevelopmentBuild.hpp"
#include "engine/core/DevConsole.hpp"
#include "server/GameServer.hpp"
#include "engine/signals/SignalBus.hpp"

#include "app/core/CoroutineHelper.hpp"
#include "app/scenes/SceneInstallers.hpp"
#include "app/scenes/SceneType.hpp"
#include "app/scenes/SceneLoader.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "field/FieldSaveService.hpp"
#include "backend/ApiRequestQueue.hpp"
#include "backend/profile/ICurrencyClientApi.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/core/Log.hpp"

#include "app/headless/StateDump.hpp"
#include "engine/assets/SharedFiles.hpp"
#include "engine/backend/HeadlessBackend.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

namespace App {

Application::Application(LaunchOptions options, std::unique_ptr<engine::IBackend> backend)
    : options_(std::move(options)), view_(std::move(backend)) {
    if (!view_) view_ = std::make_unique<engine::HeadlessBackend>();
    view_->SetCamera(&camera_);
    router_.SetScreenToWorld(camera_.ScreenToWorldFunction(*view_));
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
    // The sound device closes before the window back end shuts the media library down.
    options_.Audio.reset();
    view_->Shutdown();
    backend_.reset();
    // The routine host's work waits on the scheduler, which goes with the application.
    Helpers::CoroutineHelper::DestroyHost();
}

void Application::SyncInputTrees() {
    // Only when the set of scenes changed: an idle frame allocates nothing.
    if (!scenes_ || scenes_->Version() == routedVersion_) return;
    routedVersion_ = scenes_->Version();
    std::vector<engine::ViewTree*> trees;
    // The objects that survive scene loads, then the scenes in load order.
    trees.push_back(&scenes_->PersistentViews());
    for (auto* scene : scenes_->LoadedScenes()) trees.push_back(&scene->Views());
    if (trees == routedTrees_) return;
    for (auto* tree : routedTrees_) router_.RemoveTree(*tree);
    for (auto* tree : trees) router_.AddTree(*tree);
    routedTrees_ = std::move(trees);
}

void Application::DeliverInput() {
    // While the game saves before quitting, the script gives no more input.
    if (script_ && !quitting_) {
        Headless::ScriptRunner::Effects effects;
        effects.input = &pendingInput_;
        effects.setFocus = [this](bool focused) { loop_->SetFocus(focused); };
        effects.setPaused = [this](bool paused) { loop_->SetPaused(paused); };
        effects.quit = [this](int code) { loop_->RequestQuit(code); };
        effects.mapReachedCount = [this] { return mapReached_; };
        effects.reward = [this](const std::string& rewardId) {
            projectContainer_->Resolve<engine::SignalBus>()->Fire(Signals::RewardCollectedSignal{rewardId, std::nullopt});
        };
        effects.fault = [this](const std::string& kind, const std::string& function) {
            return InjectBackendFault(kind, function);
        };
        effects.screenshot = [this](const std::string& file) { return view_->CaptureFrame(file); };
        effects.cellToWorld = [this](int x, int y) -> std::optional<engine::Vector2> {
            auto* map = Headless::MapContainer(*scenes_);
            if (map == nullptr) return std::nullopt;
            auto grid = map->TryResolve<Game::Map::IGridCoordinatesConverter>();
            if (!grid) return std::nullopt;
            const engine::Vector3 world = grid->CellToWorldPosition({x, y, 0});
            return engine::Vector2{world.x, world.y};
        };
        effects.worldToScreen = [this](engine::Vector2 world) { return camera_.WorldToScreen(world, view_->ScreenSize()); };
        effects.window = [this](const std::string& name) { return RequestWindow(name); };
        effects.goal = [this](const std::string& verb, const std::vector<std::string>& arguments) {
            for (auto* scene : scenes_->LoadedScenes())
                if (Goals::RunScriptGoal(scene->Container(), verb, arguments)) return true;
            return false;
        };
        effects.consent = [this](const std::string& choice) { return PressConsent(choice); };
        effects.console = [this](const std::string& name) { return RunConsoleAction(name); };
        effects.ad = [this](const std::string& outcome) {
            auto sdk = projectContainer_->TryResolve<platform::ads::AdsSdk>();
            const auto decided = platform::ads::ParseAdOutcome(outcome);
            if (!sdk || !decided) return false;
            sdk->QueueOutcome(*decided);
            return true;
        };
        effects.adReward = [this](const std::string& rewardId, const std::string& placement) {
            auto* map = Headless::MapContainer(*scenes_);
            auto offer = map != nullptr ? map->TryResolve<Ads::RewardedAdOffer>() : nullptr;
            return offer != nullptr && offer->Offer(placement, rewardId);
        };
        Headless::AddFieldEffects(effects, *projectContainer_, *scenes_);
        Headless::AddShopEffects(effects, *projectContainer_, *scenes_);
        Headless::AddTutorialEffects(effects, *scenes_);
        Headless::AddItemEffects(effects, *projectContainer_, *scenes_);
        Headless::AddDiscoveriesEffects(effects);
        Headless::AddSpecialModesEffects(effects, *scenes_);
        Headless::AddGuidanceEffects(effects, *scenes_, router_);
        effects.uiTapPoint = [this](const std::string& name) {
            SyncInputTrees();
            Headless::TapScene scene;
            scene.router = &router_;
            scene.trees = routedTrees_;
            scene.worldToScreen = [this](engine::Vector2 world) { return camera_.WorldToScreen(world, view_->ScreenSize()); };
            scene.screenSize = view_->ScreenSize();
            return Headless::FindUiTapPoint(scene, name);
        };
        effects.fail = [this](int code, const std::string& message) {
            engine::log::Error("Application: {}", message);
            loop_->RequestQuit(code);
        };
        script_->Frame(loop_->Time().unscaledTime, effects);
    }
    if (pendingInput_.Empty()) return;
    router_.ProcessFrame(pendingInput_, input_);
    pendingInput_.Clear();
}

void Application::WireLoop() {
    loop_->Add(engine::FramePhase::Input, [this](const engine::FrameTime&) {
        engine::ApplyPoll(view_->PollInput(pendingInput_), *loop_);
        SyncInputTrees();
        DeliverInput();
    });
    loop_->Add(engine::FramePhase::Update, [this](const engine::FrameTime&) {
        // Asset loads, scene loads and unloads complete at the start of the frame, never inside
        // a caller.
        if (assets_) assets_->Update();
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
        SyncInputTrees();  // the scenes drawn are the ones loaded now
        view_->Render(routedTrees_);
        if (scenes_) scenes_->FlushDestroyed();
    });
}

namespace {

// The stand-in store's signing key, shared with the embedded backend: kept in the data folder
// (readable by this user only), so that a sale left unfinished by one run is redeemed by the next.
std::string TestStoreKey(const std::filesystem::path& dataDir) {
    const auto file = dataDir / "test-store.key";
    if (auto text = engine::files::ReadRegularFile(file); text && text->size() == 64 &&
                                                           text->find_first_not_of("0123456789abcdef") == std::string::npos)
        return *text;
    std::string key = server::RandomHex(32);
    const std::string error = engine::files::WriteFileDurably(file, key);
    std::error_code ec;
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    if (!error.empty()) engine::log::Warning("Application: the test store's key is not kept: {}", error);
    return key;
}

}  // namespace

bool Application::Start() {
    engine::log::Info("Application: starting ({}), data folder {}, assets {}",
                      options_.Headless ? "headless" : "real time", options_.DataDir.string(),
                      options_.AssetsDir.string());
    try {
        std::error_code ec;
        std::filesystem::create_directories(options_.DataDir, ec);
        if (ec) {
            engine::log::Error("Application: cannot create the data folder {}: {}", options_.DataDir.string(),
                               ec.message());
            return false;
        }
        if (!options_.ScriptFile.empty()) {
            std::ifstream in(options_.ScriptFile, std::ios::binary);
            if (!in) {
                engine::log::Error("Application: cannot read the script {}", options_.ScriptFile.string());
                return false;
            }
            std::stringstream text;
            text << in.rdbuf();
            auto parsed = Headless::ParseScript(text.str());
            if (!parsed.Ok()) {
                engine::log::Error("Application: script {}: {}", options_.ScriptFile.string(), parsed.error);
                return false;
            }
            script_ = std::make_unique<Headless::ScriptRunner>(std::move(parsed.commands));
        }
        // The login id is the account: a file without it never replaces a backup copy that has it.
        preferences_ = std::make_unique<engine::FilePreferences>(options_.DataDir / "prefs.json",
                                                                 ClientApi::kUserIdPreference);
        assets_ = std::make_unique<engine::AssetLoader>(options_.AssetsDir);
        assets_->RegisterProvider<const engine::ViewTemplate>(
            [this](const std::string& address) { return templates_.Find(address); });
        platform::backend::BackendClientOptions backendOptions;
        backendOptions.url = options_.BackendUrl;
        backendOptions.dataDir = (options_.DataDir / "backend").string();
        backendOptions.designDir = options_.AssetsDir.string();
        backendOptions.regionCountry = options_.RegionCountry;
        backendOptions.clockOffsetSeconds = options_.ServerTimeOffset;
        std::string receiptKey;
        if (options_.TestStore) {
            const char* key = std::getenv("MERGE_RECEIPT_KEY");
            receiptKey = key != nullptr && *key != '\0' ? std::string(key) : TestStoreKey(options_.DataDir);
            backendOptions.receiptKey = receiptKey;
        }
        backend_ = platform::backend::MakeBackendClient(*loop_, backendOptions);
        if (!backend_) {
            engine::log::Error("Application: the game backend could not be opened");
            return false;
        }
        projectContainer_ = std::make_unique<engine::di::Container>();
        scenes_ = std::make_unique<engine::SceneManager>(*projectContainer_);
        Installers::EngineServices services{loop_.get(), &scheduler_, &tweens_, &input_, scenes_.get(),
                                            preferences_.get(), assets_.get(), &templates_, backend_.get(),
                                            &camera_, &router_, view_.get(), options_.DataDir, options_.Audio,
                                            options_.Device.value_or(engine::device::MakeHeadlessDeviceServices())};
        services.DesktopNotifications = !options_.Headless;
        services.DevelopmentBuild = Telemetry::kDevelopmentBuild;
        Installers::ProjectInstaller installer(services);
        projectContainer_->Install(installer);
        if constexpr (Telemetry::kDevelopmentBuild) {
            if (!options_.DevConsole) options_.DevConsole = std::make_shared<engine::DevConsole>();
        }
        if (options_.DevConsole) projectContainer_->Bind<engine::DevConsole>().FromInstance(options_.DevConsole);
        if (options_.TestStore) {
            auto* project = projectContainer_.get();
            storeFront_ = std::make_shared<platform::store::LocalStoreFront>(
                receiptKey,
                [project] {
                    auto login = project->TryResolve<ClientApi::LoginClientApi>();
                    return login ? login->BackendPlayerId() : std::string();
                },
                *loop_, options_.DataDir / "store-front.json");
            projectContainer_->Bind<platform::store::IStoreFront>().FromInstance(storeFront_);
            engine::log::Info("Application: the local store front sells real-money products in this run");
        }
        projectContainer_->Build();
        Installers::RegisterGameScenes(*scenes_);
        mapConnection_ = projectContainer_->Resolve<engine::SignalBus>()->Connect<Signals::LocalData::GameLoadingCompletedSignal>(
            [this] {
                // The store front's unfinished sales wait for the first map of the run.
                if (++mapReached_ == 1 && storeFront_) {
                    if (auto store = projectContainer_->TryResolve<Services::Store::StoreService>()) store->OfferUnfinishedSales();
                }
            });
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
        std::uint64_t frames = 0;
        if (options_.UntilMap) {
            const std::uint64_t before = loop_->Time().frameCount;
            const bool reached = RunUntilMap();
            frames += loop_->Time().frameCount - before;
            if (!reached) return Finish(3);
            // The CPU since the process was created: loading, linking, the start's work, no exit.
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            engine::log::Info("Application: the map is active after {:.2f} simulated seconds ({:.1f} ms of CPU since launch)",
                              loop_->Time().unscaledTime,
                              static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) * 1e-6);
        }
        if (options_.UntilMap && !options_.Seconds && !script_) {
            // The map was the goal.
        } else if (options_.Seconds) {
            frames = loop_->RunSimulated(*manualClock_, *options_.Seconds, options_.FrameDelta);
        } else {
            // Until the script has run out (one more frame lets its last input take effect).
            while (!loop_->IsQuitRequested() && script_ && !script_->Finished()) {
                if (frames > 0) AdvanceSimulatedClock();
                loop_->Step();
                ++frames;
            }
            if (!loop_->IsQuitRequested()) {
                manualClock_->Advance(options_.FrameDelta);
                loop_->Step();
                ++frames;
            }
        }
        engine::log::Info("Application: headless run ended after {} frames ({:.2f} simulated seconds)", frames,
                          loop_->Time().unscaledTime);
        if (!options_.Screenshot.empty() && !view_->CaptureFrame(options_.Screenshot)) return Finish(1);
        return Finish(loop_->ExitCode());
    }
    // Real time: keep to the target frame rate until something asks to quit.
    using clock = std::chrono::steady_clock;
    while (!loop_->IsQuitRequested()) {
        const auto begin = clock::now();
        loop_->Step();
        // Without focus the game only keeps its timers going: a few frames a second.
        const int target = loop_->TargetFrameRate() > 0 ? loop_->TargetFrameRate() : 60;
        const int fps = loop_->HasFocus() ? target : std::min(target, kUnfocusedFrameRate);
        const auto frame = std::chrono::duration<double>(1.0 / fps);
        const auto spent = clock::now() - begin;
        if (spent < frame) std::this_thread::sleep_for(frame - spent);
    }
    return Finish(loop_->ExitCode());
}

bool Application::RequestWindow(const std::string& presenterName) {
    const auto type = Core::Ui::Factories::FindPresenterType(presenterName);
    if (!type) return false;
    Signals::UI::ShowWindowSignal signal;
    signal.WindowType = *type;
    signal.LayerType = Core::Ui::Manager::LayerType::Window;
    signal.WindowModel = Core::Ui::Factories::MakeSampleModel(*type, *projectContainer_);
    projectContainer_->Resolve<engine::SignalBus>()->Fire(signal);
    return true;
}

bool Application::RunConsoleAction(const std::string& name) {
    return options_.DevConsole != nullptr && options_.DevConsole->Run(name);
}

bool Application::PressConsent(const std::string& choice) {
    for (auto* scene : scenes_->LoadedScenes()) {
        for (std::size_t i = 0; i < scene->Views().RootCount(); ++i) {
            auto& root = scene->Views().GetRoot(i);
            if (root.IsDestroyed()) continue;
            if (auto* window = root.GetComponent<Handlers::Gdpr::GdprWindowView>()) {
                return choice == "agree" ? window->PressAgree() : window->PressOnlyNecessary();
            }
        }
    }
    return false;
}

bool Application::InjectBackendFault(const std::string& kind, const std::string& function) {
    auto* embedded = dynamic_cast<platform::backend::EmbeddedBackendClient*>(backend_.get());
    if (!embedded) return false;
    if (kind == "clock") {
        const double seconds = std::strtod(function.c_str(), nullptr);
        embedded->Server().MoveClockAhead(std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000.0)));
        engine::log::Info("Application: the backend's clock jumps {} s ahead", seconds);
        return true;
    }
    // "lost-reply": the call is carried out and its reply lost on the way back (a time-out).
    const bool runCall = kind == "lost-reply";
    const server::FaultKind fault = kind == "timeout" || runCall ? server::FaultKind::Timeout
                                    : kind == "throttle"        ? server::FaultKind::Throttle
                                    : kind == "expired-session" ? server::FaultKind::ExpiredSession
                                    : kind == "expired-version" ? server::FaultKind::ExpiredAppVersion
                                                                : server::FaultKind::Fatal;
    if (function.empty()) {
        embedded->Faults().Push(fault, 1, runCall);
    } else {
        embedded->Faults().PushFor(function, fault, 1, runCall);
    }
    engine::log::Info("Application: the backend answers the next {} with a {} fault",
                      function.empty() ? std::string("call") : function, kind);
    return true;
}

void Application::AdvanceSimulatedClock() {
    // A backend in another process answers in real time: while one of its requests is on the way,
    // the simulated clock stands still (frames still run, so the answer is taken as it arrives).
    // Otherwise the simulated minute would pass within one round trip. The embedded backend
    // answers within frames and needs no wait. A backend that never answers is waited for only so
    // long: its transport times out by itself, and past the limit the clock moves on regardless.
    if (backend_ && !dynamic_cast<platform::backend::EmbeddedBackendClient*>(backend_.get()) &&
        backend_->PendingCount() > 0) {
        using clock = std::chrono::steady_clock;
        if (!backendWaitStarted_) backendWaitStarted_ = clock::now();
        if (clock::now() - *backendWaitStarted_ < std::chrono::duration<double>(kBackendWaitSeconds)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
    } else {
        backendWaitStarted_.reset();
    }
    manualClock_->Advance(options_.FrameDelta);
}

bool Application::RunUntilMap() {
    const double deadline = loop_->Time().unscaledTime + kMapTimeoutSeconds;
    while (mapReached_ == 0 && !loop_->IsQuitRequested()) {
        if (loop_->Time().unscaledTime >= deadline) {
            engine::log::Error("Application: the map was not reached within {:.0f} simulated seconds", kMapTimeoutSeconds);
            return false;
        }
        if (loop_->Time().frameCount > 0) AdvanceSimulatedClock();
        loop_->Step();
    }
    if (mapReached_ == 0) {
        engine::log::Error("Application: the run was asked to end before the map was reached");
        return false;
    }
    return true;
}

bool Application::SavesPending() const {
    if (backend_ && backend_->PendingCount() > 0) return true;
    if (auto queue = projectContainer_->TryResolve<ClientApi::ApiRequestQueue>(); queue && !queue->IsIdle()) return true;
    if (scenes_) {
        for (auto* scene : scenes_->LoadedScenes()) {
            auto save = scene->Container().TryResolve<Game::Map::FieldSaveService>();
            if (save && save->IsSaveInProgress()) return true;
        }
    }
    return false;
}

void Application::SaveBeforeQuit() {
    if (quitting_ || !projectContainer_ || !projectContainer_->IsBuilt()) return;
    quitting_ = true;
    engine::log::Info("Application: saving before quitting");
    using clock = std::chrono::steady_clock;
    const auto realDeadline = clock::now() + std::chrono::duration_cast<clock::duration>(
                                                 std::chrono::duration<double>(kQuitSaveSeconds));
    const double simulatedDeadline = loop_->Time().unscaledTime + kQuitSaveSeconds;
    // A quit while the profile is fetched again (the fill holds the differences back until its
    // answer) or while a loading run counts the game as not loaded: the wallet's and the energy's
    // last differences go out all the same, behind the requests waiting.
    if (auto profile = projectContainer_->TryResolve<Models::UserProfileModel>()) {
        if (auto currency = projectContainer_->TryResolve<ClientApi::ICurrencyClientApi>()) {
            profile->WalletModel.ReleaseRefreshHold();
            profile->WalletModel.FlushBalanceUpdate(*currency);
            profile->EnergyModel.SetFlushesHeld(false);
            profile->EnergyModel.FlushBalanceUpdate();
        }
    }
    // A desktop player closes the window without losing focus first: the loss is made here.
    if (loop_->HasFocus()) loop_->SetFocus(false);
    int quietFrames = 0;
    while (quietFrames < 3) {
        if (clock::now() >= realDeadline || loop_->Time().unscaledTime >= simulatedDeadline) {
            engine::log::Warning("Application: quitting with saves still unanswered after {:.0f} s", kQuitSaveSeconds);
            return;
        }
        if (options_.Headless) {
            AdvanceSimulatedClock();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        loop_->Step();
        quietFrames = SavesPending() ? 0 : quietFrames + 1;
    }
    engine::log::Info("Application: everything is saved");
}

int Application::Finish(int exitCode) {
    if (loop_->IsQuitRequested()) {
        SaveBeforeQuit();
        engine::log::Info("Application: quit as asked (exit code {})", exitCode);
    }
    if (!options_.DumpStateFile.empty() && !Headless::WriteStateDump(*this, options_.DumpStateFile)) {
        return exitCode == 0 ? 1 : exitCode;
    }
    return exitCode;
}

}  // namespace App
