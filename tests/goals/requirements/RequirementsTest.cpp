/*
 * Exercises goal requirements in two layers. The first tests drive requirements directly: counters
 * compare on each write, composites follow their children, and fulfil and cancel events come in a
 * fixed order. The later ones register requirements with RequirementsService, which passes them to
 * the tracker for their type; trackers then advance them from bus signals, or from ticks in the
 * case of timers. The TrackersTest fixture holds the profile data, the clock and the trackers, and
 * plays the part of the scene by initializing, ticking and disposing them. A requirement has to be
 * registered before the signal that should count for it.
 */
#include <gtest/gtest.h>

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/Signals.hpp"
#include "data/config/QuestConfigs.hpp"
#include "data/config/StoreConfigs.hpp"
#include "data/profile/DiscoveriesDataModel.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "goals/requirements/RequirementTrackers.hpp"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Requirements;
using namespace Requirements::Implementation;
using Abstract::IntRequirementType;
using engine::log::Level;

// A counter with a free comparison.
class TestCounter final : public Abstract::IntValueRequirement {
public:
    using IntValueRequirement::IntValueRequirement;
};

// The order in which the events of a requirement were raised.
struct EventLog {
    std::vector<std::string> events;
    // The handlers keep a pointer to this log, so it must stay alive as long as the requirement
    // may raise events. The name is copied into each handler, which lets one log hold the events
    // of several requirements in their true order.
    void Attach(IRequirement& r, const std::string& name) {
        r.FulfilEvent().Subscribe([this, name](IRequirement&) { events.push_back(name + ":fulfil"); });
        r.CancelEvent().Subscribe([this, name](IRequirement&) { events.push_back(name + ":cancel"); });
        // Only counters have a change event; for other kinds the cast gives null and the log
        // records just fulfil and cancel.
        if (auto* counter = dynamic_cast<Abstract::IntValueRequirement*>(&r))
            counter->CurrentValueChangedEvent().Subscribe([this, name](IRequirement&) { events.push_back(name + ":change"); });
    }
};

TEST(CountingRequirement, ComparisonsFulfilOnlyWhenAWriteMeetsThem) {
    struct Case {
        IntRequirementType type;
        int required;
        std::vector<int> writes;  // SetCurrentValue in order
        int fulfilledAfter;       // index of the write that fulfils; -1: never
    };
    // In the first case 3 > 3 fails and 4 > 3 holds, so the write at index 1 fulfils. In the Equal
    // case 3 and 7 both miss 5, and only the third write, index 2, meets it.
    const std::vector<Case> cases = {
        {IntRequirementType::More, 3, {3, 4}, 1},
        {IntRequirementType::MoreOrEqual, 0, {0}, 0},  // pending until the first write
        {IntRequirementType::MoreOrEqual, 5, {4, 5}, 1},
        {IntRequirementType::Equal, 5, {3, 7, 5}, 2},  // jumping past stays pending
        {IntRequirementType::LessOrEqual, 2, {5, 2}, 1},
        {IntRequirementType::Less, 2, {2, 1}, 1},
    };
    for (const auto& c : cases) {
        TestCounter counter(c.required, c.type);
        // A new counter is pending even where its starting value would already meet the
        // comparison, as with MoreOrEqual 0, because the comparison is made on a write.
        EXPECT_FALSE(counter.Fulfilled());
        int fulfilledAt = -1;
        for (std::size_t i = 0; i < c.writes.size(); ++i) {
            counter.SetCurrentValue(c.writes[i]);
            if (counter.Fulfilled() && fulfilledAt < 0) fulfilledAt = static_cast<int>(i);
            // Stops here since a fulfilled counter refuses further writes and logs an error for
            // each.
            if (counter.Fulfilled()) break;
        }
        EXPECT_EQ(fulfilledAt, c.fulfilledAfter) << "type " << static_cast<int>(c.type) << " required " << c.required;
    }
}

