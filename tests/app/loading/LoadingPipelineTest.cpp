// The start-up pipeline of the real application over the embedded backend, with injected faults.

#include "app/Application.hpp"
#include "app/headless/PlayerDump.hpp"
#include "app/loading/LoadingController.hpp"
#include "app/loading/ProfileSteps.hpp"
#include "app/scenes/SceneLoader.hpp"
#include "app/signals/AppSignals.hpp"
#include "app/signals/EconomySignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "backend/ApiRequestQueue.hpp"
#include "backend/SystemWindowTypes.hpp"
#include "backend/profile/ProfileClientApis.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/economy/UserProgressService.hpp"
#include "data/economy/WalletService.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/core/Log.hpp"
#include "platform/backend/EmbeddedBackendClient.hpp"
#include "server/GameServer.hpp"
#include "shop/store/StoreModels.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An Application built by MakeApp keeps its data under the fixture's temp folder, so making a
// second one in the same test acts as closing the game and starting it again on the same device. A
// new test gets a new folder and so a new player.
class LoadingPipeline : public ::testing::Test {
protected:
    // Start only sets the application up. The pipeline advances when frames are stepped, so a test
    // can still push faults or connect to signals between MakeApp and its first RunToMap.
    std::unique_ptr<App::Application> MakeApp() {
        App::LaunchOptions options;
        options.Headless = true;
        options.DataDir = temp.Path();
        options.AssetsDir = AssetsWithoutTutorials();
        auto app = std::make_unique<App::Application>(options);
        EXPECT_TRUE(app->Start());
        return app;
    }

    // The shipped assets with the hard tutorials marked done: the same new player each run (the
    // start-up tutorial spawns its own items).
    std::filesystem::path AssetsWithoutTutorials() {
        // The copy is made once per test. A second MakeApp finds the folder and reuses it, so both
        // runs of the player see the same server settings, and anything a test has changed in the
        // assets stays.
        const auto assets = temp.Path() / "assets";
        if (std::filesystem::exists(assets)) return assets;
        std::filesystem::copy(testsupport::SourceDir() / "assets", assets, std::filesystem::copy_options::recursive);
        auto server = nlohmann::json::parse(testsupport::ReadFile(assets / "Server/server.json"));
        server["skipHardTutorials"] = true;
        testsupport::WriteFile(assets / "Server/server.json", server.dump());
        return assets;
    }

    static server::GameServer& Server(App::Application& app) {
        // The container hands out only the interface, so the cast recovers the embedded client
        // that holds the server. The check is an EXPECT because the fatal ASSERT macros work only
        // in functions returning void, and this one returns a reference.
        auto* embedded = dynamic_cast<platform::backend::EmbeddedBackendClient*>(
            app.ProjectContainer().Resolve<platform::backend::IBackendClient>().get());
        EXPECT_NE(embedded, nullptr);
        return embedded->Server();
    }

    // Steps frames until `done` or the simulated limit; true when `done` held.
    static bool StepUntil(App::Application& app, const std::function<bool()>& done, double seconds = 60.0) {
        // The limit is counted in the loop's simulated time from this call, not in real time: 60
        // seconds at 1/60 a frame is about 3600 steps, however quickly they run.
        const double end = app.Loop().Time().unscaledTime + seconds;
        // The condition is tested before the limit and before the first step. One that already
        // holds costs no frame, and one that comes true on the last allowed frame still counts as
        // reached.
        while (!done()) {
            if (app.Loop().Time().unscaledTime >= end) return false;
            // The clock must move before the frame is stepped. With no advance, the loop's time
            // would stand still and the limit above could never end the wait.
            app.SimulatedClock()->Advance(1.0 / 60.0);
            app.Step();
        }
        return true;
    }

    // The count runs from the start of the application and is not reset by a restart. After one
    // arrival a wait for the next must pass 2, as a wait for 1 would return at once.
    static bool RunToMap(App::Application& app, int passes = 1) {
        return StepUntil(app, [&] { return app.MapReachedCount() >= passes; });
    }

    // The order is that of LoadedScenes, and the tests compare it exactly: "Ui" comes before
    // "Map".
    static std::vector<std::string> Loaded(App::Application& app) {
        std::vector<std::string> names;
        for (auto* scene : app.Scenes().LoadedScenes()) names.push_back(scene->Name());
        return names;
    }

