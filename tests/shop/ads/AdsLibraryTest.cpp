/*
 * Drives the ads service over a simulated SDK and compares its rewarded events, written as lines
 * of text, with the expected sequence. The Ads helper subscribes to the events in its constructor,
 * Start then initializes the service and lets the first load finish, and a test goes on from an
 * empty log. Loading and playing advance only as Run ticks the SDK with the helper's own clock, so
 * no real time passes. The last test needs none of this and checks the banner size conversion
 * alone.
 */
#include "platform/ads/AdsService.hpp"
#include "platform/ads/AdsSdk.hpp"

#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::ads::AdOutcome;
using platform::ads::AdsSdk;
using Torvane::Ads::Config::AdPlacements;
using Torvane::Ads::Config::AdsConfig;
using Torvane::Ads::Service::MediationAdsService;
using Torvane::Ads::Service::MediationBannerSizeConverter;

// The library over the SDK stand-in, with every rewarded event written into one log.
struct Ads {
    // The SDK is shared between the service and the test, which steers it directly. The handlers
    // capture this, so an Ads object must stay where it was built and not be copied or moved.
    explicit Ads(AdsConfig config = Config(), AdsSdk::Settings settings = {})
        : sdk(std::make_shared<AdsSdk>(settings)), service(std::move(config), {}, sdk) {
        service.RewardedVideoAdOpened.Subscribe([this](const std::string& p) { log.push_back("opened " + p); });
        service.RewardedVideoAdClosed.Subscribe(
            [this](const std::string& p, bool r) { log.push_back("closed " + p + (r ? " rewarded" : " early")); });
        service.RewardedVideoAvailabilityChanged.Subscribe(
            [this](const std::string& p, bool a) { log.push_back("available " + p + (a ? " yes" : " no")); });
        service.RewardedVideoAdReceivedReward.Subscribe([this](const std::string& p, const std::string& c, int a) {
            log.push_back("reward " + p + " " + c + " " + std::to_string(a));
        });
        service.RewardedVideoAdShowFailed.Subscribe(
            [this](const std::string& p, const std::string& e) { log.push_back("failed " + p + ": " + e); });
    }
    // Only these two placements exist; the refusal test relies on "fireflies" not being among
    // them.
    static AdsConfig Config() {
        AdsConfig config;
        config.RewardedPlacements = AdPlacements({"timeSkip", "test"});
        return config;
    }
    // Frames of 0.1 s.
    void Run(double seconds) {
        // The margin absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0, and
        // without it Run(1.0) would tick an eleventh time.
        for (double end = now + seconds; now < end - 1e-9;) {
            now += 0.1;
            sdk->Tick(now);
        }
    }
    // One second is enough for the automatic first load. Its availability event is then dropped,
    // so the log holds only what the test itself causes.
    void Start() {
        service.Initialize(true);
        Run(1.0);
        log.clear();
    }

    // Declared before service because members are built in this order and service is given this
    // pointer.
    std::shared_ptr<AdsSdk> sdk;
    MediationAdsService service;
    std::vector<std::string> log;
    double now = 0.0;
};

// A reward is reported before the close, and a failed show reports neither an opening nor a
// closing.
TEST(AdsLibraryTest, RewardedVideoOutcomesReportTheirPlacementAndReloadAfterUse) {
    struct Case {
        std::optional<AdOutcome> outcome;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {AdOutcome::Complete, {"opened test", "reward test hard 10", "closed test rewarded"}},
        {AdOutcome::Skip, {"opened test", "closed test early"}},
        {AdOutcome::Fail, {"failed test: The ad could not be played"}},
        // No decision: it plays for its length, then pays.
        {std::nullopt, {"opened test", "reward test hard 10", "closed test rewarded"}},
    };
    for (const auto& c : cases) {
        Ads ads;
        ads.Start();
        ASSERT_TRUE(ads.service.IsRewardedReady());
        if (c.outcome) ads.sdk->QueueOutcome(*c.outcome);
        ads.service.ShowRewarded("test");
        // Longer than the five seconds an undecided ad plays, leaving time for the next video to
        // load.
        ads.Run(6.0);
        std::vector<std::string> got(ads.log.begin(), ads.log.end());
        // Every outcome uses the video up and loads the next one.
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), "available ad_loading yes");
        // The reload event is the same for all cases, so it is checked once and taken off before
        // the rest is compared.
        got.pop_back();
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(ads.service.IsRewardedReady());
    }
}