TEST(CountingRequirement, StepRaisesChangeBeforeFulfilAndAFinishedCounterRefusesWrites) {
    // The first argument is the number of merges wanted, the second the smallest merge that
    // counts. The second plays no part here, as the value is set directly and not by a tracker.
    MergeRequirement merge(2, 3);
    EventLog log;
    log.Attach(merge, "m");
    merge.SetCurrentValue(1);  // no change event
    // Goes from 1 to 2 and so reaches the required 2. A listener to the change event hears of the
    // new value before anyone is told of the fulfilment.
    merge.ChangeCurrentValueBy(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"m:change", "m:fulfil"}));

    engine::log::LogCapture capture;
    merge.ChangeCurrentValueBy(5);
    merge.SetCurrentValue(9);
    // Neither the step by 5 nor the write of 9 gets in, so the value stays at the 2 that fulfilled
    // it. Each refused call logs its own error, hence the count of 2.
    EXPECT_EQ(merge.CurrentValue(), 2);
    EXPECT_EQ(capture.Count(Level::Error, "Trying to modify fulfilled or cancelled requirement."), 2);

    // A fulfilled requirement can be cancelled; Fulfilled stays.
    merge.Cancel();
    // A second cancel is harmless and raises no further event, which the count of one below
    // checks.
    merge.Cancel();
    EXPECT_TRUE(merge.Fulfilled());
    EXPECT_TRUE(merge.Cancelled());
    EXPECT_EQ(log.events.back(), "m:cancel");
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "m:cancel"), 1);
}

TEST(CountingRequirement, CancelDropsEveryHandlerAndFulfillingACancelledOneIsRefused) {
    SpendEnergyRequirement spend(3);
    StoryQuestCompletedRequirement quest("10001");
    EventLog log;
    log.Attach(spend, "s");
    log.Attach(quest, "q");
    // The cancel handlers still run for this call; they are dropped only afterwards, together with
    // the fulfil and change handlers.
    spend.Cancel();
    quest.Cancel();
    engine::log::LogCapture capture;
    // On a live requirement both calls would raise events, since the step of 3 meets the required
    // 3. After the cancel the log keeps just the two cancel entries.
    spend.ChangeCurrentValueBy(3);
    quest.SetFulfilled();
    EXPECT_EQ(log.events, (std::vector<std::string>{"s:cancel", "q:cancel"}));
    EXPECT_EQ(capture.Count(Level::Error, "Trying to set cancelled requirement as fulfilled"), 1);
    EXPECT_FALSE(quest.Fulfilled());

    // Fulfilled from its construction, without any call or event.
    FulfilledRequirement always;
    EXPECT_TRUE(always.Fulfilled());

    WaitTillTimeRequirement timer(*Core::DateTime::FromParts(2024, 1, 1));
    // Fulfilment freezes the date as well: the move to 2025 is refused with an error and the timer
    // keeps 2024.
    timer.SetFulfilled();
    timer.SetRequiredDateTime(*Core::DateTime::FromParts(2025, 1, 1));
    EXPECT_EQ(timer.RequiredDateTime(), *Core::DateTime::FromParts(2024, 1, 1));
    EXPECT_EQ(capture.Count(Level::Error, "Trying to modify fulfilled or disposed requirement."), 1);
}

TEST(CompositeRequirement, FulfilsWithItsLastPendingChildAndCancelsItsChildren) {
    auto a = std::make_shared<MarketPurchaseRequirement>(1);
    auto b = std::make_shared<CollectEnergyRequirement>(1);
    auto done = std::make_shared<FulfilledRequirement>();
    CompositeRequirement composite({a, b, done});
    ASSERT_EQ(composite.Children().size(), 2u);  // the fulfilled child is skipped

    EventLog log;
    log.Attach(*b, "b");  // subscribed after the composite
    log.Attach(composite, "all");
    // The composite goes from two pending children to one and must still wait for b.
    a->ChangeCurrentValueBy(1);
    EXPECT_FALSE(composite.Fulfilled());
    b->ChangeCurrentValueBy(1);
    EXPECT_TRUE(composite.Fulfilled());
    EXPECT_TRUE(composite.Children().empty());
    // The step of b raises its change first, then its fulfil handlers run in the order they
    // subscribed. The composite subscribed in its constructor, ahead of the log, so its own
    // fulfilment is complete before the log hears that b is fulfilled.
    EXPECT_EQ(log.events, (std::vector<std::string>{"b:change", "all:fulfil", "b:fulfil"}));

    engine::log::LogCapture capture;
    auto c = std::make_shared<SpendEnergyRequirement>(4);
    CompositeRequirement second({c});
    // A duplicate child is reported in the log and otherwise ignored, unlike a null child, which
    // throws.
    second.AddChild(c);
    EXPECT_EQ(capture.Count(Level::Error, "Trying to add duplicate 'SpendEnergyRequirement' child requirement into CompositeRequirement"), 1);
    // Cancelling goes downwards, so a child shared with other code is cancelled for that code too.
    second.Cancel();
    EXPECT_TRUE(c->Cancelled());

    EXPECT_THROW(CompositeRequirement(nullptr), std::invalid_argument);
    EXPECT_THROW(CompositeRequirement(std::vector<RequirementPtr>{nullptr}), std::invalid_argument);

    // Built only from fulfilled children: nothing to wait for, and never fulfilled.
    CompositeRequirement empty({done});
    EXPECT_FALSE(empty.Fulfilled());
}