    // The player's models without the values that follow the wall clock.
    static nlohmann::ordered_json Models(App::Application& app) {
        auto dump = App::Headless::DumpPlayer(app.ProjectContainer());
        dump["energy"].erase("nextRestoreTime");
        return dump;
    }

    // Applications are locals of the test bodies, so they are destroyed before this member and
    // never outlive their data folder.
    testsupport::TempDir temp;
};

// The inner block ends the first application before the second one opens the same folder, so the
// second can know the player only from what was stored. The first dump is declared outside the
// block to survive it.
TEST_F(LoadingPipeline, ANewPlayerReachesTheMapAndComesBackAsTheSamePlayerWithTheSameModels) {
    nlohmann::ordered_json first;
    {
        // Capturing begins before the application is made, so lines logged during Start are
        // counted too.
        engine::log::LogCapture capture;
        auto app = MakeApp();
        auto bus = app->ProjectContainer().Resolve<engine::SignalBus>();
        int created = 0;
        // The handler is connected before any frame is stepped. The user is created while the
        // pipeline runs, so a later connection would miss the signal and leave the count at 0.
        auto connection = bus->Connect<Signals::CreateUserSignal>([&] { ++created; });
        ASSERT_TRUE(RunToMap(*app));
        EXPECT_EQ(created, 1);
        EXPECT_EQ(capture.Count(engine::log::Level::Info, "Create new user."), 1);
        EXPECT_EQ(Loaded(*app), (std::vector<std::string>{"Ui", "Map"}));
        EXPECT_EQ(app->Scenes().ActiveScene()->Name(), "Map");
        first = Models(*app);
        EXPECT_EQ(first["level"]["level"], 1);
        EXPECT_EQ(first["locations"], nlohmann::ordered_json::array({"1"}));
        EXPECT_FALSE(first["field"]["cells"].empty());
        // Both dumps list the same number of entries: each occupied cell of the field has its own
        // item record, with none missing and none left over.
        EXPECT_EQ(first["field"]["items"].size(), first["field"]["cells"].size());
    }
    // This is a fresh capture, so the zero counts below speak for the second run alone and not for
    // the creation logged in the first.
    engine::log::LogCapture capture;
    auto app = MakeApp();
    ASSERT_TRUE(RunToMap(*app));
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "Create new user."), 0);
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "this device has a new login id"), 0);
    EXPECT_EQ(Models(*app), first);
}

// Both faults pass by themselves, so the pipeline has to get through on its own retries, with no
// restart and no input from the player.
TEST_F(LoadingPipeline, ALoginTimeoutAndAThrottledProfileCallAreRetriedUntilTheMap) {
    engine::log::LogCapture capture;
    auto app = MakeApp();
    auto& server = Server(*app);
    // Login faults have a queue of their own, apart from the one for function calls. The Pending
    // check further down covers only the second queue; the single login warning shows that this
    // one was met.
    server.LoginFaults().Push(server::FaultKind::Timeout);
    server.Faults().PushFor("getUserProfile", server::FaultKind::Throttle, 2);
    ASSERT_TRUE(RunToMap(*app));
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "Could not login."), 1);
    // An empty queue proves that the throttled answers were really given. Without this check the
    // test would also pass if the profile call had never been made.
    EXPECT_EQ(server.Faults().Pending(), 0u);
    EXPECT_EQ(Loaded(*app), (std::vector<std::string>{"Ui", "Map"}));
}

