// The fireflies service over a small field with a seeded generator: when a group may start, the
// counters and their day reset, group sizes, the flight, and what a caught firefly (normal or ad)
// leaves behind.

#include "../../backend/BackendClientTestSupport.hpp"
#include "../../field/FieldTestSupport.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/EconomySignals.hpp"
#include "data/config/RewardConfigs.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/profile/FirefliesDataModel.hpp"
#include "engine/core/Random.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "features/drones/DroneService.hpp"
#include "features/fireflies/FirefliesService.hpp"
#include "features/midas/MidasTouch.hpp"
#include "field/ItemGeneratorService.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "shop/ads/AdsFacade.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Game::Fireflies;
using Core::DateTime;

// Gives the same ids whatever the rules say, so the item a firefly leaves is known in advance; a
// test empties ids to get a generator with nothing to give.
class FixedGenerator final : public Game::Map::IItemGeneratorService {
public:
    std::vector<std::string> GenerateItemsIds(const ConfigsData::ItemsGenerationRules&, int, int) override { return ids; }
    std::vector<ConfigsData::ItemGenerationParams> GetGenerationParams(const ConfigsData::ItemsGenerationRules&) const override {
        return {};
    }
    std::vector<std::string> ids{"A1"};
};

class FakeBackend final : public IFirefliesBackend {
public:
    void CollectFireflies() override { ++collected; }
    // Answers within the call itself when answer holds a value. Without one the request is counted
    // and then left open, as neither callback runs.
    void GetAdsFirefliesRewards(std::function<void(const std::vector<std::string>&)> success, std::function<void()>) override {
        ++requests;
        if (answer) success(*answer);
    }
    int collected = 0, requests = 0;
    // The fixture knows only "R1", so one of these two ids leads to a reward.
    std::optional<std::vector<std::string>> answer = std::vector<std::string>{"R1", "R2"};
};

class FakeAds final : public Ads::IAdsFacade {
public:
    bool IsPlacementAvailable(const std::string&) override { return available; }
    // Records the placement and nothing more. The outcome of an ad is raised by the test through
    // the facade's events, so the time between showing and rewarding is in the test's hands.
    void ShowRewarded(const std::string& placement) override { shown.push_back(placement); }
    bool available = true;
    std::vector<std::string> shown;
};

// Keeps each field drone asked for, with its placement, in made; the other calls do nothing.
class FakeDrones final : public Game::Drones::IDroneService {
public:
    const std::vector<Game::Drones::DronePtr>& FieldDrones() const override { return none; }
    void SetItemsToUiDrone(const std::vector<Models::DroneRewardItem>&) override {}
    void CreateFieldDroneWithItem(Models::DroneRewardItem item, Game::Map::SpawnItemPlacement placement) override {
        made.emplace_back(item, placement);
    }
    void SwitchToFieldDrone() override {}
    std::vector<Game::Drones::DronePtr> none;
    std::vector<std::pair<Models::DroneRewardItem, Game::Map::SpawnItemPlacement>> made;
};

class FakeMidas final : public Game::MidasTouch::IMidasModeState {
public:
    bool IsActive() const override { return active; }
    // Listeners are told before active changes, so a handler that asks IsActive still gets the old
    // state and has to use the value it is passed. A test that writes active directly skips the
    // event.
    void Set(bool on) {
        StateChanged.Raise(on);
        active = on;
    }
    bool active = false;
};

std::shared_ptr<ConfigsData::FirefliesConfig> Config() {
    auto config = std::make_shared<ConfigsData::FirefliesConfig>();
    auto& s = config->FirefliesSettings;
    s.SpawnIntervalInSeconds = 60.0f;
    s.SpawnScatter = 1.0f;
    s.AvailableAmountInDay = 10.0f;
    // Smaller than the day's allowance, so a fresh start runs into the session limit first.
    s.AvailableAmountInSession = 3.0f;
    s.MinFireflySpeed = 1.0f;
    s.MaxFireflySpeed = 2.0f;
    s.MinFirefliesInGroup = 2;
    s.MaxFirefliesInGroup = 3;
    s.RequiredLevel = 3;
    // From x = -3 to x = 8 is 11 units, so at 1 to 2 units a second a level flight takes between
    // 5.5 and 11 seconds. Tests that tap a firefly a second time rely on it still being in the
    // air.
    s.SpawnPoint = {-3.0f, 1.5f};
    s.FinishPoint = {8.0f, 1.5f};
    s.PrefabsPath = "Firefly";
    s.AdFireflyPrefabsPath = "AdFirefly";
    config->GenerationRules = ConfigsData::ItemsGenerationRules{};
    return config;
}