class TrackersTest : public ::testing::Test {
protected:
    // Stands in for the start of a scene. The signals are declared first, so the bus knows them
    // before any tracker is initialized on it; the service comes last and is given the same
    // trackers that the fixture goes on ticking and disposing.
    TrackersTest() {
        Installers::DeclareSignals(bus_);
        // The level is passed as a callback and the other sources as addresses of fixture members,
        // so data a test changes later is seen by the trackers.
        trackers_ = Trackers::CreateTrackers({bus_, [this] { return level_; }, &tutorial_, &story_, &discoveries_, &time_});
        // Initialize, Dispose and Tick are each optional for a tracker: the cast gives null for
        // one that lacks the interface, and the loop passes it by.
        for (auto& tracker : trackers_)
            if (auto* init = dynamic_cast<engine::di::IInitializable*>(tracker.get())) init->Initialize();
        service_ = std::make_unique<Service::RequirementsService>(trackers_);
    }
    // A test may already have disposed the trackers itself, as the scene end test does, so Dispose
    // has to bear a second call. Where a test emptied trackers_, the loop has nothing to do.
    ~TrackersTest() override {
        for (auto& tracker : trackers_)
            if (auto* disposable = dynamic_cast<engine::di::IDisposable*>(tracker.get())) disposable->Dispose();
    }
    // Ticking does not move the clock; a test sets time_.now first and then ticks.
    void TickTimers() {
        for (auto& tracker : trackers_)
            if (auto* tick = dynamic_cast<engine::di::ITickable*>(tracker.get())) tick->Tick();
    }

    // A clock that stands at noon until a test moves it, so times equal to now can be tested
    // exactly.
    struct FakeTime final : Core::Services::ITimeProvider {
        Core::DateTime now = *Core::DateTime::FromParts(2024, 5, 1, 12);
        Core::DateTime CurrentTime() const override { return now; }
    } time_;
    engine::SignalBus bus_;
    int level_ = 3;
    Models::TutorialDataModel tutorial_;
    Models::StoryQuestsProgressDataModel story_;
    Models::DiscoveriesDataModel discoveries_;
    // Declared after the bus, the clock and the profile data, so the trackers are destroyed before
    // the things they point to.
    std::vector<std::shared_ptr<Trackers::IRequirementTracker>> trackers_;
    std::unique_ptr<Service::RequirementsService> service_;
};

