// Ad and offer tracking: the ads library's events as analytics events, offer popups reported once
// until resolved, and paid impressions read from the SDK's JSON.

#include "engine/core/Preferences.hpp"
#include "platform/ads/AdsSdk.hpp"
#include "platform/ads/AdsService.hpp"
#include "shop/ads/AdsTracking.hpp"
#include "telemetry/ads/AdImpressionListener.hpp"
#include "telemetry/analytics/AnalyticsCore.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using Torvane::Analytics::Core::Parameters;

// Flattens each event into one line, the name followed by " key=value" for each parameter in
// order, so a test can compare a whole sequence of events with one assertion.
class Recorder final : public Torvane::Analytics::Core::IAnalyticsService {
public:
    void Initialize() override {}
    using IAnalytics::Track;
    void Track(const std::string& name, Parameters parameters) override {
        std::string line = name;
        for (const auto& [key, value] : parameters) line += " " + key + "=" + Torvane::Analytics::Core::ValueText(value);
        lines.push_back(line);
    }
    const char* Name() const override { return "Recorder"; }
    std::vector<std::string> lines;
};

// Keeps integers only: a string that is set is dropped, and GetString answers with the caller's
// default. HasKey therefore knows integer keys alone.
class MemoryPreferences final : public engine::IPreferences {
public:
    int GetInt(const std::string& key, int d) const override { return ints.count(key) ? ints.at(key) : d; }
    void SetInt(const std::string& key, int v) override { ints[key] = v; }
    std::string GetString(const std::string&, const std::string& d) const override { return d; }
    void SetString(const std::string&, const std::string&) override {}
    bool HasKey(const std::string& key) const override { return ints.count(key) != 0; }
    void DeleteKey(const std::string& key) override { ints.erase(key); }
    void DeleteAll() override { ints.clear(); }
    std::map<std::string, int> ints;
};

TEST(AdsAnalyticsTest, RewardedAdsReportStartThenShowOrCancelOrFailWithTheirPlacement) {
    auto sdk = std::make_shared<platform::ads::AdsSdk>();
    Torvane::Ads::Config::AdsConfig config;
    config.RewardedPlacements = Torvane::Ads::Config::AdPlacements({"timeSkip"});
    config.InterstitialPlacements = Torvane::Ads::Config::AdPlacements({"pause"});
    Torvane::Ads::Service::MediationAdsService ads(config, {}, sdk);
    Recorder analytics;
    MemoryPreferences preferences;
    // The list {0} holds the counts at which a milestone event is due. The preferences start
    // empty, so the counters read as their defaults.
    auto tracker = std::make_shared<Torvane::Ads::Analytics::CommonAdsAnalyticsTracker>(
        std::vector<int>{0}, analytics, Torvane::Ads::Utils::AdsPerformTracker(&preferences));
    Torvane::Ads::Analytics::AdsAnalyticsService service(tracker, ads);
    service.Initialize();
    double now = 0.0;
    auto run = [&](int frames) {
        // Time moves before the tick, so the first frame is at 0.1 and ten frames make one second.
        for (int i = 0; i < frames; ++i) sdk->Tick(now += 0.1);
    };
    ads.Initialize(false);
    run(10);
    for (auto outcome : {platform::ads::AdOutcome::Complete, platform::ads::AdOutcome::Skip, platform::ads::AdOutcome::Fail}) {
        // The outcome has to be queued before the ad is shown, because it decides how that ad
        // ends.
        sdk->QueueOutcome(outcome);
        ads.ShowRewarded("timeSkip");
        run(10);
    }
    sdk->QueueOutcome(platform::ads::AdOutcome::Complete);
    ads.ShowInterstitial("pause");
    run(2);
    // Completing gives start then show, skipping gives start then cancel, and failing gives a fail
    // line with no start. The milestone line comes before the interstitial's own show line.
    EXPECT_EQ(analytics.lines, (std::vector<std::string>{
                                   "ad_rewarded_start placement=timeSkip",
                                   "ad_rewarded_show placement=timeSkip",
                                   "ad_rewarded_start placement=timeSkip",
                                   "ad_rewarded_cancel placement=timeSkip",
                                   "ad_rewarded_fail placement=timeSkip fail_reason=The ad could not be played",
                                   "ad_interstitial_start placement=pause",
                                   // Both counters at 0, and 0 is a step.
                                   "ad_performed_inter_0",
                                   "ad_interstitial_show placement=pause",
                               }));
    service.Dispose();
    sdk->QueueOutcome(platform::ads::AdOutcome::Complete);
    ads.ShowRewarded("timeSkip");
    run(10);
    // The eight lines are those checked above; the completed ad after Dispose adds none.
    EXPECT_EQ(analytics.lines.size(), 8u) << "nothing after dispose";
}