class FirefliesServiceTest : public backendtest::LoopFixture {
protected:
    FirefliesServiceTest() {
        field.BuildEmpty(4, 3);
        auto reward = std::make_shared<Services::Rewards::RewardTypes::MapItemReward>();
        reward->MapItemId = "B1";
        // The amount shows up in two forms later: one drone entry with amount 3, or the id three
        // times in a spawn signal.
        reward->Amount = 3;
        rewardData.Id = "R1";
        rewardData.RewardItems = {reward};
        // Still an hour ahead, so the day count is kept unless a test moves the date.
        counters.NextResetDate = field.time.now + std::chrono::hours(1);
    }

    // Builds and initializes a service over the fixture's parts. Each call replaces random, and
    // the service holds only a raw pointer to it, so an earlier service must not be used after the
    // next Make.
    std::unique_ptr<FirefliesService> Make(int seed = 7, bool ads = true) {
        random = std::make_unique<engine::Random>(seed);
        FirefliesService::Services s;
        s.Config = [this] { return config; };
        s.Generator = &generator;
        s.Field = &field.provider;
        s.SignalBus = &field.bus;
        s.PlayerLevel = [this] { return level; };
        s.Counters = &counters;
        s.CameraPosition = [] { return engine::Vector3{2.0f, 1.5f, 0.0f}; };
        s.Time = &field.time;
        s.Drones = &drones;
        s.Backend = backend;
        s.Midas = &midas;
        // The parameter hides the member of the same name, hence this->ads. With false the service
        // gets no facade at all, which differs from a facade whose placement is unavailable.
        s.Ads = ads ? &this->ads : nullptr;
        // An unknown id gives null, so the service has to leave such a reward out of the window.
        s.RewardData = [this](const std::string& id) { return id == "R1" ? &rewardData : nullptr; };
        s.ShowRewardWindow = [this](std::vector<RewardItemPtr> rewards) { windows.push_back(rewards.size()); };
        s.CloseRewardWindow = [this] { ++closes; };
        s.CreateFirefly = [this](FireflyModel model) {
            // The id picks the view from the pool, so it has to be set before GetFirefly is
            // called.
            model.Id = model.UseAd ? "AdFirefly" : "Firefly";
            FireflyController::Services services{&field.provider, &field.writer, &grid, &pool, &field.bus};
            // std::move only passes a reference here; the model is moved from inside make_shared,
            // after GetFirefly has read the id, so the order in which the arguments are evaluated
            // does not matter.
            return std::make_shared<FireflyController>(pool.GetFirefly(model.Id), std::move(model), services);
        };
        s.Random = random.get();
        s.FrameDelta = [this] { return delta; };
        auto service = std::make_unique<FirefliesService>(std::move(s));
        service->Initialize();
        return service;
    }

    // One frame: the clock and the service advance by `seconds`.
    void Frame(FirefliesService& service, float seconds = 0.1f) {
        // The clock and delta both change before Tick, so the two sources of time that the service
        // reads agree on the length of the frame.
        field.time.now += Core::SecondsToTimeSpanRoundedToMilliseconds(seconds);
        delta = seconds;
        service.Tick();
        Step(1, seconds);
    }
    // Moves the clock past the start-up delay and runs one frame, in which the first group starts
    // if the conditions hold. The jump of two seconds is not part of delta, so the fireflies do
    // not fly for it.
    void AfterStartupDelay(FirefliesService& service) {
        field.time.now += std::chrono::seconds(2);
        Frame(service);
    }
    // Skips cells that are taken, so it also works on a field that is partly filled.
    void FillField() {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                if (!field.At(x, y)) field.Place("C1", x, y);
    }