TEST_F(LoadingPipeline, AFatalProfileFailureIsRetriedWithAFreshSessionAndARestartRunsThePipelineAgain) {
    engine::log::LogCapture capture;
    auto app = MakeApp();
    auto& server = Server(*app);
    server.Faults().PushFor("getUserProfile", server::FaultKind::Fatal);
    auto bus = app->ProjectContainer().Resolve<engine::SignalBus>();
    int networkErrors = 0;
    auto windows = bus->Connect<Signals::UI::ShowWindowSignal>([&](const Signals::UI::ShowWindowSignal& s) {
        if (s.WindowType == ClientApi::SystemWindows::NetworkErrorWindow()) ++networkErrors;
    });
    ASSERT_TRUE(RunToMap(*app));
    EXPECT_EQ(networkErrors, 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Could not get user profile: "), 1);
    // At least two session starts are expected, one for the first attempt and one for the fresh
    // session after the fatal answer. An exact count would tie the test to how often the pipeline
    // opens sessions otherwise.
    EXPECT_GE(capture.Count(engine::log::Level::Info, "ExecuteCloudScript: startPlayerSession"), 2);

    // The restart (the network-error window's button): the loading scene alone, the project kept.
    auto profile = app->ProjectContainer().Resolve<Models::UserProfileModel>();
    // The profile pointer fetched just above is compared after the restart: the same object must
    // still be bound, which shows that the project's container was kept and not built again.
    auto loader = app->ProjectContainer().Resolve<Core::Scenes::SceneLoader>();
    int started = 0;
    // Connected after the first arrival, so the count covers the restart only and must end at
    // exactly 1.
    auto starts = bus->Connect<Signals::LocalData::GameLoadingStartedSignal>([&] { ++started; });
    loader->LoadSceneDetached(Core::Scenes::SceneType::Loading, engine::LoadSceneMode::Single, false);
    // Seeing the loading scene alone first proves that Ui and Map were unloaded. Waiting only for
    // the second arrival would not show that.
    ASSERT_TRUE(StepUntil(*app, [&] { return Loaded(*app) == std::vector<std::string>{"Loading"}; }));
    ASSERT_TRUE(RunToMap(*app, 2));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(app->ProjectContainer().Resolve<Models::UserProfileModel>(), profile);
    EXPECT_EQ(Loaded(*app), (std::vector<std::string>{"Ui", "Map"}));
    EXPECT_EQ(profile->LocationsDataModel.GetPurchasedLocations(), std::vector<std::string>{"1"});
}

TEST_F(LoadingPipeline, TheInGameRefreshTakesTheServersStateAndKeepsUnsentChanges) {
    auto app = MakeApp();
    ASSERT_TRUE(RunToMap(*app));
    auto& c = app->ProjectContainer();
    auto profile = c.Resolve<Models::UserProfileModel>();
    auto queue = c.Resolve<ClientApi::ApiRequestQueue>();
    // The balance before any change is the base for all later sums: the other device adds 7, this
    // one adds 3, and the refresh must end at the base plus 10.
    const int soft = profile->WalletModel.GetBalance(Models::CurrencyType::Soft);

    // Meanwhile on another device: coins earned and a location bought.
    bool sent = false;
    platform::backend::ExecuteFunctionRequest add;
    add.FunctionName = "addCurrency";
    add.FunctionParameter = {{"currencyId", "SC"}, {"amount", 7}};
    // The request goes straight to the queue and past the wallet service, so the server's balance
    // grows while the local model keeps the old one. That difference is what a second device would
    // cause.
    queue->ExecuteCloudScript(add, [&](const platform::backend::ExecuteFunctionResult&) { sent = true; }, {});
    platform::backend::UpdateUserDataRequest locations;
    locations.Data["locations"] = R"({"unlockedLocations":["1","2"]})";
    bool written = false;
    queue->UpdateUserData(locations, [&] { written = true; }, {});
    // Both answers must be in before the local gain and the refresh. Otherwise the refresh could
    // read a server state without the 7 coins or the second location.
    ASSERT_TRUE(StepUntil(*app, [&] { return sent && written; }));
    // And here, a gain not yet sent when the refresh begins.
    c.Resolve<Services::Wallet::IWalletService>()->AddCurrency(Models::CurrencyType::Soft, 3);

    {
        using namespace Core::Loading;
        // The initializer is positional, so its order has to follow the fields of Services. The
        // objects are passed dereferenced; their lifetime rests on the container and the handles
        // held above, not on the step.
        ProfileRequestStep::Services services{*queue,
                                              *c.Resolve<ClientApi::UserProfileClientApi>(),
                                              *profile,
                                              *c.Resolve<ConfigsData::ConfigurationProvider>(),
                                              *c.Resolve<TitleData::TitleDataProvider>(),
                                              *c.Resolve<Core::Services::ITimeProvider>(),
                                              *c.Resolve<engine::SignalBus>()};
        auto refresh = std::make_shared<RefreshUserProfileStep>(services, *c.Resolve<ClientApi::ICurrencyClientApi>(), 0.95f);
        // The controller is run by itself with two steps, so the refresh is tested without the
        // scene loading that surrounds it at start-up.
        LoadingController controller({std::make_shared<EmptyStep>(0.80f), refresh}, nullptr, nullptr);
        std::vector<float> progress;
        bool done = false;
        // Both events are subscribed to before Run, so a step that completes at once is still
        // recorded.
        controller.ProgressChangeEvent().Subscribe([&](float p) { progress.push_back(p); });
        controller.CompleteEvent().Subscribe([&] { done = true; });
        controller.Run();
        ASSERT_TRUE(StepUntil(*app, [&] { return done; }));

        // Exact comparison of floats holds here because the controller passes on the very values
        // given to the two steps, in step order, with no arithmetic on them.
        EXPECT_EQ(progress, (std::vector<float>{0.80f, 0.95f}));
        // The server's answer brings the 7 and knows nothing of the 3. Taking its balance alone
        // would lose the local gain, and keeping the local one would lose the 7.
        EXPECT_EQ(profile->WalletModel.GetBalance(Models::CurrencyType::Soft), soft + 7 + 3);
        EXPECT_EQ(profile->LocationsDataModel.GetPurchasedLocations(), (std::vector<std::string>{"1", "2"}));
        EXPECT_FALSE(profile->FieldModel.ActiveCells().empty());  // the field is not touched
    }
    // The local gain reached the server too: a reload agrees.
    StepUntil(*app, [] { return false; }, 2.0);
    // The two simulated seconds before this use a condition that is never true, which simply lets
    // time pass. An idle queue then shows that the unsent gain has gone out and nothing is
    // waiting.
    EXPECT_FALSE(queue->HasCurrentRequest());
    // The handles are released before the application, and the application before the reload opens
    // the same folder. The container reference taken at the top is dead from here on.
    queue.reset();
    profile.reset();
    app.reset();
    auto reload = MakeApp();
    ASSERT_TRUE(RunToMap(*reload));
    EXPECT_EQ(reload->ProjectContainer().Resolve<Models::UserProfileModel>()->WalletModel.GetBalance(
                  Models::CurrencyType::Soft),
              soft + 10);
}

}  // namespace

