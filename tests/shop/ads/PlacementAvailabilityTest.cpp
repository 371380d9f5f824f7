/*
 * Checks when a rewarded placement may be offered, using hand-driven time, requirements and
 * backend answers, and when the facade passes an ad on to the game. The availability service asks
 * the backend for each placement's next time, then waits on requirements that the fake re-tests.
 * Backend calls are recorded in order and stay unanswered until a test picks one by index. The ad
 * SDK runs on its own time, apart from the clock the requirements read, so loading a video never
 * brings a placement closer to opening.
 */
#include "shop/ads/AdsFacade.hpp"
#include "shop/ads/PlacementAvailabilityService.hpp"

#include "app/time/ITimeProvider.hpp"
#include "goals/requirements/RequirementTrackers.hpp"
#include "platform/ads/AdsService.hpp"
#include "platform/ads/AdsSdk.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace {

using Core::DateTime;
using Requirements::RequirementPtr;
namespace Impl = Requirements::Implementation;

// Times are offsets from one fixed start, so At(300) is five minutes after the clock's initial
// value.
DateTime At(int seconds) { return *DateTime::FromParts(2026, 1, 1) + std::chrono::seconds(seconds); }

struct Clock final : Core::Services::ITimeProvider {
    DateTime now = At(0);
    DateTime CurrentTime() const override { return now; }
};

// Requirements met by the test's own state: time, level, completed ids. Check() re-tests what
// waits, as the trackers' per-frame tick does.
struct FakeRequirements final : Requirements::Service::IRequirementsService {
    const Clock& clock;
    int level = 1;
    std::set<std::string> done;
    std::vector<RequirementPtr> waiting;
    explicit FakeRequirements(const Clock& c) : clock(c) {}

    // A composite is not stored itself; its children are registered one by one, at any depth. A
    // leaf is tested at once, so a condition that already holds is met before this call returns.
    void RegisterRequirement(const RequirementPtr& r) override {
        if (auto composite = std::dynamic_pointer_cast<Impl::CompositeRequirement>(r)) {
            for (const auto& child : composite->Children()) RegisterRequirement(child);
            return;
        }
        waiting.push_back(r);
        Check();
    }
    void RegisterTracker(const std::shared_ptr<Requirements::Trackers::IRequirementTracker>&) override {}
    void Check() {
        // Walks a copy, because fulfilling a requirement may lead to another registration, and
        // growing the list would invalidate the loop's iterators.
        auto list = waiting;
        for (const auto& r : list) {
            // The copy can hold entries that were settled by a nested Check, so they are skipped
            // here.
            if (r->Fulfilled() || r->Cancelled()) continue;
            if (auto t = std::dynamic_pointer_cast<Impl::WaitTillTimeRequirement>(r)) {
                // The bound is inclusive: a time equal to now counts as reached, which is why an
                // answer of "now" opens a placement without any time passing.
                if (t->RequiredDateTime() <= clock.now) t->SetFulfilled();
            } else if (auto l = std::dynamic_pointer_cast<Impl::PlayerLevelRequirement>(r)) {
                // Only the level is handed over; the requirement itself decides whether that is
                // enough.
                l->SetCurrentValue(level);
            } else if (auto id = std::dynamic_pointer_cast<Requirements::Abstract::IdFulfilmentRequirement>(r)) {
                if (done.count(id->RequiredId())) id->SetFulfilled();
            }
        }
        std::erase_if(waiting, [](const RequirementPtr& r) { return r->Fulfilled() || r->Cancelled(); });
    }
};

// Answers only when the test says so.
struct FakeBackend final : Ads::IAdsPlacementBackend {
    struct Call {
        std::string function, placement;
        TimeCallback success;
        FailCallback fail;
    };
    std::vector<Call> calls;
    void GetAdsPlacement(const std::string& id, TimeCallback s, FailCallback f) override {
        calls.push_back({"getAdsPlacement", id, std::move(s), std::move(f)});
    }
    void WatchAd(const std::string& id, TimeCallback s, FailCallback f) override {
        calls.push_back({"watchAd", id, std::move(s), std::move(f)});
    }
    // The index is the position in the order of requests, and at() throws if that request was
    // never made. Answered calls stay in the list, so later indexes do not shift.
    void Answer(std::size_t i, DateTime next) { calls.at(i).success(next); }
    void Fail(std::size_t i) { calls.at(i).fail(ClientApi::RequestError{0, {}, 500, "ServerError", "boom"}); }
};

Ads::PlacementSettings Settings(std::string id, int level = 0, std::string tutorial = {}) {
    Ads::PlacementSettings s;
    s.PlacementId = std::move(id);
    s.RequiredPlayerLevel = level;
    s.RequiredTutorialStepId = std::move(tutorial);
    return s;
}