    fieldtest::Field field;
    std::shared_ptr<ConfigsData::FirefliesConfig> config = Config();
    FixedGenerator generator;
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    FakeAds ads;
    FakeDrones drones;
    FakeMidas midas;
    Models::FirefliesDataModel counters;
    ConfigsData::RewardData rewardData;
    engine::ViewTree views;
    Game::Map::GridCoordinatesConverterImpl grid;
    // Built on views, so it has to be declared after it. The name is the same id that
    // CreateFirefly gives to ad fireflies.
    FireflyViewPool pool{views, "AdFirefly"};
    std::unique_ptr<engine::Random> random;
    std::vector<std::size_t> windows;
    int closes = 0;
    int level = 3;
    float delta = 0.0f;
};

TEST_F(FirefliesServiceTest, AGroupStartsOnlyWhenEveryConditionHolds) {
    struct Case {
        const char* name;
        bool midas;
        bool pastDelay;
        int level;
        int session;
        int day;
        bool fullField;
        bool expected;
    };
    // Each failing row breaks one condition of the first row. The row above the level also stands
    // one short of both allowances, 2 of 3 in the session and 9 of 10 in the day, so a limit must
    // bite only once it is reached.
    const Case cases[] = {
        {"all hold", false, true, 3, 0, 0, false, true},
        {"midas mode on", true, true, 3, 0, 0, false, false},
        {"before the start-up delay", false, false, 3, 0, 0, false, false},
        {"one level short", false, true, 2, 0, 0, false, false},
        {"above the level", false, true, 9, 2, 9, false, true},
        {"session allowance used", false, true, 3, 3, 0, false, false},
        {"day allowance used", false, true, 3, 0, 10, false, false},
        {"no free cell", false, true, 3, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The service is new in each row but the field is shared, and a row may have left it full.
        field.BuildEmpty(4, 3);
        if (c.fullField) FillField();
        auto service = Make();
        // Set after Make on purpose of order: the service reads the mode, the level and the
        // counters through pointers and callbacks, so later values have to count as well.
        midas.active = c.midas;
        level = c.level;
        counters.CatchFirefliesInSession = c.session;
        counters.CatchFirefliesInDay = c.day;
        // The clock alone is moved, without a frame, so that the question below is asked before
        // the service has ticked.
        if (c.pastDelay) field.time.now += std::chrono::seconds(2);
        EXPECT_EQ(service->CanGenerateFireflies(), c.expected);
        // The tick has to act as the question was answered. The frame is short, so the row that
        // stands before the start-up delay stays before it.
        Frame(*service, 0.01f);
        EXPECT_EQ(service->GroupsGenerated(), c.expected ? 1 : 0);
        midas.active = false;
    }
}

TEST_F(FirefliesServiceTest, GroupsComeOncePerIntervalWithTheDrawnSizeAndOneAdFirefly) {
    auto service = Make();
    AfterStartupDelay(*service);
    ASSERT_EQ(service->GroupsGenerated(), 1);
    // Min 2, max 3 (exclusive): two normal fireflies, then the ad firefly.
    ASSERT_EQ(service->Fireflies().size(), 3u);
    EXPECT_FALSE(service->Fireflies()[0]->IsAdFirefly());
    EXPECT_FALSE(service->Fireflies()[1]->IsAdFirefly());
    EXPECT_TRUE(service->Fireflies()[2]->IsAdFirefly());
    Frame(*service, 30.0f);
    EXPECT_EQ(service->GroupsGenerated(), 1);  // half the interval
    // 30 and 31 seconds make 61 since the first group, just past the interval of 60.
    Frame(*service, 31.0f);
    EXPECT_EQ(service->GroupsGenerated(), 2);
    // Never two ad fireflies in the air at once.
    int adFireflies = 0;
    // The first group's ad firefly may have ended its flight by now, so the test sets an upper
    // limit and not an exact count.
    for (const auto& f : service->Fireflies()) adFireflies += f->IsAdFirefly() ? 1 : 0;
    EXPECT_LE(adFireflies, 1);
}

TEST_F(FirefliesServiceTest, TheSameSeedGivesTheSameFlightsAndADifferentOneOthers) {
    // The maximum is exclusive, so a group has 1 to 5 normal fireflies and its size depends on the
    // seed too.
    config->FirefliesSettings.MinFirefliesInGroup = 1;
    config->FirefliesSettings.MaxFirefliesInGroup = 6;
    ads.available = false;
    // Returns all speeds first and then the x of all direction points in the same order. For n
    // fireflies that makes 2n numbers, which is why the loop below reads a speed at i and its
    // direction at n + i.
    auto draw = [this](int seed) {
        auto service = Make(seed, false);
        AfterStartupDelay(*service);
        std::vector<float> out;
        for (const auto& f : service->Fireflies()) out.push_back(f->Model().Speed);
        for (const auto& f : service->Fireflies()) out.push_back(f->Model().DirectionPoint.x);
        return out;
    };
    const auto first = draw(11);
    EXPECT_EQ(first, draw(11));
    EXPECT_NE(first, draw(12));
    for (std::size_t i = 0; i < first.size() / 2; ++i) {
        EXPECT_GE(first[i], 1.0f);
        EXPECT_LE(first[i], 2.0f);
        EXPECT_GE(first[first.size() / 2 + i], 1.5f);  // camera x 2 +/- half the scatter
        EXPECT_LE(first[first.size() / 2 + i], 2.5f);
    }
}

TEST_F(FirefliesServiceTest, TheDayCountStartsAgainOnlyAtAStartAfterTheResetDate) {
    struct Case {
        const char* name;
        int resetInHours;  // NextResetDate relative to now
        int dayBefore;
        int dayAfter;
        bool resetMoves;
    };
    // A date equal to now already counts as reached, so 0 hours resets just as -20 does. Counted
    // back from 12:00, -20 hours is 16:00 on the day before.
    const Case cases[] = {
        {"reset date still ahead", 3, 7, 7, false},
        {"reset date now", 0, 7, 0, true},
        {"reset date passed yesterday", -20, 10, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto service = Make();
        const DateTime reset = field.time.now + std::chrono::hours(c.resetInHours);
        counters.NextResetDate = reset;
        counters.CatchFirefliesInDay = c.dayBefore;
        counters.CatchFirefliesInSession = 2;
        // The reset hangs on this signal, which marks a start, so the date and the counters have
        // to be set before it is fired.
        field.bus.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
        EXPECT_EQ(counters.CatchFirefliesInDay, c.dayAfter);
        EXPECT_EQ(counters.CatchFirefliesInSession, 0);  // every start
        if (c.resetMoves) {
            // The next midnight after now (the fixture's now is 12:00 on 1 May).
            EXPECT_EQ(counters.NextResetDate, *DateTime::FromParts(2024, 5, 2));
        } else {
            EXPECT_EQ(counters.NextResetDate, reset);
        }
    }
    // During play the day count is not reset, even past the reset date.
    auto service = Make();
    // The date is overdue, but no loading signal follows, so a tick alone must leave the count at
    // 4.
    counters.NextResetDate = field.time.now - std::chrono::hours(1);
    counters.CatchFirefliesInDay = 4;
    AfterStartupDelay(*service);
    EXPECT_EQ(counters.CatchFirefliesInDay, 4);
}

TEST_F(FirefliesServiceTest, ACaughtFireflyLandsOnAFreeCellCountsAndLeavesItsItem) {
    auto service = Make();
    AfterStartupDelay(*service);
    std::vector<Signals::Map::SpawnItemsSignal> spawns;
    auto connection = field.bus.Connect<Signals::Map::SpawnItemsSignal>(
        [&spawns](const Signals::Map::SpawnItemsSignal& s) { spawns.push_back(s); });
    // Holds its own pointer, because the service drops the firefly from its list when its life
    // ends and the test still looks at it.
    const FireflyPtr firefly = service->Fireflies()[0];
    firefly->View()->Tap();
    ASSERT_TRUE(firefly->Landing());
    // Allows up to two seconds for the fall and stops at the first spawn, so the checks below see
    // the state right after the landing.
    for (int i = 0; i < 20 && spawns.empty(); ++i) Frame(*service, 0.1f);
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].ItemsIds, (std::vector<std::string>{"A1"}));
    EXPECT_EQ(spawns[0].Placement, Game::Map::SpawnItemPlacement::Fireflies);
    const auto indices = spawns[0].SpawnCoordinates.ArrayIndices;
    // The cell is the service's choice, so the test only asks that it lies inside the field of 4
    // by 3.
    EXPECT_TRUE(indices.x >= 0 && indices.x < 4 && indices.y >= 0 && indices.y < 3);
    EXPECT_FALSE(field.grid.GetCell(indices.x, indices.y)->Locked);  // unlocked after the fall
    EXPECT_EQ(counters.CatchFirefliesInDay, 1);
    EXPECT_EQ(counters.CatchFirefliesInSession, 1);
    EXPECT_EQ(backend->collected, 1);
    // The group had two normal fireflies and one for an ad; two of the three are left.
    EXPECT_EQ(service->Fireflies().size(), 2u);  // its life ended
}