TEST_F(TrackersTest, EachCounterKindCountsOnlyTheSignalsThatConcernIt) {
    using ConfigsData::Store::Packs::MarketPurchasePack;
    auto quest = std::make_shared<ConfigsData::Quests::StoryQuestData>();
    auto character = std::make_shared<ConfigsData::Quests::CharacterQuestData>();
    struct Case {
        std::string name;
        std::shared_ptr<Abstract::IntValueRequirement> requirement;
        std::function<void()> fire;
        // The total after fire() has run once, counted from 0.
        int expected;
    };
    // Each required amount, 9 or 99, lies above its expected total. No counter is fulfilled on the
    // way, so the exact count can be read: spending 7 hard and 5 soft gives 5 for the soft
    // requirement.
    const Case cases[] = {
        {"merge of 4 against minimum 5", std::make_shared<MergeRequirement>(9, 5),
         [&] { bus_.Fire(Signals::Merge::MergeResponseSuccessSignal{.MergedItemsCount = 4}); }, 0},
        {"merge of 5 against minimum 5", std::make_shared<MergeRequirement>(9, 5),
         [&] { bus_.Fire(Signals::Merge::MergeResponseSuccessSignal{.MergedItemsCount = 5}); }, 1},
        {"chest with empty id counts any", std::make_shared<OpenChestRequirement>(9, ""),
         [&] { bus_.Fire(Signals::MapItems::ChestOpenedSignal{"70001"}); bus_.Fire(Signals::MapItems::ChestOpenedSignal{"70002"}); }, 2},
        {"chest with id counts its own", std::make_shared<OpenChestRequirement>(9, "70002"),
         [&] { bus_.Fire(Signals::MapItems::ChestOpenedSignal{"70001"}); bus_.Fire(Signals::MapItems::ChestOpenedSignal{"70002"}); }, 1},
        {"obstacle with id", std::make_shared<DestroyObstacleRequirement>(9, "80001"),
         [&] { bus_.Fire(Signals::MapItems::ObstacleDestroyedSignal{"80001"}); bus_.Fire(Signals::MapItems::ObstacleDestroyedSignal{"80002"}); }, 1},
        {"spending hard does not count for soft", std::make_shared<SpendCurrencyRequirement>(99, Models::CurrencyType::Soft),
         [&] { bus_.Fire(Signals::CurrencySubtractedSignal{Models::CurrencyType::Hard, 7, 0}); bus_.Fire(Signals::CurrencySubtractedSignal{Models::CurrencyType::Soft, 5, 0}); }, 5},
        {"collect currency adds the amount", std::make_shared<CollectCurrencyRequirement>(99, Models::CurrencyType::Hard),
         [&] { bus_.Fire(Signals::UserProfile::CurrencyAddedSignal{Models::CurrencyType::Hard, 4, 0}); bus_.Fire(Signals::UserProfile::CurrencyAddedSignal{Models::CurrencyType::Soft, 9, 0}); }, 4},
        {"energy added", std::make_shared<CollectEnergyRequirement>(99),
         [&] { bus_.Fire(Signals::UserProfile::EnergyAddedSignal{6}); }, 6},
        {"energy spent", std::make_shared<SpendEnergyRequirement>(99),
         [&] { bus_.Fire(Signals::UserProfile::EnergySubtractedSignal{2}); bus_.Fire(Signals::UserProfile::EnergySubtractedSignal{3}); }, 5},
        {"collected item of its design", std::make_shared<CollectRequirement>(9, "60001"),
         [&] { bus_.Fire(Signals::MapItems::ItemCollectedSignal{"60001"}); bus_.Fire(Signals::MapItems::ItemCollectedSignal{"60002"}); }, 1},
        {"market packs only", std::make_shared<MarketPurchaseRequirement>(9),
         [&] { bus_.Fire(Signals::Store::StorePurchaseSuccessSignal{std::make_shared<MarketPurchasePack>()});
               // A plain store pack is not a MarketPurchasePack, so the count stays at the 1 from
               // the purchase before it.
               bus_.Fire(Signals::Store::StorePurchaseSuccessSignal{std::make_shared<ConfigsData::Store::StorePack>()});
               // A purchase signal without a pack must be survived too, and adds nothing.
               bus_.Fire(Signals::Store::StorePurchaseSuccessSignal{}); }, 1},
        {"story quests completed", std::make_shared<CompleteStoryQuestsRequirement>(9),
         [&] { bus_.Fire(Signals::Quests::StoryQuestCompletedSignal{quest}); }, 1},
        {"character quests completed", std::make_shared<CharacterQuestsRequirement>(9),
         [&] { bus_.Fire(Signals::Quests::CharacterQuestCompletedSignal{character}); }, 1},
        {"fireflies", std::make_shared<CollectFirefliesRequirement>(9),
         [&] { bus_.Fire(Signals::Fireflies::FireflyFellSignal{}); }, 1},
    };
    for (const auto& c : cases) {
        // Registration comes before the signals, as a tracker counts only for requirements it
        // already holds.
        service_->RegisterRequirement(c.requirement);
        c.fire();
        EXPECT_EQ(c.requirement->CurrentValue(), c.expected) << c.name;
        // Takes the requirement out of its tracker, so that it does not go on counting the signals
        // of later cases.
        c.requirement->Cancel();
    }
}