// Declaration order matters: requirements needs the clock, ads needs the SDK, and the service is
// built last from all of them.
struct Fixture {
    Clock clock;
    FakeRequirements requirements{clock};
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::shared_ptr<platform::ads::AdsSdk> sdk = std::make_shared<platform::ads::AdsSdk>();
    Torvane::Ads::Service::MediationAdsService ads{Config(), {}, sdk};
    Ads::PlacementAvailabilityService service;
    double sdkTime = 0.0;

    // By default there are two placements: timeSkip without a level condition and fireflies, which
    // needs level 3 while the fake player starts at 1.
    explicit Fixture(std::vector<Ads::PlacementSettings> placements = {Settings("timeSkip"), Settings("fireflies", 3)})
        : service(std::move(placements), &ads, clock, requirements, backend) {}
    static Torvane::Ads::Config::AdsConfig Config() {
        Torvane::Ads::Config::AdsConfig c;
        c.RewardedPlacements = Torvane::Ads::Config::AdPlacements({"timeSkip", "fireflies"});
        return c;
    }
    // Starts the ads library and gives the SDK ten ticks of 0.1, one second of its own time, to
    // get a video ready. The requirement clock stays where it was.
    void LoadVideo() {
        ads.Initialize(true);
        for (int i = 0; i < 10; ++i) sdk->Tick(sdkTime += 0.1);
    }
    void Pass(int seconds) {
        // The clock moves before the re-test; the other way round, a requirement would be met one
        // call late.
        clock.now = clock.now + std::chrono::seconds(seconds);
        requirements.Check();
    }
};

TEST(PlacementAvailabilityTest, ConfiguredPlacementsAskTheBackendAtStartAndOpenWhenTheirConditionsHold) {
    Fixture f;
    f.service.Initialize();
    ASSERT_EQ(f.backend->calls.size(), 2u);
    EXPECT_EQ(f.backend->calls[0].placement, "timeSkip");
    EXPECT_EQ(f.backend->calls[1].placement, "fireflies");
    // Asking about a placement whose request is unanswered gives false and must not send another
    // request.
    EXPECT_FALSE(f.service.IsPlacementAvailable("timeSkip"));
    EXPECT_EQ(f.backend->calls.size(), 2u) << "no second request while one is in flight";

    std::vector<std::pair<std::string, bool>> updates;
    f.service.AvailabilityUpdated.Subscribe([&](const std::string& id, bool a) { updates.emplace_back(id, a); });
    // An answer for "now" opens a placement without conditions in the same frame.
    f.backend->Answer(0, f.clock.now);
    EXPECT_TRUE(f.service.IsPlacementAvailable("timeSkip"));
    // Exactly one update is expected, so the pending fireflies placement must not report anything.
    EXPECT_EQ(updates, (std::vector<std::pair<std::string, bool>>{{"timeSkip", true}}));
    // The level condition holds it back until the player gets there.
    f.backend->Answer(1, f.clock.now);
    EXPECT_FALSE(f.service.IsPlacementAvailable("fireflies"));
    // Changing the level has no effect until Check passes it to the waiting requirement.
    f.requirements.level = 3;
    f.requirements.Check();
    EXPECT_TRUE(f.service.IsPlacementAvailable("fireflies"));
}

TEST(PlacementAvailabilityTest, APaidOutAdClosesThePlacementUntilTheWatchAnswerTimeHasCome) {
    Fixture f;
    f.LoadVideo();
    f.service.Initialize();
    f.backend->Answer(0, f.clock.now);
    ASSERT_TRUE(f.service.IsPlacementAvailable("timeSkip"));

    // The outcome is queued before the show and takes effect on the tick after it, which ends the
    // ad and triggers the watch report.
    f.sdk->QueueOutcome(platform::ads::AdOutcome::Complete);
    f.ads.ShowRewarded("timeSkip");
    f.sdk->Tick(f.sdkTime += 0.1);
    ASSERT_EQ(f.backend->calls.size(), 3u);
    EXPECT_EQ(f.backend->calls[2].function, "watchAd");
    // With the watch answer still open the next time is unknown, and MaxValue stands for that,
    // keeping the placement shut.
    EXPECT_EQ(f.service.GetNextAvailableTime("timeSkip"), DateTime::MaxValue());
    EXPECT_FALSE(f.service.IsPlacementAvailable("timeSkip"));
    EXPECT_EQ(f.backend->calls.size(), 3u) << "the watch request is in flight: no getAdsPlacement";

    // The clock still stands at At(0), so the wait is 300 s: after 299 s the placement is closed,
    // and one more second reaches the inclusive bound.
    f.backend->Answer(2, At(300));
    EXPECT_FALSE(f.service.IsPlacementAvailable("timeSkip"));
    f.Pass(299);
    EXPECT_FALSE(f.service.IsPlacementAvailable("timeSkip"));
    f.Pass(1);
    EXPECT_TRUE(f.service.IsPlacementAvailable("timeSkip"));
}