TEST_F(FirefliesServiceTest, ATapWithoutAFreeCellShowsTheTipOnceAndCatchesNothing) {
    auto service = Make();
    AfterStartupDelay(*service);
    // Filled only after the group is in the air, since a full field would have kept it from
    // starting.
    FillField();
    int notEnough = 0;
    auto connection = field.bus.Connect<Signals::Map::NotEnoughSpaceSignal>([&notEnough](const Signals::Map::NotEnoughSpaceSignal& s) {
        EXPECT_FALSE(s.ShowHint);
        ++notEnough;
    });
    const FireflyPtr firefly = service->Fireflies()[0];
    firefly->View()->Tap();
    firefly->View()->Tap();
    // The signal goes out on both taps, although the tip is already showing at the second.
    EXPECT_EQ(notEnough, 2);
    EXPECT_TRUE(firefly->TipShown());
    EXPECT_FALSE(firefly->Landing());
    // 16 frames of 0.1 second make 1.6 seconds, which outlasts the tip.
    for (int i = 0; i < 16; ++i) Frame(*service, 0.1f);
    EXPECT_FALSE(firefly->TipShown());
    EXPECT_EQ(counters.CatchFirefliesInDay, 0);
}

TEST_F(FirefliesServiceTest, TheChosenAdRewardComesByDroneOnAFullFieldAndOnTheCellOtherwise) {
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full field" : "free cells");
        // What the first round left behind is cleared here and at the end of the loop; only the
        // backend's request count runs on.
        field.BuildEmpty(4, 3);
        drones.made.clear();
        ads.shown.clear();
        auto service = Make();
        AfterStartupDelay(*service);
        std::vector<Signals::Map::SpawnItemsSignal> spawns;
        auto connection = field.bus.Connect<Signals::Map::SpawnItemsSignal>(
            [&spawns](const Signals::Map::SpawnItemsSignal& s) { spawns.push_back(s); });
        // The ad firefly is added after the normal ones, so it is the last of the group.
        const FireflyPtr ad = service->Fireflies().back();
        ASSERT_TRUE(ad->IsAdFirefly());
        ad->View()->Tap();
        // Every firefly stops; the window offers the one known reward of the two ids.
        for (const auto& f : service->Fireflies()) EXPECT_TRUE(f->View()->Paused());
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows.back(), 1u);
        service->Fireflies()[0]->View()->Tap();  // paused: ignored
        EXPECT_FALSE(service->Fireflies()[0]->Landing());

        auto reward = std::dynamic_pointer_cast<Services::Rewards::RewardTypes::MapItemReward>(rewardData.RewardItems[0]);
        // The choice closes the window and shows the ad at once, but nothing is given until the ad
        // reports its reward.
        field.bus.Fire(Services::Fireflies::FireflyAdRewardSelectedSignal{reward});
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(ads.shown, (std::vector<std::string>{"fireflies"}));
        // The field fills up while the ad is showing, when the tap and the choice are already
        // past, so the way of delivery has to follow the field as it is after the ad.
        if (full) FillField();
        // The name and amount in this event do not decide the gift: the result is the chosen card,
        // three of "B1", and not one of "coins".
        ads.RewardedVideoAdReceivedReward.Raise("fireflies", "coins", 1);
        // Runs until the service lets go of the rewarded firefly, for at most 20 frames, so a
        // landing that never comes fails the checks below and does not hang the test.
        for (int i = 0; i < 20 && ad->View() != nullptr && service->RewardedAdFirefly() != nullptr; ++i) Frame(*service, 0.1f);
        if (full) {
            ASSERT_EQ(drones.made.size(), 1u);
            EXPECT_EQ(drones.made[0].first, (Models::DroneRewardItem{"B1", 3}));
            EXPECT_EQ(drones.made[0].second, Game::Map::SpawnItemPlacement::AdFireflies);
            EXPECT_TRUE(spawns.empty());
        } else {
            EXPECT_TRUE(drones.made.empty());
            ASSERT_EQ(spawns.size(), 1u);
            // A spawn signal has no amounts, so three items become three ids, whereas the drone
            // above takes one entry with amount 3.
            EXPECT_EQ(spawns[0].ItemsIds, (std::vector<std::string>{"B1", "B1", "B1"}));  // the card's amount
        }
        // Two requests in each round, added up over both: 2 after the full field and 4 after the
        // free one.
        EXPECT_EQ(backend->requests, full ? 2 : 4);  // new ad rewards asked for after each
        windows.clear();
        closes = 0;
    }
}

