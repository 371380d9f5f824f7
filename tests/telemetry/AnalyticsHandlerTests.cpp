// The event catalogue: which signals send which events with which parameters, the merge count,
// and the one-time events of an installation.

#include "app/installers/SignalInstaller.hpp"
#include "app/localdata/LocalDataProvider.hpp"
#include "app/signals/Signals.hpp"
#include "data/config/QuestConfigs.hpp"
#include "data/config/RewardConfigs.hpp"
#include "engine/signals/SignalBus.hpp"
#include "support/TestSupport.hpp"
#include "telemetry/analytics/AnalyticsHandler.hpp"

#include <gtest/gtest.h>

namespace {

using Handlers::Analytics::AnalyticsHandler;
using Torvane::Analytics::Core::ParameterValue;
using Torvane::Analytics::Core::Parameters;
using Models::Locations::ItemType;


// Stores the parameters with their types, so a test can check which type a value was sent as; Text
// gives the printed form for the plain comparisons.
class RecordingService final : public Torvane::Analytics::Core::IAnalyticsService {
public:
    void Initialize() override { ++initialized; }
    using IAnalytics::Track;
    void Track(const std::string& name, Parameters parameters) override { events.emplace_back(name, parameters); }
    const char* Name() const override { return "RecordingService"; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.first);
        return names;
    }
    std::string Text(std::size_t i, const std::string& name) const {
        const ParameterValue* v = events.at(i).second.Find(name);
        return v ? Torvane::Analytics::Core::ValueText(*v) : "<none>";
    }
    int initialized = 0;
    std::vector<std::pair<std::string, Parameters>> events;
};

}  // namespace

// Stand-ins named like the windows the handler watches (it compares the classes' short names).
namespace analytics_test_windows {
class ShopWindowPresenter {};
class BonusWheelWindowPresenter {};
// The window that is not tracked: showing it must add no event.
class QuitWindowPresenter {};
}  // namespace analytics_test_windows

namespace {

// One installation with its folder, clock, bus and recorded events, around a handler that can be
// replaced. The order of the members matters: data is built from temp's path, and the handler is
// declared last so that it is destroyed before the objects it was given.
struct HandlerFixture {
    explicit HandlerFixture(std::int64_t nowMs = 1'700'000'000'000) : now(nowMs) {
        // The signals are declared before the handler is initialized on the bus and before a test
        // fires one.
        Installers::DeclareSignals(bus);
        Make();
    }
    void Make() {
        AnalyticsHandler::Sources sources;
        // Ids are sorted by prefix: "chest_1" is a Chest, "house_2" or "a" a Building, and
        // "unknown" has no type at all.
        sources.itemType = [](const std::string& id) -> std::optional<ItemType> {
            if (id == "unknown") return std::nullopt;
            return id.rfind("chest", 0) == 0 ? ItemType::Chest : ItemType::Building;
        };
        // Reads the fixture's clock at each call, so a test moves time by assigning to now.
        sources.nowUnixMs = [this] { return now; };
        sources.deviceId = [] { return std::string("device-1"); };
        sources.installReferrer = [] { return std::optional<std::string>("{\"store\":\"none\"}"); };
        handler = std::make_unique<AnalyticsHandler>(bus, service, model, data, sources);
        handler->Initialize();
    }
    // Plays the next start of the app. The old handler is disposed of before the new one is made,
    // so that two never answer the same signal, and the recorded events are cleared so that
    // Names() shows the new start alone. The model, the data provider and the folder stay.
    void Restart() {
        handler->Dispose();
        handler.reset();
        service.events.clear();
        Make();
    }

