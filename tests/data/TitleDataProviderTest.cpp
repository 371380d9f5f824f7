/*
 * Checks how an answer from the title data client becomes the provider's current model, or is
 * turned down with the held model left in place. In the fixture's tests an update is started, the
 * fake client is answered by hand, and a frame is run so that the waiting task can go on. Task
 * results, the number of ModelUpdated calls and the model itself are then compared. The remaining
 * tests hand JSON straight to ReadTitleDataAnswer and need neither provider nor frames.
 */
#include "ConfigTestSupport.hpp"

#include "engine/core/Log.hpp"
#include "engine/tasks/Scheduler.hpp"

#include <gtest/gtest.h>

namespace {

using engine::log::Level;
using engine::log::LogCapture;
using TitleData::TitleDataProvider;

class TitleDataProviderTest : public ::testing::Test {
protected:
    // The count goes up before the time is derived from it, so the first frame is number 1 at 1/60
    // s and time never stands still between frames. Both clocks get the same value.
    void Frame() {
        ++frame_.frameCount;
        frame_.time = frame_.unscaledTime = static_cast<double>(frame_.frameCount) / 60.0;
        scheduler_.RunFrame(frame_);
    }

    // Members are built in this order and destroyed in reverse: the scheduler exists before it is
    // made current, and the client before the provider built on it.
    engine::Scheduler scheduler_;
    engine::Scheduler::ScopedCurrent current_{scheduler_};
    engine::FrameTime frame_;
    configtest::FakeTitleDataClient client_;
    TitleDataProvider provider_{client_};
};

// A member that is the very document a configuration was read from is taken as read; an equal
// document elsewhere is read on its own, and so is every member when the lookup knows nothing.
TEST(TitleDataAnswer, AMemberThatIsAKnownDocumentIsTakenAsRead) {
    const nlohmann::json rewards = {{"Rewards", {{{"Id", "r"}, {"RewardsItems", nlohmann::json::array()}}}}};
    const nlohmann::json answer = {{"titleDataModel", {{"rewardsConfiguration", rewards}, {"chestsConfiguration", {{"Chests", nlohmann::json::array()}}}}}};
    // Points into answer itself, so answer has to stay alive and unchanged while the lookup is in
    // use.
    const nlohmann::json* shared = &answer["titleDataModel"]["rewardsConfiguration"];
    const auto known = std::make_shared<ConfigsData::RewardConfig>();
    int asked = 0;
    const TitleData::KnownConfigs lookup = [&](const nlohmann::json& doc) -> std::shared_ptr<ConfigsData::BaseConfig> {
        ++asked;
        // Compares addresses, not contents, so it matches only if the reader passes its members on
        // without copying them.
        return &doc == shared ? known : nullptr;
    };
    const auto taken = TitleData::ReadTitleDataAnswer(answer, lookup);
    ASSERT_TRUE(taken) << taken.error();
    EXPECT_EQ(taken->RewardsConfig, known);
    ASSERT_NE(taken->ChestsConfig, nullptr);
    // More than one question means that the lookup was also asked about a document it does not
    // know. Its null made the reader build the chests from the JSON.
    EXPECT_GT(asked, 1);

    const nlohmann::json copy = answer;  // equal, but not the document the configuration was read from
    const auto read = TitleData::ReadTitleDataAnswer(copy, lookup);
    ASSERT_TRUE(read && read->RewardsConfig);
    EXPECT_NE(read->RewardsConfig, known);
    // The known configuration was created empty, so finding "r" proves that this one was read from
    // the document.
    EXPECT_NE(read->RewardsConfig->GetRewardData("r"), nullptr);
}

TEST_F(TitleDataProviderTest, AnAnswerStoresTheModelAndFiresModelUpdatedOnce) {
    int updates = 0;
    provider_.ModelUpdated().Subscribe([&] { ++updates; });
    auto task = provider_.UpdateTitleDataModelAsync();
    task.Start();
    // Start has run the task up to its wait for the client: the request is out and the update
    // counts as in progress before any frame has run.
    EXPECT_EQ(client_.requests, 1);
    EXPECT_TRUE(provider_.UpdateInProgress());
    client_.Answer({{"titleDataModel",
                     {{"rewardsConfiguration",
                       {{"Rewards", {{{"Id", "r"}, {"RewardsItems", nlohmann::json::array()}}}}}},
                      {"extraWorkersConfiguration", {{"extraWorkersLifetime", 86400}}}}}});
    Frame();
    ASSERT_TRUE(task.IsDone());
    EXPECT_TRUE(task.Result());
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(provider_.UpdateInProgress());
    ASSERT_NE(provider_.GetRewardsConfig(), nullptr);
    EXPECT_NE(provider_.GetRewardsConfig()->GetRewardData("r"), nullptr);
    // A member that the answer does not name stays null instead of becoming an empty
    // configuration, so users of the model have to check for it.
    EXPECT_EQ(provider_.GetBuildingsConfig(), nullptr);
    EXPECT_EQ(provider_.GetStoreConfig(), nullptr);
    EXPECT_EQ(provider_.Model()->FeatureAvailabilityConfiguration, nullptr);
    const auto& workers = provider_.Model()->ExtraWorkersConfiguration;
    ASSERT_NE(workers, nullptr);
    EXPECT_EQ(workers->ExtraWorkersCount, 1);  // absent: one extra worker
    // The lifetime is given in seconds: 86400 / 3600 = 24 hours.
    EXPECT_EQ(workers->ExtraWorkersLifetime, std::chrono::hours(24));

    // The same answer again is a new model all the same.
    auto again = provider_.UpdateTitleDataModelAsync();
    again.Start();
    // A model without members is still a valid answer. It replaces the earlier model as a whole
    // and is not merged into it, which is why the rewards are null afterwards.
    client_.Answer({{"titleDataModel", nlohmann::json::object()}});
    Frame();
    EXPECT_TRUE(again.IsDone());
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(provider_.GetRewardsConfig(), nullptr);
}

TEST_F(TitleDataProviderTest, ASecondCallWaitsForTheUpdateInFlightWithoutANewRequest) {
    auto first = provider_.UpdateTitleDataModelAsync();
    first.Start();
    // Opened after the first call, so the one error counted below comes from the second.
    LogCapture capture;
    auto second = provider_.UpdateTitleDataModelAsync();
    second.Start();
    EXPECT_EQ(capture.Count(Level::Error, "Failed to UpdateTitleDataModel - update already in progress!"), 1);
    EXPECT_EQ(client_.requests, 1);
    Frame();
    // A frame without an answer must not finish the second task. The single answer that follows
    // then completes both, and the second reports success like the first.
    EXPECT_FALSE(second.IsDone());
    client_.Answer({{"titleDataModel", nlohmann::json::object()}});
    Frame();
    ASSERT_TRUE(first.IsDone());
    ASSERT_TRUE(second.IsDone());
    EXPECT_TRUE(second.Result());
}

struct FailureCase {
    // Becomes part of the test's name, so gtest needs it to be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::function<void(configtest::FakeTitleDataClient&)> answer;
};

// Adds the parameter to the fixture. Each case gets a new client and provider, so request counts
// start at 0.
class TitleDataProviderFailures : public TitleDataProviderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TitleDataProviderFailures, KeepThePreviousModelAndReportFailure) {
    provider_.SetModel(TitleData::TitleDataModel{});
    // Kept to compare identity: after the failure Model() has to give this very object, not an
    // equal one. The handler is subscribed after SetModel, so that call cannot add to updates.
    const auto previous = provider_.Model();
    int updates = 0;
    provider_.ModelUpdated().Subscribe([&] { ++updates; });
    LogCapture capture;
    auto task = provider_.UpdateTitleDataModelAsync();
    task.Start();
    GetParam().answer(client_);
    Frame();
    ASSERT_TRUE(task.IsDone());
    EXPECT_FALSE(task.Result());
    EXPECT_EQ(provider_.Model(), previous);
    EXPECT_EQ(updates, 0);
    EXPECT_FALSE(provider_.UpdateInProgress());
    // Transport failures, an error member and unreadable data all end in one error line with this
    // prefix.
    EXPECT_EQ(capture.Count(Level::Error, "OnGetTitleModelFail["), 1);