TEST_F(FirefliesServiceTest, AChosenCurrencyCardIsCollectedAsItIsWhenTheAdFireflyLands) {
    auto service = Make();
    AfterStartupDelay(*service);
    const FireflyPtr ad = service->Fireflies().back();
    ASSERT_TRUE(ad->IsAdFirefly());
    ad->View()->Tap();
    auto coins = std::make_shared<Services::Rewards::RewardTypes::SoftCurrencyReward>();
    coins->Amount = 15;
    // Raw pointers are enough here, since coins keeps the reward alive to the end of the test.
    std::vector<Services::Rewards::RewardTypes::IRewardItem*> collected;
    int spawns = 0;
    auto paid = field.bus.Connect<Signals::RewardItemCollectedSignal>(
        [&collected](const Signals::RewardItemCollectedSignal& s) { collected.push_back(s.RewardItem.get()); });
    auto spawned = field.bus.Connect<Signals::Map::SpawnItemsSignal>([&spawns](const Signals::Map::SpawnItemsSignal&) { ++spawns; });
    // No map item: the card is a choice all the same, and the ad is shown for it.
    field.bus.Fire(Services::Fireflies::FireflyAdRewardSelectedSignal{nullptr, coins});
    EXPECT_EQ(ads.shown, (std::vector<std::string>{"fireflies"}));
    EXPECT_TRUE(collected.empty()) << "paid only once the ad was watched and the firefly landed";
    ads.RewardedVideoAdReceivedReward.Raise("fireflies", "coins", 1);
    for (int i = 0; i < 20 && service->RewardedAdFirefly() != nullptr; ++i) Frame(*service, 0.1f);
    ASSERT_EQ(collected.size(), 1u);
    // Compared by address: the very object that was chosen is paid, not one rebuilt from its type
    // and amount.
    EXPECT_EQ(collected[0], coins.get());
    EXPECT_EQ(spawns, 0);
    EXPECT_TRUE(drones.made.empty());
}