TEST_F(TrackersTest, GoalsMetAlreadyAreFulfilledInsideRegistration) {
    // All of this progress is made before registration and no signal is fired for it, so a tracker
    // can only learn of it by asking the profile data when the requirement arrives.
    tutorial_.CompleteHardTutorial(Models::TutorialDataModel::HardTutorialType::DailyTask);
    tutorial_.ActivateSoftTutorial("soft_1");
    tutorial_.CompleteSoftTutorial("soft_1");
    story_.AddCompletedQuest("10001");
    discoveries_.AddItem(Models::DiscoveriesDataModel::ItemType{}, "20104");
    struct Case {
        std::string name;
        RequirementPtr requirement;
        bool met;
    };
    // With level_ at 3, a required 3 is met and 4 is not. The timer counts an equal time as
    // reached, while one second later is still ahead. The merge counter wants 0 and still stays
    // pending, because registering it writes no value.
    const Case cases[] = {
        {"level reached", std::make_shared<PlayerLevelRequirement>(3), true},
        {"level not reached", std::make_shared<PlayerLevelRequirement>(4), false},
        {"hard tutorial by name", std::make_shared<TutorialStepCompletedRequirement>("DailyTask"), true},
        {"hard tutorial name is case-sensitive", std::make_shared<TutorialStepCompletedRequirement>("dailytask"), false},
        {"soft tutorial complete", std::make_shared<TutorialStepCompletedRequirement>("soft_1"), true},
        {"story quest completed", std::make_shared<StoryQuestCompletedRequirement>("10001"), true},
        {"story quest not completed", std::make_shared<StoryQuestCompletedRequirement>("10002"), false},
        {"item discovered", std::make_shared<UnlockDiscoveryItemRequirement>("20104"), true},
        {"time reached (equal)", std::make_shared<WaitTillTimeRequirement>(time_.now), true},
        {"time ahead", std::make_shared<WaitTillTimeRequirement>(time_.now + std::chrono::seconds(1)), false},
        {"counters never", std::make_shared<MergeRequirement>(0, 3), false},
    };
    for (const auto& c : cases) {
        service_->RegisterRequirement(c.requirement);
        // Nothing is fired or ticked in between, so a goal that is met must be fulfilled before
        // RegisterRequirement returns. A subscriber that wants to hear of it has to subscribe
        // before registering.
        EXPECT_EQ(c.requirement->Fulfilled(), c.met) << c.name;
    }
}

TEST_F(TrackersTest, IdAndTimerTrackersFulfilOnTheirEventAndDropWhatTheyFulfil) {
    auto step = std::make_shared<TutorialStepCompletedRequirement>("DailyTask");
    auto other = std::make_shared<TutorialStepCompletedRequirement>("hard_merge3_4");
    auto level = std::make_shared<PlayerLevelRequirement>(5);
    const auto t0 = time_.now + std::chrono::seconds(10);
    auto early = std::make_shared<WaitTillTimeRequirement>(t0);
    auto late = std::make_shared<WaitTillTimeRequirement>(t0);
    std::vector<std::string> order;
    early->FulfilEvent().Subscribe([&](IRequirement&) { order.push_back("early"); });
    late->FulfilEvent().Subscribe([&](IRequirement&) { order.push_back("late"); });
    // The step requirement is registered twice, so the trackers also have to cope with the same
    // object coming in again.
    for (const RequirementPtr& r : std::vector<RequirementPtr>{step, other, level, early, late, step}) service_->RegisterRequirement(r);

    // The signal carries the enum value while the requirement holds the name, so the tracker has
    // to match DailyTask across the two. The requirement for another step stays pending.
    bus_.Fire(Signals::Tutorial::HardTutorialCompleteSignal{Models::TutorialDataModel::HardTutorialType::DailyTask});
    EXPECT_TRUE(step->Fulfilled());
    EXPECT_FALSE(other->Fulfilled());
    // The level is taken from the signal: level_ still says 3 here, yet the 5 in the signal
    // fulfils the requirement.
    bus_.Fire(Signals::UserLevelUpSignal(5, ""));
    EXPECT_TRUE(level->Fulfilled());

    TickTimers();
    EXPECT_TRUE(order.empty());
    // Both timers fall due on the same tick, at exactly ten seconds after noon. The first tick
    // came with the clock still at noon and had to leave them alone.
    time_.now = t0;
    TickTimers();
    EXPECT_EQ(order, (std::vector<std::string>{"late", "early"}));  // reverse registration order
}

