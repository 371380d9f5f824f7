// The analytics fan-out, its destinations over the SDK stand-ins, the consent filter and the
// common parameters.

#include "platform/analytics/JsonLinesFile.hpp"
#include "support/TestSupport.hpp"
#include "telemetry/analytics/AnalyticsNetworks.hpp"
#include "telemetry/analytics/AnalyticsService.hpp"
#include "telemetry/analytics/CommonParametersProvider.hpp"
#include "data/profile/EnergyDataModel.hpp"
#include "data/profile/WalletDataModel.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <stdexcept>

namespace {

using namespace Torvane::Analytics::Adapters;
namespace AC = Torvane::Analytics::Core;
using Torvane::Analytics::AnalyticsConsent;
using Torvane::Analytics::AnalyticsDataModel;
using Torvane::Analytics::CommonParametersProvider;
using AC::Parameters;
using Models::Locations::ItemType;

// Reads a destination's output, one JSON value per line. A file that doesn't exist counts as no
// records, because a destination that was sent nothing may not have made one; a malformed line
// makes parse throw and fails the test.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    if (!std::filesystem::exists(file)) return lines;
    std::istringstream in(testsupport::ReadFile(file));
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::vector<std::string> EventNames(const std::filesystem::path& file) {
    std::vector<std::string> names;
    for (const auto& line : Lines(file)) names.push_back(line["event"]);
    return names;
}

// A destination that can be made to fail. It counts or records the call before it throws, so a
// test can tell a call that arrived and failed from one that never came.
class RecordingNetwork final : public AC::IAnalytics {
public:
    explicit RecordingNetwork(bool throws = false) : throws_(throws) {}
    void Initialize() override {
        ++initialized;
        if (throws_) throw std::runtime_error("no SDK");
    }
    using IAnalytics::Track;
    void Track(const std::string& name, Parameters parameters) override {
        events.emplace_back(name, parameters);
        if (throws_) throw std::runtime_error("broken");
    }
    const char* Name() const override { return "RecordingNetwork"; }
    int initialized = 0;
    std::vector<std::pair<std::string, Parameters>> events;

private:
    bool throws_;
};

class FixedParameters final : public AC::IParametersProvider {
public:
    // Gives the same "coins" for every event, a name that the first event below also sets itself.
    Parameters GetParameters(const std::string&) override { return {{"coins", std::int32_t{7}}}; }
};

TEST(AnalyticsService, CommonParametersReplaceEventOnesAndABrokenDestinationDoesNotStopTheOthers) {
    // The failing destination comes first in the list, so an exception that escaped from it would
    // keep the calls from reaching the second one.
    auto broken = std::make_shared<RecordingNetwork>(true);
    auto after = std::make_shared<RecordingNetwork>();
    AC::AnalyticsService service({broken, after}, std::make_shared<FixedParameters>());
    service.Initialize();
    EXPECT_EQ(after->initialized, 1);
    service.Track("game_open_shop", {{"coins", std::int32_t{1}}, {"placement", std::string("Field")}});
    service.Track("game_close_shop");
    ASSERT_EQ(after->events.size(), 2u);
    // The broken destination has thrown in Initialize and in the first Track, and still gets the
    // second event: a failure does not remove it.
    ASSERT_EQ(broken->events.size(), 2u);
    for (const auto* network : {broken.get(), after.get()}) {
        const Parameters& p = network->events[0].second;
        // The event was tracked with coins 1 and the provider says 7, so the common value wins.
        EXPECT_EQ(std::get<std::int32_t>(*p.Find("coins")), 7);
        EXPECT_EQ(p.begin()->first, "coins");  // replaced in place, order kept
        // The second event had no parameters of its own; the one it carries is the provider's.
        EXPECT_EQ(network->events[1].second.Size(), 1u);
    }
}

// The five destinations behind one service, each writing to its own file below dir. They are given
// the same consent object, so one SetDecision governs them together. Consent is declared before
// the services that use it and therefore outlives them.
struct Destinations {
    explicit Destinations(const std::filesystem::path& dir) : dir(dir) {
        auto sdk = [&](const char* name) { return std::make_shared<platform::analytics::AnalyticsSdk>(dir, name); };
        platformService = std::make_shared<AnalyticsPlatformService>(sdk("app_analytics"));
        social = std::make_shared<SocialAppEventsAnalyticsNetwork>(sdk("social_app_events"), consent, nullptr);
        app = std::make_shared<AppAnalyticsNetwork>(platformService, consent);
        service = std::make_unique<AC::AnalyticsService>(
            std::vector<std::shared_ptr<AC::IAnalytics>>{
                std::make_shared<EventAnalyticsNetwork>(sdk("event_analytics"), consent),
                std::make_shared<DeviceMetricsAnalyticsNetwork>(sdk("device_metrics"), consent),
                std::make_shared<AttributionAnalyticsNetwork>(sdk("attribution"), consent,
                                                              AC::AnalyticsPlacement({"day_1_retention"})),
                social, app},
            nullptr);
    }
    // The name has to be the one given to sdk() in the constructor, since each file is called
    // after its SDK.
    std::filesystem::path File(const char* name) const { return platform::analytics::AnalyticsSdk::Folder(dir) / (std::string(name) + ".jsonl"); }
    void Start() {
        // The platform service is not one of the fan-out's destinations, so it is started on its
        // own, ahead of them.
        platformService->Initialize();
        service->Initialize();
    }