namespace {

// The gains fall before, during and after the refresh's request, which tries both mistakes:
// dropping a coin the answer does not know of, and adding one again that the server has already
// counted.
TEST_F(LoadingPipeline, GainsMadeWhileTheGamesOwnRefreshRunsAreNeitherLostNorCountedTwice) {
    int soft = 0;
    {
        auto app = MakeApp();
        ASSERT_TRUE(RunToMap(*app));
        auto& c = app->ProjectContainer();
        auto profile = c.Resolve<Models::UserProfileModel>();
        auto wallet = c.Resolve<Services::Wallet::IWalletService>();
        soft = profile->WalletModel.GetBalance(Models::CurrencyType::Soft);
        // A gain not yet sent, then the refresh the game runs when the player comes back, with a
        // coin earned on every frame while its profile request is out and its fill is applied.
        wallet->AddCurrency(Models::CurrencyType::Soft, 5);
        c.Resolve<engine::SignalBus>()->Fire(Signals::SimulateFocusRegainSignal{});
        constexpr int kFrames = 40;
        int frame = 0;
        // The condition doubles as a hook that runs before each step. Calls 1 to 40 add a coin and
        // return false; call 41 adds none and returns true. That makes 40 coins over 40 frames.
        StepUntil(*app, [&] {
            if (frame < kFrames) wallet->AddCurrency(Models::CurrencyType::Soft, 1);
            return ++frame > kFrames;
        });
        // Three more seconds let the remaining differences reach the server before the application
        // is destroyed at the end of the block.
        StepUntil(*app, [] { return false; }, 3.0);
        EXPECT_EQ(profile->WalletModel.GetBalance(Models::CurrencyType::Soft), soft + 5 + kFrames);
        // The expected total is carried out of the block because the model goes with the
        // application. The reload must show the same sum: the start balance plus 45.
        soft += 5 + kFrames;
    }
    auto reload = MakeApp();
    ASSERT_TRUE(RunToMap(*reload));
    EXPECT_EQ(reload->ProjectContainer().Resolve<Models::UserProfileModel>()->WalletModel.GetBalance(
                  Models::CurrencyType::Soft),
              soft);
}

TEST_F(LoadingPipeline, ARewardAndExperienceOfANewPlayerAgreeWithTheServerAfterAReload) {
    nlohmann::ordered_json before;
    {
        auto app = MakeApp();
        ASSERT_TRUE(RunToMap(*app));
        auto& c = app->ProjectContainer();
        auto bus = c.Resolve<engine::SignalBus>();
        bus->Fire(Signals::RewardCollectedSignal{"DailyTrack_2", std::nullopt});  // 20 coins, 10 energy
        auto* map = app->Scenes().GetScene("Map");
        ASSERT_NE(map, nullptr);
        // The progression service is resolved from the map scene's container and not from the
        // project's, so the map must be loaded first.
        map->Container().Resolve<Services::Progression::IUserProgressionService>()->IncreaseExperience(25);
        // The differences leave every 0.5 s; the level comes back from the server.
        StepUntil(*app, [] { return false; }, 3.0);
        before = Models(*app);
        EXPECT_EQ(before["level"]["level"], 2);
        // Experience is a running total. The level rises to 2 while the 25 points stay, instead of
        // starting again from zero.
        EXPECT_EQ(before["level"]["experience"], 25);
    }
    auto app = MakeApp();
    ASSERT_TRUE(RunToMap(*app));
    const auto after = Models(*app);
    // Only the parts touched here are compared: the reward changes wallet and energy, and the
    // experience changes the level.
    EXPECT_EQ(after["wallet"], before["wallet"]);
    EXPECT_EQ(after["energy"], before["energy"]);
    EXPECT_EQ(after["level"], before["level"]);
}

}  // namespace