TEST_F(TrackersTest, ParkedAndCancelledRequirementsAndSceneEnd) {
    engine::log::LogCapture capture;
    // No tracker serves TestCounter, so the service logs an error and keeps the requirement
    // waiting instead of dropping it. Its cancel is what takes it off the waiting list.
    auto parked = std::make_shared<TestCounter>(1, IntRequirementType::More);
    service_->RegisterRequirement(parked);
    EXPECT_EQ(capture.Count(Level::Error, "Fulfilment tracker for requirement type"), 1);
    EXPECT_EQ(service_->AwaitingCount(), 1u);
    parked->Cancel();
    EXPECT_EQ(service_->AwaitingCount(), 0u);

    // A second tracker for a served type is refused.
    service_->RegisterTracker(Trackers::CreateTrackers({bus_, {}, nullptr, nullptr, nullptr, nullptr}).front());
    EXPECT_EQ(capture.Count(Level::Error, "There is already tracker, which handle 'PlayerLevelRequirement' requirements!"), 1);

    // A composite registers its pending children; the last one's tracker fulfils it.
    auto merges = std::make_shared<MergeRequirement>(1, 3);
    auto chests = std::make_shared<OpenChestRequirement>(1, "");
    auto composite = std::make_shared<CompositeRequirement>(std::vector<RequirementPtr>{merges, chests});
    // Only the composite is handed over; both children reach their trackers through it. A merge of
    // 3 meets the minimum of 3 and fills the required count of 1, and the chest "x" counts because
    // an empty id takes any chest.
    service_->RegisterRequirement(composite);
    bus_.Fire(Signals::Merge::MergeResponseSuccessSignal{.MergedItemsCount = 3});
    bus_.Fire(Signals::MapItems::ChestOpenedSignal{"x"});
    EXPECT_TRUE(composite->Fulfilled());

    // A cancelled requirement leaves its tracker; the rest are cancelled at scene end.
    auto cancelled = std::make_shared<SpendEnergyRequirement>(5);
    auto open = std::make_shared<SpendEnergyRequirement>(5);
    service_->RegisterRequirement(cancelled);
    service_->RegisterRequirement(open);
    cancelled->Cancel();
    // Spends 2 after the cancel: the cancelled requirement stays at 0, while the open one stands
    // at 2 of 5 and is still held at the scene's end.
    bus_.Fire(Signals::UserProfile::EnergySubtractedSignal{2});
    EXPECT_EQ(cancelled->CurrentValue(), 0);
    EXPECT_EQ(open->CurrentValue(), 2);
    bool told = false;
    open->CancelEvent().Subscribe([&](IRequirement&) { told = true; });
    // Disposing cancels what a tracker still holds, so an owner waiting for the goal is told that
    // it will not be met.
    for (auto& tracker : trackers_)
        if (auto* disposable = dynamic_cast<engine::di::IDisposable*>(tracker.get())) disposable->Dispose();
    EXPECT_TRUE(told);
}

}  // namespace

namespace {

// A requirement its tracker let go of (fulfilled, or cancelled) no longer calls the tracker: its
// owner may cancel it later, after the tracker's scene has ended (the tracker is gone then).
TEST_F(TrackersTest, ARequirementTheTrackerDroppedCallsItNoMoreWhenCancelledLater) {
    auto merges = std::make_shared<MergeRequirement>(1, 3);
    auto spend = std::make_shared<SpendEnergyRequirement>(5);
    service_->RegisterRequirement(merges);
    service_->RegisterRequirement(spend);
    // Registering leaves a handler on the cancel event, through which the tracker learns that it
    // should let go.
    EXPECT_FALSE(merges->CancelEvent().Empty());
    bus_.Fire(Signals::Merge::MergeResponseSuccessSignal{.MergedItemsCount = 3});
    ASSERT_TRUE(merges->Fulfilled());
    // Fulfilment must take that handler away along with the requirement. The spend requirement is
    // still tracked, so its handler has to stay.
    EXPECT_TRUE(merges->CancelEvent().Empty());
    EXPECT_FALSE(spend->CancelEvent().Empty());

    // With the trackers gone, the owner's cancel of a requirement they once held reaches nothing.
    auto later = std::make_shared<MergeRequirement>(1, 3);
    service_->RegisterRequirement(later);
    bus_.Fire(Signals::Merge::MergeResponseSuccessSignal{.MergedItemsCount = 3});
    EXPECT_TRUE(later->CancelEvent().Empty());
    for (auto& tracker : trackers_)
        if (auto* disposable = dynamic_cast<engine::di::IDisposable*>(tracker.get())) disposable->Dispose();
    // The trackers are shared between this list and the service, so both must let go before the
    // trackers are really destroyed.
    trackers_.clear();
    service_.reset();
    later->Cancel();  // a use after free under the sanitizer while the handler stayed
}

}  // namespace