    // The provider is free for the next update.
    auto next = provider_.UpdateTitleDataModelAsync();
    next.Start();
    // A provider still marked as busy would have joined the old update without a request, and the
    // count would have stayed at 1.
    EXPECT_EQ(client_.requests, 2);
    client_.Answer({{"titleDataModel", nlohmann::json::object()}});
    Frame();
    EXPECT_TRUE(next.Result());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TitleDataProviderFailures,
    ::testing::Values(
        FailureCase{"Transport", [](auto& c) { c.Fail("Request failed"); }},
        FailureCase{"ErrorMember", [](auto& c) { c.Answer({{"error", {{"code", 500}, {"error", "X"}, {"message", "m"}}}}); }},
        FailureCase{"NoModel", [](auto& c) { c.Answer(nlohmann::json::object()); }},
        FailureCase{"MalformedRecord", [](auto& c) { c.Answer({{"titleDataModel", {{"mapDataConfiguration", {{"MinX", 0}}}}}}); }},
        FailureCase{"WrongType",
                    [](auto& c) {
                        // The unreadable member fails the whole update; it does not come out null
                        // as an absent one would.
                        c.Answer({{"titleDataModel",
                                   {{"featureAvailabilityConfiguration",
                                     // An entry naming no kind is left out (its list stays shut); a list
                                     // that is a text cannot be read at all.
                                     {{"buyExtraWorkerRequirements", "System.Diagnostics.Process"}}}}}});
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleDataProviderTest, ACallbackAfterTheProviderIsGoneDoesNothing) {
    auto provider = std::make_unique<TitleDataProvider>(client_);
    auto task = provider->UpdateTitleDataModelAsync();
    task.Start();
    // The task goes first because its suspended body belongs to the provider. The client is then
    // answered with both gone, so the callback has to notice that by itself.
    task.Reset();
    provider.reset();
    client_.Answer({{"titleDataModel", nlohmann::json::object()}});  // must not touch freed memory
    SUCCEED();
}

TEST(TitleDataModelTest, ReadsTheEighteenRecordsOfTheSample) {
    configtest::SampleConfigs configs;
    nlohmann::json model = {
        {"buildingsConfiguration", configs.Json("Buildings.json")},
        {"obstaclesConfiguration", configs.Json("Obstacles.json")},
        {"questElementsConfiguration", configs.Json("QuestElements.json")},
        {"chestsConfiguration", configs.Json("Chests.json")},
        {"charactersConfiguration", configs.Json("Characters.json")},
        {"minesConfiguration", configs.Json("Mines.json")},
        {"housesConfiguration", configs.Json("Houses.json")},
        {"locationsConfiguration", configs.Json("Locations.json")},
        {"mapDataConfiguration", configs.Json("MapData.json")},
        {"rewardsConfiguration", configs.Json("GameRewards.json")},
        {"storyQuestsConfiguration", configs.Json("StoryQuests.json")},
        {"characterQuestsConfiguration", configs.Json("CharactersQuests.json")},
        {"storeDataConfiguration", configs.Json("StoreData.json")},
        {"shopPackPrefabsDataConfiguration", configs.Json("ShopPackPrefabsData.json")},
        {"appConfiguration", {{"DelayBeforeRefreshOnRefocus", 45}}},
        {"offersDataConfiguration", {{"MaxSpecialOffers", 1}, {"Offers", nlohmann::json::array()}}},
        {"extraWorkersConfiguration", {{"extraWorkersCount", 2}, {"hirePricePlaceholder", "$1.99"}}},
        {"featureAvailabilityConfiguration", {{"buyExtraWorkerRequirements", {{{"type", "PlayerLevelRequirement"}, {"levelRequired", 3}}}}}}};
    const auto read = TitleData::ReadTitleDataAnswer({{"titleDataModel", model}});
    // Stops here on a failed read, since the lines below go through the members without checking
    // them for null.
    ASSERT_TRUE(read) << read.error();
    EXPECT_NE(read->ObstaclesConfig->GetObstacleData("30001"), nullptr);  // never initialized
    EXPECT_NE(read->MapData, nullptr);
    EXPECT_NE(read->StoreConfig->GetPackData("ad1"), nullptr);
    EXPECT_FLOAT_EQ(read->AppConfig->DelayBeforeRefreshOnRefocus, 45.0F);
    EXPECT_EQ(read->ExtraWorkersConfiguration->ExtraWorkersCount, 2);
    // The "type" text selects the class of the requirement, and Type() gives the same text back.
    EXPECT_EQ(read->FeatureAvailabilityConfiguration->BuyExtraWorkerRequirements[0]->Type(), "PlayerLevelRequirement");
    // The JSON key and the field differ in name: MaxSpecialOffers fills MaxSpecialOffersCount.
    EXPECT_EQ(read->OffersDataConfiguration->MaxSpecialOffersCount, 1);
}

}  // namespace