TEST_F(FirefliesServiceTest, AnAdClosedEarlyResumesTheFirefliesAndForgetsTheChoice) {
    auto service = Make();
    AfterStartupDelay(*service);
    const FireflyPtr ad = service->Fireflies().back();
    ad->View()->Tap();
    auto reward = std::dynamic_pointer_cast<Services::Rewards::RewardTypes::MapItemReward>(rewardData.RewardItems[0]);
    field.bus.Fire(Services::Fireflies::FireflyAdRewardSelectedSignal{reward});
    // Ends the ad without a reward, so the service has to do both things that follow: let every
    // firefly move again and drop the choice.
    ads.RewardedVideoAdShowFailed.Raise("fireflies", "no fill");
    for (const auto& f : service->Fireflies()) EXPECT_FALSE(f->View()->Paused());
    EXPECT_EQ(service->ChosenAdReward(), nullptr);
    // A normal firefly caught afterwards leaves its own item, not the forgotten choice.
    std::vector<std::string> spawned;
    // The signal's ids are kept rather than counted, because the generator's "A1" and the card's
    // "B1" are what tell the two outcomes apart.
    auto connection = field.bus.Connect<Signals::Map::SpawnItemsSignal>(
        [&spawned](const Signals::Map::SpawnItemsSignal& s) { spawned = s.ItemsIds; });
    service->Fireflies()[0]->View()->Tap();
    for (int i = 0; i < 20 && spawned.empty(); ++i) Frame(*service, 0.1f);
    EXPECT_EQ(spawned, (std::vector<std::string>{"A1"}));
    // Declining in the window also lets everything fly on, and the ad firefly can be tapped again.
    ad->View()->Tap();
    // One window from the first tap and one from this: the failed ad has not used up the firefly.
    EXPECT_EQ(windows.size(), 2u);
    field.bus.Fire(Services::Fireflies::FireflyAdRewardSelectedSignal{nullptr});
    EXPECT_FALSE(ad->View()->Paused());
    // Still the single ad from the earlier choice; declining shows none.
    EXPECT_TRUE(ads.shown.size() == 1u);
    ad->View()->Tap();
    EXPECT_EQ(windows.size(), 3u);
}

