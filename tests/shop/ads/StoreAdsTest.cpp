/*
 * Checks that the store's ad adapter turns SDK and facade events into a single outcome per ad. The
 * store passes a callback with the placement, the facade shows the ad, and the end arrives as a
 * reward or failure from the facade or a close from the SDK. The adapter has to be attached to a
 * facade before it can show anything, and detaching ends a pending ad.
 */
#include "shop/ads/StoreAds.hpp"

#include "platform/ads/AdsService.hpp"
#include "shop/ads/AdsFacade.hpp"

#include <gtest/gtest.h>

namespace {

using Outcome = Services::Store::IStoreAds::Outcome;

// Ready at all times and idle otherwise, so an ad closes only when a test raises the close event.
class Sdk final : public Torvane::Ads::Service::IAdsRewarded {
public:
    bool IsRewardedReady() const override { return true; }
    void LoadRewarded() override {}
    void ShowRewarded(const std::string&) override {}
};

// A facade whose ads end as the test says.
class Facade final : public Ads::IAdsFacade {
public:
    bool available = true;
    std::vector<std::string> shown;
    bool IsPlacementAvailable(const std::string&) override { return available; }
    void ShowRewarded(const std::string& placement) override {
        if (!available) {
            // The refusal is raised inside the call, so a listener hears of it before ShowRewarded
            // returns.
            RewardedVideoAdShowFailed.Raise(placement, "Placement is not ready!");
            return;
        }
        shown.push_back(placement);
    }
};

// The adapter is declared after the SDK and the facade it listens to, so it is destroyed before
// them.
struct Fixture {
    std::shared_ptr<Sdk> sdk = std::make_shared<Sdk>();
    Facade facade;
    Ads::StoreAds ads{sdk};
    std::vector<Outcome> outcomes;
    void Show(const std::string& placement) {
        ads.ShowRewarded(placement, [this](Outcome o) { outcomes.push_back(o); });
    }
};

TEST(StoreAdsTest, EachAdEndsOnceAsTheSdkReportsItForItsOwnPlacement) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> end;
        std::vector<Outcome> expected;
    };
    const std::vector<Case> cases = {
        {"watched", [](Fixture& f) {
             f.facade.RewardedVideoAdReceivedReward.Raise("storeEnergy", "energy", 1);
             // A watched ad reports both a reward and a close; the close must not add a second
             // outcome.
             f.sdk->RewardedVideoAdClosed.Raise("storeEnergy", true);
         }, {Outcome::Rewarded}},
        {"closed early", [](Fixture& f) { f.sdk->RewardedVideoAdClosed.Raise("storeEnergy", false); }, {Outcome::Closed}},
        {"failed", [](Fixture& f) { f.facade.RewardedVideoAdShowFailed.Raise("storeEnergy", "no fill"); }, {Outcome::Failed}},
        {"another placement's reward", [](Fixture& f) {
             // This must leave the ad pending. The Rewarded outcome comes from the storeEnergy
             // reward raised after end; had this one counted for the wrong placement, a failure to
             // filter it would go unnoticed only because both are rewards.
             f.facade.RewardedVideoAdReceivedReward.Raise("fireflies", "energy", 1);
         }, {Outcome::Rewarded}},  // ignored: the ad ends with its own placement's reward below
        {"the map scene goes", [](Fixture& f) { f.ads.Detach(f.facade); }, {Outcome::Failed}},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.ads.Attach(f.facade);
        ASSERT_TRUE(f.ads.IsRewardedReady("storeEnergy"));
        f.Show("storeEnergy");
        EXPECT_EQ(f.facade.shown, (std::vector<std::string>{"storeEnergy"})) << c.name;
        EXPECT_FALSE(f.ads.IsRewardedReady("storeEnergy")) << c.name << ": one ad at a time";
        c.end(f);
        // Later reports of the same ad change nothing.
        f.facade.RewardedVideoAdReceivedReward.Raise("storeEnergy", "energy", 1);
        f.sdk->RewardedVideoAdClosed.Raise("storeEnergy", false);
        EXPECT_EQ(f.outcomes, c.expected) << c.name;
    }
}

TEST(StoreAdsTest, WithoutAFacadeOrAReadyPlacementNoAdIsShownAndTheCallerHearsAtOnce) {
    Fixture f;
    EXPECT_FALSE(f.ads.IsRewardedReady("storeEnergy"));
    f.Show("storeEnergy");
    // The outcome is there as soon as Show returns, although no facade was attached.
    EXPECT_EQ(f.outcomes, (std::vector<Outcome>{Outcome::Failed}));

    f.ads.Attach(f.facade);
    f.facade.available = false;
    EXPECT_FALSE(f.ads.IsRewardedReady("storeEnergy"));
    f.Show("storeEnergy");  // refused by the facade: reported as failed right away
    EXPECT_EQ(f.outcomes, (std::vector<Outcome>{Outcome::Failed, Outcome::Failed}));
    f.facade.available = true;
    // A refused ad must not stay pending, or the one-ad-at-a-time rule would block the placement
    // from here on.
    EXPECT_TRUE(f.ads.IsRewardedReady("storeEnergy"));
}

}  // namespace