    std::filesystem::path dir;
    AnalyticsConsent consent;
    std::shared_ptr<AnalyticsPlatformService> platformService;
    std::shared_ptr<SocialAppEventsAnalyticsNetwork> social;
    std::shared_ptr<AppAnalyticsNetwork> app;
    std::unique_ptr<AC::AnalyticsService> service;
};

TEST(AnalyticsDestinations, EachTakesItsEventsAndConvertsItsValues) {
    testsupport::TempDir temp;
    Destinations d(temp.Path());
    // Consent is given before anything is tracked, so what is missing from a file below was left
    // out by the destination itself.
    d.consent.SetDecision(true, true);
    d.Start();
    d.service->Track("bi_install", {{"appsflyer_device_id", std::string("dev")}});
    d.service->Track("ad_impression_show_mopub");
    d.service->Track("game_get_item", {{"item_type", ItemType::Chest}, {"qty", std::int32_t{2}}, {"price", 1.5f}});
    d.service->Track("day_1_retention", {{"appsflyer_device_id", std::string("dev")}, {"n", std::int64_t{3}}});

    const std::vector<std::string> all = {"bi_install", "ad_impression_show_mopub", "game_get_item", "day_1_retention"};
    EXPECT_EQ(EventNames(d.File("event_analytics")), all);
    EXPECT_EQ(EventNames(d.File("social_app_events")), all);
    EXPECT_EQ(EventNames(d.File("app_analytics")), all);
    // Device metrics leaves out bi_install and the ad event; the three lists above it hold all
    // four names.
    EXPECT_EQ(EventNames(d.File("device_metrics")), (std::vector<std::string>{"game_get_item", "day_1_retention"}));
    const auto attribution = Lines(d.File("attribution"));
    ASSERT_EQ(attribution.size(), 1u);
    // Attribution values are written as strings: the 64-bit 3 arrives as "3".
    EXPECT_EQ(attribution[0]["params"], (nlohmann::json{{"appsflyer_device_id", "dev"}, {"n", "3"}}));

    // Index 2 is game_get_item, the third event tracked. App analytics drops the enum item_type
    // and keeps the numbers as numbers, while event analytics writes the enum's name, "Chest".
    const auto app = Lines(d.File("app_analytics"))[2]["params"];
    EXPECT_FALSE(app.contains("item_type"));
    EXPECT_EQ(app["qty"], 2);
    EXPECT_DOUBLE_EQ(app["price"].get<double>(), 1.5);
    EXPECT_EQ(Lines(d.File("event_analytics"))[2]["params"]["item_type"], "Chest");
}

TEST(AnalyticsDestinations, EventsBeforeTheSdksAreUpArriveAfterwardsInOrderWithTheirTrackingParameters) {
    testsupport::TempDir temp;
    Destinations d(temp.Path());
    // The decision is already made, so the only thing the events wait for is the start of the
    // SDKs.
    d.consent.SetDecision(true, true);
    d.service->Track("first", {{"event_timestamp", std::int64_t{100}}});
    d.service->Track("second", {{"event_timestamp", std::int64_t{200}}});
    // The app and social destinations each keep their own buffer, so both hold the two events.
    EXPECT_EQ(d.app->Buffered(), 2u);
    EXPECT_EQ(d.social->Buffered(), 2u);
    EXPECT_TRUE(Lines(d.File("app_analytics")).empty());
    d.Start();
    EXPECT_EQ(d.app->Buffered(), 0u);
    EXPECT_EQ(d.social->Buffered(), 0u);
    for (const char* file : {"app_analytics", "social_app_events"}) {
        const auto lines = Lines(d.File(file));
        ASSERT_EQ(lines.size(), 2u) << file;
        EXPECT_EQ(lines[0]["event"], "first");
        // The second event still has the timestamp 200 it was tracked with: delivery passes on the
        // stored parameters and does not stamp them again.
        EXPECT_EQ(lines[1]["params"]["event_timestamp"], 200);
    }
    // Subscribing after the platform came up is answered at once.
    int calls = 0;
    d.platformService->SubscribeInitialize([&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST(AnalyticsConsent, RecordsWaitForTheDecisionAndOnlyWhatItAllowsIsWritten) {
    struct Case {
        const char* name;
        bool ads, analytics;
        // The expected line counts: eventAnalytics is used for the event, device and app files,
        // which need the analytics choice. The social file stays empty with analytics alone and
        // fills when ads are allowed too.
        std::size_t eventAnalytics, social;
    } cases[] = {
        {"refused", false, false, 0, 0},
        {"analytics only", false, true, 2, 0},
        {"both", true, true, 2, 2},
    };
    for (const auto& c : cases) {
        testsupport::TempDir temp;
        Destinations d(temp.Path());
        d.Start();
        d.service->Track("before");
        EXPECT_EQ(Lines(d.File("event_analytics")).size(), 0u) << c.name;  // undecided: held
        d.consent.SetDecision(c.ads, c.analytics);
        d.service->Track("after");
        EXPECT_EQ(Lines(d.File("event_analytics")).size(), c.eventAnalytics) << c.name;
        EXPECT_EQ(Lines(d.File("device_metrics")).size(), c.eventAnalytics) << c.name;
        EXPECT_EQ(Lines(d.File("app_analytics")).size(), c.eventAnalytics) << c.name;
        EXPECT_EQ(Lines(d.File("social_app_events")).size(), c.social) << c.name;
        // Nothing stays pending, not even after a refusal: the held records are then discarded, so
        // a later start cannot send them.
        EXPECT_EQ(d.consent.Pending(), 0u);
    }
}

TEST(EventBuffer, KeepsTheNewestThousandAndDeliversEachOnce) {
    AC::EventBuffer buffer;
    // With room for 1000, adding 1005 events pushes out the oldest five, e0 to e4, and e5 becomes
    // the first.
    for (int i = 0; i < 1005; ++i) buffer.Add("e" + std::to_string(i), {});
    EXPECT_EQ(buffer.Size(), AC::EventBuffer::kMaxEvents);
    RecordingNetwork target;
    buffer.FlushEvents(target);
    ASSERT_EQ(target.events.size(), AC::EventBuffer::kMaxEvents);
    EXPECT_EQ(target.events.front().first, "e5");
    EXPECT_EQ(buffer.Size(), 0u);

    // A destination that throws keeps the failed event and those after it, not those delivered.
    struct FailsOnSecond final : AC::IAnalytics {
        void Initialize() override {}
        using IAnalytics::Track;
        void Track(const std::string& name, Parameters) override {
            // Throws before the name is noted, so delivered lists only the events that were really
            // taken.
            if (name == "b" && !recovered) throw std::runtime_error("down");
            delivered.push_back(name);
        }
        const char* Name() const override { return "FailsOnSecond"; }
        bool recovered = false;
        std::vector<std::string> delivered;
    } flaky;
    for (const char* name : {"a", "b", "c"}) buffer.Add(name, {});
    // The first flush delivers a, fails on b and passes the exception to the caller. b and c stay
    // in the buffer, so the second flush continues with b and a is not sent twice.
    EXPECT_THROW(buffer.FlushEvents(flaky), std::runtime_error);
    flaky.recovered = true;
    buffer.FlushEvents(flaky);
    EXPECT_EQ(flaky.delivered, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(JsonLinesFile, RotatesWhenALineWouldPassTheLimit) {
    testsupport::TempDir temp;
    // The folder "a" does not exist yet, so the first Append has to create it.
    const auto file = temp.Path() / "a" / "events.jsonl";
    platform::analytics::JsonLinesFile lines(file, 100);
    // A record is 33 characters as compact JSON, so ten need at least 330 and the limit of 100 is
    // reached more than once. Both files have to stay within it after that.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(lines.Append({{"event", "e" + std::to_string(i)}, {"pad", "xxxxxxxxxx"}}));
    auto rotated = file;
    // += adds to the file name and gives events.jsonl.1; the / operator would have made a path
    // below the file.
    rotated += ".1";
    ASSERT_TRUE(std::filesystem::exists(rotated));
    EXPECT_LE(std::filesystem::file_size(file), 100u);
    EXPECT_LE(std::filesystem::file_size(rotated), 100u);
    // The newest record is in the live file, never in the rotated one.
    EXPECT_EQ(Lines(file).back()["event"], "e9");
}

TEST(CommonParameters, SessionsLastFiveMinutesFromTheirStartAndExcludedEventsCarryNone) {
    Models::WalletDataModel wallet(Models::CurrencyMap{{Models::CurrencyType::Soft, 10}, {Models::CurrencyType::Hard, 2},
                                                       {Models::CurrencyType::Location, 1}});
    Models::EnergyDataModel energy(40, Core::DateTime{});
    AnalyticsDataModel model;
    model.MergeCount = 4;
    std::int64_t now = 1'700'000'000'000;
    // The provider reads now through a reference, so the loop below sets the time of each event by
    // assigning to it.
    CommonParametersProvider provider(wallet, energy, model, [&] { return now; });
    const std::int64_t minute = 60'000;
    struct Step {
        std::int64_t at;  // minutes after the first event
        const char* event;
        int session;
    } steps[] = {{0, "game_open_shop", 1}, {1, "x", 1}, {3, "x", 1}, {4, "x", 1}, {5, "gdpr_show", 2},
                 {9, "x", 2},  {10, "x", 3}, {20, "x", 4}};
    const std::int64_t start = now;
    for (const auto& step : steps) {
        now = start + step.at * minute;
        const auto p = provider.GetParameters(step.event);
        EXPECT_EQ(model.SessionId, step.session) << step.at;
        // gdpr_show carries no common parameters, yet it did start session 2, as the check above
        // shows.
        if (CommonParametersProvider::EventShouldNotHaveCommonParameters(step.event)) {
            EXPECT_TRUE(p.Empty());
            continue;
        }
        std::vector<std::string> names;
        for (const auto& [name, value] : p) names.push_back(name);
        // The order is fixed as well as the set of names. Soft currency is sent as "coins" and
        // hard currency as "diamonds".
        EXPECT_EQ(names, (std::vector<std::string>{"event_timestamp", "session_id", "coins", "diamonds",
                                                   "location_currency", "energy", "n_merges"}));
        // std::get throws when the value has another type, so these lines also hold the timestamp
        // to 64 bits and the others to 32.
        EXPECT_EQ(std::get<std::int64_t>(*p.Find("event_timestamp")), now);
        EXPECT_EQ(std::get<std::int32_t>(*p.Find("session_id")), step.session);
        EXPECT_EQ(std::get<std::int32_t>(*p.Find("coins")), 10);
        EXPECT_EQ(std::get<std::int32_t>(*p.Find("diamonds")), 2);
        EXPECT_EQ(std::get<std::int32_t>(*p.Find("energy")), 40);
        EXPECT_EQ(std::get<std::int32_t>(*p.Find("n_merges")), 4);
    }
}

}  // namespace