namespace {

TEST_F(LoadingPipeline, AFatalFailureOfTheStoreStepIsAskedAgainASecondLaterAndTheMapIsReached) {
    engine::log::LogCapture capture;
    auto app = MakeApp();
    auto& server = Server(*app);
    server.Faults().PushFor("getStoreModel", server::FaultKind::Fatal);
    auto bus = app->ProjectContainer().Resolve<engine::SignalBus>();
    std::vector<float> requestedAt;
    // The handler notes the simulated time of each request for the network-error window. The first
    // entry marks the moment of the failure from which the one-second wait is measured.
    auto windows = bus->Connect<Signals::UI::ShowWindowSignal>([&](const Signals::UI::ShowWindowSignal& s) {
        if (s.WindowType == ClientApi::SystemWindows::NetworkErrorWindow()) {
            requestedAt.push_back(static_cast<float>(app->Loop().Time().unscaledTime));
        }
    });
    ASSERT_TRUE(RunToMap(*app));
    // The second ask waited its second: the map comes at least that much after the failure.
    ASSERT_EQ(requestedAt.size(), 1u);
    EXPECT_GE(app->Loop().Time().unscaledTime, requestedAt[0] + 1.0);
    // The queue asked for the network-error window; during loading no interface scene shows it, and
    // the step's own retry carries the run on to the map.
    EXPECT_EQ(requestedAt.size(), 1u);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Could not get store model: "), 1);
    // Two calls are the failed one and its single repeat. A third would mean that the step kept
    // asking after a good answer.
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "ExecuteCloudScript: getStoreModel"), 2);
    EXPECT_EQ(server.Faults().Pending(), 0u);
    auto store = app->ProjectContainer().Resolve<Models::Stores::IStoreModel>();
    // Packs in the store show that the repeated answer was really applied, and that the pipeline
    // did not just step over the failure.
    EXPECT_FALSE(store->EnergyStoreModel().Packs().empty());
}

}  // namespace

#include "app/loading/StartupSteps.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/ui/Button.hpp"
#include "engine/view/ViewObject.hpp"
#include "ui/windows/system/SystemWindowViews.hpp"