TEST(PlacementAvailabilityTest, FailedRequestsAreResentThreeTimesThenGiveUp) {
    Fixture f({Settings("timeSkip")});
    f.service.Initialize();
    f.backend->Fail(0);
    // Each round waits 2 s and then 1 s, so the resend comes exactly at 3 s. With resend = 1 there
    // is one call before that and two after, and Fail(1) then fails the newest, which starts the
    // next wait.
    for (int resend = 1; resend <= 3; ++resend) {
        f.Pass(2);
        EXPECT_EQ(f.backend->calls.size(), static_cast<std::size_t>(resend)) << "not before 3 s";
        f.Pass(1);
        ASSERT_EQ(f.backend->calls.size(), static_cast<std::size_t>(resend + 1));
        EXPECT_EQ(f.backend->calls.back().function, "getAdsPlacement");
        f.backend->Fail(resend);
    }
    // A full minute is far beyond the 3 s wait, so a fourth resend would show up here.
    f.Pass(60);
    EXPECT_EQ(f.backend->calls.size(), 4u) << "a first failure and three resends";
    EXPECT_FALSE(f.service.IsPlacementAvailable("timeSkip"));
}

TEST(PlacementAvailabilityTest, UnknownIdsAndStrayRewardsContactNothing) {
    Fixture f({Settings("timeSkip")});
    f.LoadVideo();
    f.service.Initialize();
    EXPECT_FALSE(f.service.IsPlacementAvailable("ad_loading"));
    // For ids that were not configured the next time is MaxValue, the same value as for a time not
    // yet known, whether or not availability was asked first.
    EXPECT_EQ(f.service.GetNextAvailableTime("ad_loading"), DateTime::MaxValue());
    EXPECT_EQ(f.service.GetNextAvailableTime("never_asked"), DateTime::MaxValue());
    EXPECT_THROW(f.service.IsPlacementAvailable(""), std::invalid_argument);
    // A reward on a placement nobody asked about is not reported.
    f.ads.RewardedVideoAdReceivedReward.Raise("other", "hard", 10);
    // The single call is the request timeSkip made at Initialize.
    EXPECT_EQ(f.backend->calls.size(), 1u);
    // A late answer after the service is gone changes nothing (and does not crash).
    f.service.Dispose();
    // The backend still holds the callback from before Dispose, so this runs it against a service
    // that has already shut down.
    f.backend->Answer(0, f.clock.now);
    EXPECT_FALSE(f.service.IsPlacementAvailable("timeSkip"));
}

TEST(AdsFacadeTest, OffersAnAdOnlyWhenLoadedAndAllowed) {
    Fixture f({Settings("timeSkip")});
    Ads::AdsFacade facade(f.ads, f.service);
    // The facade is initialized before the service, and both before the answer arrives, so it is
    // already in place when the placement is allowed.
    facade.Initialize();
    f.service.Initialize();
    std::vector<std::string> events;
    facade.RewardedVideoAdShowFailed.Subscribe([&](const std::string& p, const std::string& e) { events.push_back(p + ": " + e); });
    facade.RewardedVideoAdReceivedReward.Subscribe(
        [&](const std::string& p, const std::string& c, int a) { events.push_back(p + " +" + std::to_string(a) + " " + c); });
    facade.AdAvailabilityChanged.Subscribe(
        [&](const std::string& p, bool a) { events.push_back(p + (a ? " available" : " unavailable")); });

    // No video loaded: refused, the library is not asked.
    facade.ShowRewarded("timeSkip");
    EXPECT_FALSE(f.sdk->IsShowing());
    f.backend->Answer(0, f.clock.now);  // allowed, but still no video: no change reported
    f.LoadVideo();                       // "ad_loading" is no game placement: no change either
    // Only the refusal is expected. An entry about availability would mean that a change was
    // reported for the answer or for the loading.
    EXPECT_EQ(events, (std::vector<std::string>{"timeSkip: Placement is not ready!"}));
    events.clear();

    f.sdk->QueueOutcome(platform::ads::AdOutcome::Complete);
    facade.ShowRewarded("timeSkip");
    f.sdk->Tick(f.sdkTime += 0.1);
    // The text is placement, amount and currency: 10 and "hard" give "timeSkip +10 hard".
    EXPECT_EQ(events, (std::vector<std::string>{"timeSkip +10 hard"}));
    // The refused attempt is kept in the history as well, so two shows leave two entries with the
    // rewarded one last.
    ASSERT_EQ(facade.LastAds().size(), 2u);
    EXPECT_EQ(facade.LastAds().back().outcome, "rewarded");
}

}  // namespace