TEST(AdsLibraryTest, RefusalsNameTheRequestedPlacement) {
    Ads ads;
    ads.Start();
    ads.service.ShowRewarded("fireflies");
    // The refusal is in the log at once, without a tick in between, and the SDK was never asked to
    // show anything.
    EXPECT_EQ(ads.log, (std::vector<std::string>{"failed fireflies: No 'fireflies' rewarded placement in the config!"}));
    EXPECT_FALSE(ads.sdk->IsShowing());

    AdsConfig off = Ads::Config();
    off.IsRewardedEnabled = false;
    Ads disabled(off);
    disabled.Start();
    disabled.service.LoadRewarded();
    disabled.service.ShowRewarded("test");
    // Loading and showing together leave a single entry, under ad_loading and not under "test".
    EXPECT_EQ(disabled.log, (std::vector<std::string>{"failed ad_loading: Rewared ads are OFF in the config!"}));
    EXPECT_FALSE(disabled.service.IsRewardedReady());
}

TEST(AdsLibraryTest, LoadingFollowsTheSettings) {
    // Two loads before the first completes request one video; auto-loading off loads nothing.
    AdsConfig manual = Ads::Config();
    manual.IsAutoLoadingEnabled = false;
    Ads ads(manual);
    ads.Start();
    EXPECT_FALSE(ads.service.IsRewardedReady());
    ads.service.LoadRewarded();
    ads.service.LoadRewarded();
    ads.Run(1.0);
    // Two requests, one availability event: the second joined the load already under way.
    EXPECT_EQ(ads.log, (std::vector<std::string>{"available ad_loading yes"}));
    ads.log.clear();
    ads.sdk->QueueOutcome(AdOutcome::Complete);
    ads.service.ShowRewarded("test");
    ads.Run(1.0);
    // The same second that suffices for a reload with automatic loading leaves nothing ready here.
    EXPECT_FALSE(ads.service.IsRewardedReady());
}

TEST(AdsLibraryTest, RewardAmountIsTruncatedTowardZero) {
    AdsSdk::Settings settings;
    // Truncated this gives 10, whereas rounding would give 11.
    settings.rewardAmount = 10.7;
    Ads ads(Ads::Config(), settings);
    ads.Start();
    ads.sdk->QueueOutcome(AdOutcome::Complete);
    ads.service.ShowRewarded("timeSkip");
    ads.Run(0.2);
    // Guards the index below: entry 0 is the opening and entry 1 the reward.
    ASSERT_GE(ads.log.size(), 2u);
    EXPECT_EQ(ads.log[1], "reward timeSkip hard 10");
}

TEST(AdsLibraryTest, TheAdViewCountsDownAndItsCloseButtonEndsItWithoutReward) {
    // Declared before ads so that it outlives the SDK, which is given a pointer to it.
    engine::ViewTree tree;
    Ads ads;
    ads.sdk->SetViewTree(&tree);
    ads.Start();
    ads.service.ShowRewarded("test");
    ads.Run(2.0);
    ASSERT_TRUE(ads.sdk->IsShowing());
    // Five seconds of play less two leaves three; the tolerance allows for one frame of 0.1 s.
    EXPECT_NEAR(ads.sdk->SecondsLeft(), 3.0, 0.11);
    ASSERT_EQ(tree.RootCount(), 1u);
    EXPECT_EQ(tree.GetRoot(0).Name(), "AdView");
    // The press is taken now, and the frame run next carries out the closing.
    EXPECT_TRUE(ads.sdk->PressClose());
    ads.Run(0.1);
    EXPECT_FALSE(ads.sdk->IsShowing());
    // The root can still be reached in the tree after that frame, but is marked as destroyed.
    EXPECT_TRUE(tree.GetRoot(0).IsDestroyed());
    ads.Run(1.0);  // the next video loads
    EXPECT_EQ(ads.log, (std::vector<std::string>{"opened test", "closed test early", "available ad_loading yes"}));
}

TEST(AdsLibraryTest, BannerSizeIsTheFirstNearestEntry) {
    struct Case {
        int width, height, code;
    };
    // Sizes need not match an entry: 1000x95 gets the same code 9 as 0x90. Width counts too: at
    // height 50, a width of 320 gives 2 and a width of 0 gives 8.
    for (const Case c : {Case{0, 90, 9}, Case{320, 50, 2}, Case{300, 260, 1}, Case{0, 50, 8}, Case{1000, 95, 9}}) {
        EXPECT_EQ(MediationBannerSizeConverter::Convert(c.width, c.height), c.code) << c.width << "x" << c.height;
    }
}

}  // namespace