    testsupport::TempDir temp;
    std::int64_t now;
    engine::SignalBus bus;
    RecordingService service;
    Torvane::Analytics::AnalyticsDataModel model;
    Core::Data::LocalDataProvider data{temp.Path()};
    std::unique_ptr<AnalyticsHandler> handler;
};

TEST(AnalyticsHandler, ItemEventsAreGroupedByIdInFirstOccurrenceOrderAndMergesCountFirst) {
    HandlerFixture f;
    Signals::Merge::MergeResponseSuccessSignal merge;
    // house_2 occurs twice around chest_1, so the result is one event for house_2 with qty 2, then
    // one for chest_1. The unknown id is left out.
    merge.ItemsToCreate = {{{}, "house_2"}, {{}, "chest_1"}, {{}, "house_2"}, {{}, "unknown"}};
    f.bus.Fire(merge);
    Signals::Map::SpawnItemsSignal chest;
    chest.ItemsIds = {"a", "b", "a"};
    chest.Placement = Game::Map::SpawnItemPlacement::Chest;
    chest.CurrencyType = Models::CurrencyType::Soft;
    chest.Price = 5;
    f.bus.Fire(chest);
    Signals::Map::SpawnSingleItemSignal fromDrone;
    fromDrone.ItemId = "a";
    fromDrone.Placement = Game::Map::SpawnItemPlacement::Drone;
    f.bus.Fire(fromDrone);

    // One response counts as one merge, however many items it creates.
    EXPECT_EQ(f.model.MergeCount, 1);
    ASSERT_EQ(f.service.events.size(), 4u);  // the unknown id and the drone's spawn send nothing
    struct Row {
        const char* id;
        const char* qty;
        const char* type;
        const char* currency;
        const char* coins;
        // The two chest rows both carry the full price of 5: it is neither divided between the
        // items nor multiplied by qty.
        const char* placement;
    } rows[] = {{"house_2", "2", "Building", "merge", "0", "Field"},
                {"chest_1", "1", "Chest", "merge", "0", "Field"},
                {"a", "2", "Building", "Soft", "5", "Chest"},
                {"b", "1", "Building", "Soft", "5", "Chest"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(f.service.events[i].first, "game_get_item");
        EXPECT_EQ(f.service.Text(i, "item_id"), rows[i].id);
        EXPECT_EQ(f.service.Text(i, "qty"), rows[i].qty);
        EXPECT_EQ(f.service.Text(i, "item_type"), rows[i].type);
        EXPECT_EQ(f.service.Text(i, "currency_type"), rows[i].currency);
        EXPECT_EQ(f.service.Text(i, "coins_minus"), rows[i].coins);
        EXPECT_EQ(f.service.Text(i, "placement"), rows[i].placement);
    }
    // The type travels as the enum and not as text, which leaves each destination to convert or
    // drop it.
    EXPECT_TRUE(std::holds_alternative<ItemType>(*f.service.events[0].second.Find("item_type")));
}

// Fires the signals one after another on a single handler and checks the order of the events
// first, since the parameter checks below pick events by index.
TEST(AnalyticsHandler, SignalsMapToTheirEventsAndParameters) {
    HandlerFixture f;
    // The price picks the currency: 0 is reported as "free", and 7 in the next call as "hard".
    f.bus.Fire(Signals::TimerSkip::TimerSkipSignal{"mine_1", "r1", 0, 0.0f});
    f.bus.Fire(Signals::TimerSkip::TimerSkipSignal{"mine_1", "r1", 7, 0.0f});
    // Missing currency and missing energy end in the same event and differ in currency_type,
    // "hard" here and "energy" for the next signal.
    f.bus.Fire(Signals::UI::NotEnoughCurrencySignal{"shop_pack", 30, Models::CurrencyType::Hard});
    f.bus.Fire(Signals::UI::NotEnoughEnergySignal{"mine_1", 3});
    // Creating the user is reported as reaching level 1.
    f.bus.Fire(Signals::CreateUserSignal{});
    f.bus.Fire(Signals::Store::StoreResetSignal{true});
    Signals::UI::ShowWindowSignal settings;
    settings.WindowType = typeid(analytics_test_windows::QuitWindowPresenter);
    f.bus.Fire(settings);
    Signals::UI::ShowWindowSignal shop;
    shop.WindowType = typeid(analytics_test_windows::ShopWindowPresenter);
    f.bus.Fire(shop);
    f.bus.Fire(Signals::UI::CloseWindowSignal{typeid(analytics_test_windows::ShopWindowPresenter)});

    auto energy = std::make_shared<Services::Rewards::RewardTypes::EnergyCurrencyReward>();
    energy->Amount = 25;
    auto hard = std::make_shared<Services::Rewards::RewardTypes::HardCurrencyReward>();
    // An energy reward is credited to the wheel only between the wheel window's opening and its
    // closing. Of the three energy rewards fired here, just the middle one is sent, with its
    // amount of 25.
    f.bus.Fire(Signals::RewardApplySignal{typeid(*energy), energy});  // no wheel requested: nothing
    Signals::UI::ShowWindowSignal wheel;
    wheel.WindowType = typeid(analytics_test_windows::BonusWheelWindowPresenter);
    f.bus.Fire(wheel);
    // A reward of another kind is passed over and does not use up the wait: the energy reward that
    // follows is still reported.
    f.bus.Fire(Signals::RewardApplySignal{typeid(*hard), hard});  // not energy: nothing
    f.bus.Fire(Signals::RewardApplySignal{typeid(*energy), energy});
    f.bus.Fire(Signals::UI::CloseWindowSignal{typeid(analytics_test_windows::BonusWheelWindowPresenter)});
    // Comes after the reported reward and after the window has closed, so nothing is sent.
    f.bus.Fire(Signals::RewardApplySignal{typeid(*energy), energy});

    EXPECT_EQ(f.service.Names(),
              (std::vector<std::string>{"game_skip_time", "game_skip_time", "game_not_enough_currency",
                                        "game_not_enough_currency", "game_levelup", "game_update_shop",
                                        "game_open_shop", "game_close_shop", "bonus_launch_wheel"}));
    EXPECT_EQ(f.service.Text(0, "currency_type"), "free");
    EXPECT_EQ(f.service.Text(0, "price"), "0");
    EXPECT_EQ(f.service.Text(1, "currency_type"), "hard");
    EXPECT_EQ(f.service.Text(2, "currency_type"), "hard");
    EXPECT_EQ(f.service.Text(2, "price"), "30");
    EXPECT_EQ(f.service.Text(3, "currency_type"), "energy");
    EXPECT_EQ(f.service.Text(4, "levelup_number"), "1");
    EXPECT_EQ(f.service.Text(5, "method"), "reset_for_hard");
    EXPECT_EQ(f.service.Text(8, "energy_earned"), "25");
}

TEST(AnalyticsHandler, OneTimeEventsAreSentOncePerInstallationAndDayOneOnlyInsideItsWindow) {
    constexpr std::int64_t hour = 3600LL * 1000;
    struct Case {
        // Both ends of the window count: 24 and 48 hours send the event, while 0 is too early and
        // 50 too late.
        std::int64_t hoursAfterInstall;
        bool dayOne;
    } cases[] = {{0, false}, {24, true}, {30, true}, {48, true}, {50, false}};
    for (const auto& c : cases) {
        // A new fixture has its own folder, so each case begins as a fresh installation.
        HandlerFixture f;
        const std::int64_t install = f.now;
        f.handler->TrackOneTimeEvents();
        EXPECT_EQ(f.service.Names(), (std::vector<std::string>{"bi_install", "bi_install_aso"}));
        EXPECT_EQ(f.service.Text(0, "appsflyer_device_id"), "device-1");
        EXPECT_EQ(f.service.Text(1, "store_ad_json"), "{\"store\":\"none\"}");

        // The next start, some hours later, loads the recorded events and install time.
        f.now = install + c.hoursAfterInstall * hour;
        f.Restart();
        // The install time has to stay that of the first start and not become the moved clock's.
        EXPECT_EQ(f.model.InstallTime, install);
        f.handler->TrackOneTimeEvents();
        // The second call must add nothing: the install events were recorded by the first start,
        // and day one by the call just before.
        f.handler->TrackOneTimeEvents();
        const auto expected = c.dayOne ? std::vector<std::string>{"day_1_retention"} : std::vector<std::string>{};
        EXPECT_EQ(f.service.Names(), expected) << c.hoursAfterInstall;
    }
}

}  // namespace