// A popup has to be open to be resolved, and resolving it closes it. Of the eight calls four send
// an event: the first Skip, the repeated Show, the repeated Skip and the Skip after Accept are
// ignored.
TEST(OfferTrackerTest, APopupIsReportedShownOnceAndResolvedOnce) {
    Recorder analytics;
    Ads::OfferTracker::OfferTracker tracker(analytics);
    tracker.Skip("time_skip");  // never shown: nothing
    tracker.Show("time_skip");
    tracker.Show("time_skip");
    tracker.Skip("time_skip");
    tracker.Skip("time_skip");
    tracker.Show("offer_1");
    tracker.Accept("offer_1");
    tracker.Skip("offer_1");  // the window closes after the purchase
    EXPECT_EQ(analytics.lines, (std::vector<std::string>{"offer_show_popup popup_name=time_skip",
                                                         "offer_skip_popup popup_name=time_skip",
                                                         "offer_show_popup popup_name=offer_1",
                                                         "offer_accept_popup popup_name=offer_1"}));
}

TEST(AdImpressionTest, ImpressionsAreReadByMemberNameAndMalformedOnesAreDropped) {
    // A null country reads as an empty string, and the unknown member "other" is ignored although
    // it is a number. A known member of the wrong kind is refused instead, as adunit_id 5 shows
    // below.
    const auto full = Torvane::Ads::AdImpressionData::Parse(
        R"({"adunit_id":"u1","adunit_format":"Rewarded Video","publisher_revenue":"0.01","country":null,"other":7})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->adunit_id, "u1");
    EXPECT_EQ(full->adunit_format, "Rewarded Video");
    EXPECT_EQ(full->publisher_revenue, "0.01");
    EXPECT_EQ(full->country, "");
    // Writing and reading again has to be stable: the null has become an empty string by now, and
    // the second text equals the first.
    const auto again = Torvane::Ads::AdImpressionData::Parse(full->ToJson());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ToJson(), full->ToJson());
    // rfind with position 0 tests for a prefix. It fixes the order of the first two members and
    // shows that adunit_name is written even though the input had none.
    EXPECT_EQ(full->ToJson().rfind(R"({"adunit_id":"u1","adunit_name":"")", 0), 0u) << full->ToJson();

    // Covers empty input, text that isn't JSON, JSON that isn't an object, members of the wrong
    // kind and deep nesting. Each has to give an empty result and not an exception.
    for (const char* bad : {"", "not json", "[1,2]", "\"text\"", R"({"adunit_id":5})", R"({"id":{"a":1}})",
                            "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"}) {
        EXPECT_FALSE(Torvane::Ads::AdImpressionData::Parse(bad)) << bad;
    }

    // The listener raises one record per impression the SDK reports.
    auto sdk = std::make_shared<platform::ads::AdsSdk>();
    Torvane::Ads::AdImpressionListener listener(sdk);
    listener.Initialize();
    std::vector<std::string> ids;
    listener.ImpressionTrackedEvent.Subscribe([&](const Torvane::Ads::AdImpressionData& d) { ids.push_back(d.id); });
    sdk->ImpressionTracked.Raise("u1", R"({"id":"imp-1"})");
    // The broken impression is dropped without an event and without disturbing the listener.
    sdk->ImpressionTracked.Raise("u1", "{broken");
    listener.Dispose();
    // Raised after Dispose, so imp-2 must not reach the subscriber, even though the subscription
    // itself is still in place.
    sdk->ImpressionTracked.Raise("u1", R"({"id":"imp-2"})");
    EXPECT_EQ(ids, (std::vector<std::string>{"imp-1"}));
}

}  // namespace