namespace {

// The loading screen's own network-error copy, when the loading scene is loaded.
engine::ViewObject* LoadingErrorScreen(App::Application& app) {
    auto* loading = app.Scenes().GetScene("Loading");
    if (loading == nullptr) return nullptr;
    // The window may sit under any root of the scene, so each is searched and the first match
    // wins. The pointer belongs to the scene and is of no use once the loading scene is unloaded.
    for (std::size_t i = 0; i < loading->Views().RootCount(); ++i) {
        if (auto* found = loading->Views().GetRoot(i).Find("NetworkErrorWindow")) return found;
    }
    return nullptr;
}

// A loading that fails for good stops with the error shown and its restart button; taking it
// loads again and reaches the map. Before, a fatal title-data answer left a dead bar.
TEST_F(LoadingPipeline, AFailureThatStopsTheLoadingShowsTheScreensRestartWhichLeadsToTheMap) {
    struct Case {
        const char* what;
        const char* function;  // a fatal answer to this call; null: a broken design file instead
    };
    const Case cases[] = {{"title data", "getTitleDataModel"}, {"design data", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own folder instead of the fixture's, so both start as new players and
        // the file broken in one cannot reach the other.
        testsupport::TempDir assets;
        App::LaunchOptions options;
        options.Headless = true;
        options.DataDir = assets.Path() / "data";
        options.AssetsDir = testsupport::SourceDir() / "assets";
        // Only the design-data case writes into the assets, so only it works on a copy. The other
        // reads the source tree directly and leaves it unchanged.
        if (c.function == nullptr) {
            std::filesystem::copy(options.AssetsDir, assets.Path() / "assets", std::filesystem::copy_options::recursive);
            options.AssetsDir = assets.Path() / "assets";
        }
        auto app = std::make_unique<App::Application>(options);
        ASSERT_TRUE(app->Start());
        // Broken after the backend has read its copy: only the game's own load meets it.
        if (c.function == nullptr) {
            testsupport::WriteFile(options.AssetsDir / "Configs" / "Buildings.json", "{\"Buildings\": [");
        }
        // One fault is pushed, so the first title-data call fails and the call made after the
        // restart gets a normal answer.
        if (c.function != nullptr) Server(*app).Faults().PushFor(c.function, server::FaultKind::Fatal);

        // This wait runs through its full 60 simulated seconds. That is long enough to show that
        // such a failure is not retried without the player.
        EXPECT_FALSE(RunToMap(*app, 1)) << "the loading must stop";
        EXPECT_EQ(Loaded(*app), std::vector<std::string>{"Loading"});
        engine::ViewObject* screen = LoadingErrorScreen(*app);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->ActiveSelf()) << "no way on: a dead bar";
        auto* view = screen->GetComponent<UI::Windows::NetworkErrorWindowView>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->CloseButtonLive());

        if (c.function == nullptr) {  // the player cannot mend the file; a mended one loads
            // The good file has to be back before the click, because the restart loads the design
            // data again and would stop at the same place.
            std::filesystem::copy_file(testsupport::SourceDir() / "assets" / "Configs" / "Buildings.json",
                                       options.AssetsDir / "Configs" / "Buildings.json",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        view->CloseButton()->Click();
        // One arrival is still the right count, since the first attempt never reached the map.
        ASSERT_TRUE(RunToMap(*app, 1));
        EXPECT_EQ(Loaded(*app), (std::vector<std::string>{"Ui", "Map"}));
    }
}

// A login id the backend refuses as such is replaced, not sent for ever.
TEST_F(LoadingPipeline, ALoginIdTheBackendRefusesIsReplacedAndTheMapIsReached) {
    {
        // The preferences object lives only in this block, so the bad id is in the file and the
        // object gone before the application opens the same path.
        engine::FilePreferences prefs(temp.Path() / "prefs.json");
        prefs.SetString("UserId", std::string(300, 'x'));
    }
    engine::log::LogCapture capture;
    auto app = MakeApp();
    ASSERT_TRUE(RunToMap(*app, 1));
    // Exactly one refusal means that the replacement was accepted at the next login, with no
    // second round.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "refuses this device's login id"), 1);
    const auto id = app->ProjectContainer().Resolve<engine::IPreferences>()->GetString("UserId");
    EXPECT_FALSE(id.empty());
    EXPECT_NE(id, std::string(300, 'x'));
}

}  // namespace
