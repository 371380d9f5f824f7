// The project container as the application builds it: the services of the foundation reach the
// embedded backend and the shipped design data through their real bindings.

#include "app/Application.hpp"
#include "app/helpers/GridCoordinatesConverter.hpp"
#include "app/localdata/GuidGenerator.hpp"
#include "backend/DeviceLoginId.hpp"
#include "backend/LoginClientApi.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/MapConfigs.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "data/remote/RemoteConfig.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

namespace {

class ProjectWiring : public ::testing::Test {
protected:
    ProjectWiring() {
        App::LaunchOptions options;
        options.Headless = true;
        options.DataDir = temp.Path();
        options.AssetsDir = testsupport::SourceDir() / "assets";
        app = std::make_unique<App::Application>(options);
    }
    void FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) {
            app->SimulatedClock()->Advance(1.0 / 60.0);
            app->Step();
        }
    }
    template <typename T>
    std::shared_ptr<T> Get() {
        return app->ProjectContainer().Resolve<T>();
    }
    // Logs in with this device's id; true for a new player.
    bool LogInNewPlayer() {
        auto login = Get<ClientApi::LoginClientApi>();
        const std::string id =
            ClientApi::GetOrCreateLoginId(*Get<engine::IPreferences>(), *Get<Core::Services::IGuidGenerator>());
        bool loggedIn = false;
        login->Login(id, [&](const std::string&, const ClientApi::LoginClientModel& model) { loggedIn = model.NewUser; },
                     [](const ClientApi::RequestError&) {});
        FramesUntil([&] { return loggedIn; });
        return loggedIn;
    }
    // Runs `task` over frames: 1 when it ended true, 0 when false, -1 when it had not ended.
    int Finish(engine::Task<bool> task) {
        int result = -1;
        engine::TaskScope scope("ProjectWiring");
        scope.Spawn(Await(std::move(task), &result));
        FramesUntil([&] { return result != -1; });
        return result;
    }
    static engine::Task<void> Await(engine::Task<bool> task, int* result) {
        const bool ok = co_await task;
        *result = ok ? 1 : 0;
    }

    testsupport::TempDir temp;
    std::unique_ptr<App::Application> app;
};

TEST_F(ProjectWiring, TheConfigurationLoadsFromTheShippedAssetsThroughTheDataFolder) {
    ASSERT_TRUE(app->Start());
    auto provider = Get<ConfigsData::ConfigurationProvider>();
    ASSERT_EQ(Finish(provider->LoadConfigs()), 1);
    ASSERT_NE(provider->GetConfiguration<ConfigsData::MapData>(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "MapData.json"));
}

TEST_F(ProjectWiring, TheTitleDataArrivesFromTheEmbeddedBackendAfterLogin) {
    ASSERT_TRUE(app->Start());
    ASSERT_TRUE(LogInNewPlayer());

    auto titleData = Get<TitleData::TitleDataProvider>();
    EXPECT_EQ(Finish(titleData->UpdateTitleDataModelAsync()), 1);
    EXPECT_NE(titleData->Model(), nullptr);
}

// In one process the title data's members are the documents the configuration was read from: the
// title data takes those configurations instead of reading the same documents again.
TEST_F(ProjectWiring, TheTitleDataTakesTheConfigurationsReadFromTheSameDocuments) {
    ASSERT_TRUE(app->Start());
    auto configs = Get<ConfigsData::ConfigurationProvider>();
    ASSERT_EQ(Finish(configs->LoadConfigs()), 1);
    ASSERT_TRUE(LogInNewPlayer());
    auto titleData = Get<TitleData::TitleDataProvider>();
    ASSERT_EQ(Finish(titleData->UpdateTitleDataModelAsync()), 1);
    EXPECT_EQ(titleData->GetCharactersConfig(), configs->GetConfiguration<ConfigsData::CharactersConfig>());
    EXPECT_EQ(titleData->GetRewardsConfig(), configs->GetConfiguration<ConfigsData::RewardConfig>());
    EXPECT_EQ(titleData->GetMapData(), configs->GetConfiguration<ConfigsData::MapData>());
    EXPECT_NE(titleData->GetAppConfig(), nullptr);  // title-only: read from the answer
}

// A second game in the same process (another test, a benchmark's next start) finds the design
// documents parsed by the first one: its backend's answer holds copies of them, and its title data
// still takes the configurations read from the same text. The field start point the first one's
// configuration set went with it.
TEST_F(ProjectWiring, ASecondGameInTheSameProcessTakesTheSameConfigurationsAndStartsWithoutTheFieldStartPoint) {
    ASSERT_TRUE(app->Start());
    ASSERT_EQ(Finish(Get<ConfigsData::ConfigurationProvider>()->LoadConfigs()), 1);
    ASSERT_NE(Helpers::GridCoordinatesConverter::FieldStartPoint(), (engine::Vector2Int{0, 0}));  // the sample's
    app.reset();
    EXPECT_EQ(Helpers::GridCoordinatesConverter::FieldStartPoint(), (engine::Vector2Int{0, 0}));

    testsupport::TempDir second;
    App::LaunchOptions options;
    options.Headless = true;
    options.DataDir = second.Path();
    options.AssetsDir = testsupport::SourceDir() / "assets";
    app = std::make_unique<App::Application>(options);
    ASSERT_TRUE(app->Start());
    auto configs = Get<ConfigsData::ConfigurationProvider>();
    ASSERT_EQ(Finish(configs->LoadConfigs()), 1);
    ASSERT_TRUE(LogInNewPlayer());
    auto titleData = Get<TitleData::TitleDataProvider>();
    ASSERT_EQ(Finish(titleData->UpdateTitleDataModelAsync()), 1);
    EXPECT_EQ(titleData->GetCharactersConfig(), configs->GetConfiguration<ConfigsData::CharactersConfig>());
    EXPECT_EQ(titleData->GetMapData(), configs->GetConfiguration<ConfigsData::MapData>());
    app.reset();  // before its data folder goes
}

// The remote settings are bound in the root container: requested, each is made over the one
// provider and takes the values of its file at once.
TEST_F(ProjectWiring, TheRemoteSettingsAreBoundOverTheLocalProvider) {
    testsupport::WriteFile(temp.Path() / "remote-config.json", R"({"rateus_frequency": 7, "ad_inter_enabled": true})");
    ASSERT_TRUE(app->Start());
    auto rateUs = Get<RemoteConfig::RateUsRemoteConfig>();
    auto ads = Get<RemoteConfig::GameAdsRemoteConfig>();
    FramesUntil([&] { return rateUs->SetupData().fromServer && ads->SetupData().fromServer; });
    EXPECT_EQ(rateUs->rateUsFrequency, 7);
    EXPECT_TRUE(ads->interEnabled);
    EXPECT_EQ(Get<RemoteConfig::RateUsRemoteConfig>(), rateUs);
}

}  // namespace