TEST_F(FirefliesServiceTest, FirefliesStandStillHiddenInTheMidasModeAndAGeneratorWithoutItemsGivesNothing) {
    auto service = Make();
    AfterStartupDelay(*service);
    const FireflyPtr firefly = service->Fireflies()[0];
    const float x = firefly->View()->Position().x;
    midas.Set(true);
    // A full second would carry a flying firefly at least some way, so an unchanged x shows that
    // it really stood still.
    Frame(*service, 1.0f);
    EXPECT_EQ(firefly->View()->Position().x, x);
    // The content is hidden, and the tap that follows must be ignored as well.
    EXPECT_FALSE(firefly->View()->Content()->ActiveSelf());
    firefly->View()->Tap();
    EXPECT_FALSE(firefly->Landing());
    midas.Set(false);
    Frame(*service, 0.5f);
    EXPECT_GT(firefly->View()->Position().x, x);
    EXPECT_TRUE(firefly->View()->Content()->ActiveSelf());

    // The firefly is already in the air when the ids are emptied, and it still leaves nothing, so
    // its item is not drawn when the group is made.
    generator.ids = {};
    int spawns = 0;
    auto connection = field.bus.Connect<Signals::Map::SpawnItemsSignal>([&spawns](const Signals::Map::SpawnItemsSignal&) { ++spawns; });
    firefly->View()->Tap();
    // No spawn will come to end this loop, so it watches for the view's root to go inactive.
    for (int i = 0; i < 20 && firefly->View()->Root().ActiveSelf(); ++i) Frame(*service, 0.1f);
    EXPECT_EQ(spawns, 0);
    // The catch counts even though it leaves no item.
    EXPECT_EQ(counters.CatchFirefliesInDay, 1);
}

TEST(FireflyViewTest, TheFlightEndsAtTheFinishOrAfterAMinuteAndAZeroHeadingFliesRight) {
    engine::ViewTree views;
    FireflyViewPool pool(views, "Ad");
    auto view = pool.GetFirefly("Normal");
    int ended = 0;
    view->FireflyCompletePathEvent.Subscribe([&ended] { ++ended; });
    // Towards the finish: ends when x reaches it.
    view->SetOnPath(2.0f, {0, 0, 0}, {3, 0, 0}, {1, 1, 0});
    for (int i = 0; i < 30 && ended == 0; ++i) view->Advance(0.5f);
    EXPECT_EQ(ended, 1);
    EXPECT_GE(view->Position().x, 3.0f);
    // Away from the finish: ends after a minute of flight.
    view->SetOnPath(1.0f, {0, 0, 0}, {3, 0, 0}, {-5, 0, 0});
    // 59 steps of one second must end nothing; the 60th reaches the minute exactly and does.
    for (int i = 0; i < 59; ++i) view->Advance(1.0f);
    EXPECT_EQ(ended, 1);
    view->Advance(1.0f);
    EXPECT_EQ(ended, 2);
    // The direction point at the start: along +x.
    view->SetOnPath(1.0f, {0, 0, 0}, {3, 0, 0}, {0, 0, 0});
    view->Advance(1.0f);
    EXPECT_FLOAT_EQ(view->Position().x, 1.0f);
    EXPECT_FLOAT_EQ(view->Position().y, 0.0f);
    // Held while dragged: no move, no finish test; the flight goes on from where it was dropped.
    view->BeginDrag();
    // At x = 5 the view is already past the finish at 3. The step while it is held must not end
    // the flight, and the first step after the drop does.
    view->SetPosition({5.0f, 2.0f, 0.0f});
    view->Advance(1.0f);
    EXPECT_EQ(ended, 2);
    view->EndDrag();
    view->Advance(0.1f);
    EXPECT_EQ(ended, 3);
}

}  // namespace
