/*
 * Checks the countdown timers, the server clock behind them and a small period clock by moving
 * time by hand, so no test waits. A hand-held real time feeds the time provider, which adds the
 * time elapsed since the last synchronisation to the server's value; each service pass then takes
 * the difference to the earlier time off the running timers. Moving the clock and running the pass
 * are separate steps, and the order matters: a change of time reaches a timer only at the next
 * pass. The period clock takes no part in this chain and is fed frame times directly.
 */
#include "app/time/IntervalClock.hpp"
#include "app/time/ServerTimeProvider.hpp"
#include "app/time/TimeInstaller.hpp"
#include "app/time/Timer.hpp"
#include "app/time/TimerFactory.hpp"
#include "app/time/TimerService.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "support/FakeLocalization.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Core::DateTime;
using Core::TimeSpan;
using namespace std::chrono_literals;

const DateTime kLogin = *DateTime::FromParts(2024, 5, 1, 12, 0, 0);

// Server time driven by a hand-moved real-time clock, as the frame loop's unscaled time would.
struct TimeRig {
    double realtime = 0.0;
    // The lambda keeps this rig's address and reads realtime through it. A rig must therefore stay
    // where it was built: a moved one would still read the old object's field.
    std::shared_ptr<Core::Services::ServerTimeProvider> provider =
        std::make_shared<Core::Services::ServerTimeProvider>([this] { return realtime; });
    std::shared_ptr<Timers::TimerService> service;
    std::unique_ptr<Timers::TimerFactory> factory;

    TimeRig() {
        // The login comes before the service is built, so the rig's timers run from a real server
        // date and not from the minimum date-time.
        provider->SetServerTime(kLogin);
        service = std::make_shared<Timers::TimerService>(provider);
        factory = std::make_unique<Timers::TimerFactory>(service);
    }

    // One frame of `seconds` real time.
    void Frame(double seconds) {
        // The clock moves first so that the pass sees these seconds. Frame(0.0) still runs a pass,
        // and a negative value turns the clock back.
        realtime += seconds;
        service->Tick();
    }
};

// Records a timer's events as "t@<seconds since start>" and "c@<seconds>".
struct EventLog {
    std::vector<std::string> events;
    const TimeRig* rig = nullptr;
    double start = 0.0;

    void Attach(Timers::ITimer& timer, const TimeRig& timeRig) {
        rig = &timeRig;
        start = timeRig.realtime;
        timer.TickEvent().Subscribe([this] { events.push_back("t@" + Seconds()); });
        timer.CompleteEvent().Subscribe([this](Timers::ITimer&) { events.push_back("c@" + Seconds()); });
    }
    std::string Seconds() const {
        // Rounding to whole tenths hides the error of summed doubles: 0.4 added three times is
        // slightly more than 1.2, gives 12 tenths and prints "1.2".
        const long tenths = std::lround((rig->realtime - start) * 10.0);
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    }
};

// Ticks belong to whole multiples of the interval since the start, not to one interval after the
// last tick. With 0.4 s frames the 1 s mark is noticed at 1.2, yet the next tick comes at 2.0 and
// not at 2.4.
TEST(Timer, TicksOnWholeIntervalsAndCompletesThenTicksOnceMore) {
    TimeRig rig;
    auto timer = rig.factory->Create();
    EventLog log;
    log.Attach(*timer, rig);

    timer->Start(10s, 1s);
    EXPECT_TRUE(timer->IsActive());
    for (int frame = 0; frame < 25; ++frame) rig.Frame(0.4);

    // On the last frame the completion comes before the final tick, so a tick handler that reads
    // the timer then already sees it finished.
    const std::vector<std::string> expected{"t@0.0", "t@1.2", "t@2.0", "t@3.2", "t@4.0", "t@5.2", "t@6.0",
                                            "t@7.2", "t@8.0", "t@9.2", "c@10.0", "t@10.0"};
    EXPECT_EQ(log.events, expected);
    EXPECT_EQ(timer->TimeLeft(), TimeSpan::zero());
    EXPECT_EQ(timer->Duration(), TimeSpan(10s));
    EXPECT_FALSE(timer->IsActive());
    EXPECT_EQ(rig.service->Count(), 0u);
}

// Missed intervals are not made up for. With 20 minutes left, a frame of 3600 s gives one
// completion and one tick, and the time left stops at zero instead of going negative.
TEST(Timer, ALongAbsenceCompletesTheTimerInOneFrame) {
    TimeRig rig;
    auto timer = rig.factory->Create();
    timer->Start(30min, 1s);
    for (int i = 0; i < 600; ++i) rig.Frame(1.0);  // ten minutes in the foreground
    EXPECT_EQ(timer->TimeLeft(), TimeSpan(20min));

    int completes = 0, ticks = 0;
    timer->CompleteEvent().Subscribe([&](Timers::ITimer& t) {
        ++completes;
        EXPECT_EQ(&t, timer.get());
    });
    timer->TickEvent().Subscribe([&] { ++ticks; });
    rig.Frame(3600.0);  // back after an hour in the background
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer->TimeLeft(), TimeSpan::zero());
    // The finished timer has left the service's list, so a further pass must not complete it
    // again.
    rig.Frame(1.0);
    EXPECT_EQ(completes, 1);
}

TEST(Timer, ZeroOrNegativeDurationCompletesOnTheNextPassEvenWithoutTimePassing) {
    for (const TimeSpan duration : {TimeSpan::zero(), TimeSpan(-5s)}) {
        TimeRig rig;
        auto timer = rig.factory->Create();
        int completes = 0;
        timer->CompleteEvent().Subscribe([&](Timers::ITimer&) { ++completes; });
        timer->Start(duration);
        // Start never completes a timer inside the call, even with nothing to count down. The
        // caller can still finish its own setup before the handler runs in the next pass.
        EXPECT_EQ(completes, 0);
        rig.Frame(0.0);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(timer->TimeLeft(), TimeSpan::zero());
    }
}

TEST(Timer, DeltasOfZeroKeepANegativeOneLengthensAndANegativeIntervalTicksEveryAdvance) {
    TimeRig rig;
    auto timer = rig.factory->Create();
    int ticks = 0;
    timer->TickEvent().Subscribe([&] { ++ticks; });
    // An interval below zero has no marks to wait for: one tick from Start and one from each of
    // the two empty frames make three.
    timer->Start(5s, -1s);
    EXPECT_EQ(ticks, 1);
    rig.Frame(0.0);
    rig.Frame(0.0);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(timer->TimeLeft(), TimeSpan(5s));
    rig.Frame(-2.0);  // the clock went back
    // A delta of -2 s is subtracted like any other, 5 - (-2) = 7, so the time left may exceed the
    // duration given to Start.
    EXPECT_EQ(timer->TimeLeft(), TimeSpan(7s));
    EXPECT_TRUE(timer->IsActive());
}

TEST(Timer, StopKeepsTimeLeftSilentlyAndAStartAfterItRestartsCleanly) {
    TimeRig rig;
    auto timer = rig.factory->Create();
    EventLog log;
    log.Attach(*timer, rig);
    timer->Start(10s, 1s);
    rig.Frame(2.5);
    timer->Stop();
    EXPECT_FALSE(timer->IsActive());
    EXPECT_EQ(timer->TimeLeft(), TimeSpan(7500ms));
    EXPECT_EQ(rig.service->Count(), 0u);
    rig.Frame(100.0);  // not advanced while stopped
    EXPECT_EQ(timer->TimeLeft(), TimeSpan(7500ms));
    EXPECT_EQ(log.events, (std::vector<std::string>{"t@0.0", "t@2.5"}));

    log.events.clear();
    // Labels count from this moment, when the real time already stands at 102.5, so the second run
    // reads from "0.0" again.
    log.start = rig.realtime;
    timer->Start(3s, 1s);
    EXPECT_EQ(timer->Duration(), TimeSpan(3s));
    // The third frame completes the timer; the fourth is there to show that nothing is logged
    // afterwards.
    for (int i = 0; i < 4; ++i) rig.Frame(1.0);
    EXPECT_EQ(log.events, (std::vector<std::string>{"t@0.0", "t@1.0", "t@2.0", "c@3.0", "t@3.0"}));

    // Starting a running timer restarts it, and it stays registered once.
    timer->Start(10s);
    timer->Start(20s);
    EXPECT_EQ(rig.service->Count(), 1u);
    EXPECT_EQ(timer->TimeLeft(), TimeSpan(20s));
}

TEST(TimerService, HandlersMayChangeTheTimerListDuringAPass) {
    TimeRig rig;
    // Timers join the list at Start and a pass walks it from the newest to the oldest. The starts
    // below follow the creation order, so the handler of the third runs while the other two are
    // still to be visited.
    auto first = rig.factory->Create();   // visited last
    auto second = rig.factory->Create();
    auto third = rig.factory->Create();   // visited first
    std::shared_ptr<Timers::ITimer> created;
    int restarts = 0;

    first->Start(10s);
    second->Start(10s);
    third->Start(1s);
    third->CompleteEvent().Subscribe([&](Timers::ITimer& self) {
        // The restarted timer completes again in the second frame. Without this guard the handler
        // would restart it once more, and the closing check that it is inactive would fail.
        if (restarts++ > 0) return;
        second->Stop();   // registered before: must not be advanced now
        first.reset();    // destroyed in the middle of the pass
        created = rig.factory->Create();
        created->Start(5s);  // registered during the pass: waits for the next one
        self.Start(1s);      // restarted: not advanced again in this pass
    });

    rig.Frame(1.0);
    EXPECT_EQ(second->TimeLeft(), TimeSpan(10s));
    EXPECT_FALSE(second->IsActive());
    EXPECT_EQ(created->TimeLeft(), TimeSpan(5s));
    EXPECT_EQ(third->TimeLeft(), TimeSpan(1s));
    EXPECT_EQ(rig.service->Count(), 2u);  // third (restarted) and created

    rig.Frame(1.0);
    EXPECT_EQ(created->TimeLeft(), TimeSpan(4s));
    EXPECT_FALSE(third->IsActive());
}

TEST(TimerService, ATimerMayBeDroppedByItsOwnCompletionHandler) {
    TimeRig rig;
    auto timer = rig.factory->Create();
    int ticksAfter = 0;
    // This drops the test's only owner while the pass is still inside the timer. The final tick
    // comes after the completion, so the object has to live until both have been raised.
    timer->CompleteEvent().Subscribe([&](Timers::ITimer&) { timer.reset(); });
    timer->TickEvent().Subscribe([&] { ++ticksAfter; });
    timer->Start(1s);
    rig.Frame(2.0);
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(ticksAfter, 2);  // the start and the final tick, on a timer kept alive until it returned
    EXPECT_EQ(rig.service->Count(), 0u);
}

// None of these calls may change the count wrongly. If the running timer were listed twice, one 1
// s frame would take off 2 s and leave 3 s instead of 4.
TEST(TimerService, RegistrationIgnoresNullDuplicatesAndUnknownTimers) {
    TimeRig rig;
    auto timer = rig.factory->Create();
    rig.service->RegisterTimer(nullptr);
    rig.service->UnregisterTimer(timer.get());
    EXPECT_EQ(rig.service->Count(), 0u);
    timer->Start(5s);
    rig.service->RegisterTimer(timer.get());
    EXPECT_EQ(rig.service->Count(), 1u);
    rig.Frame(1.0);
    EXPECT_EQ(timer->TimeLeft(), TimeSpan(4s));  // advanced once
    timer.reset();  // a running timer that goes away unregisters itself
    EXPECT_EQ(rig.service->Count(), 0u);
    // A pass after the timer's destruction would touch a dead object if its entry had stayed in
    // the list.
    rig.Frame(1.0);
}

TEST(TimerService, TimersOutlivingTheServiceOnlyStop) {
    auto rig = std::make_unique<TimeRig>();
    auto timer = rig->factory->Create();
    timer->Start(5s);
    // The rig's provider, service and factory references go here, while the timer lives on. Stop
    // and Start must still work, and Start still marks the timer active.
    rig.reset();
    timer->Stop();
    timer->Start(1s);
    EXPECT_TRUE(timer->IsActive());
}

TEST(ServerTimeProvider, ExtrapolatesFromTheLastSynchronisation) {
    double realtime = 3.0;
    Core::Services::ServerTimeProvider provider([&] { return realtime; });
    // Before the first synchronisation: the minimum value plus the seconds since start.
    EXPECT_EQ(provider.CurrentTime(), DateTime::MinValue() + 3s);

    realtime = 5.0;
    provider.SetServerTime(kLogin);
    EXPECT_EQ(provider.CurrentTime(), kLogin);
    realtime = 7.0004;
    // The elapsed time is rounded to the nearest millisecond: 7.0004 - 5.0 = 2.0004 s gives 2000
    // ms, while 2.0006 s gives 2001 ms.
    EXPECT_EQ(provider.CurrentTime(), kLogin + 2000ms);
    realtime = 7.0006;
    EXPECT_EQ(provider.CurrentTime(), kLogin + 2001ms);

    // A clock that misbehaves never moves the time to garbage.
    realtime = std::numeric_limits<double>::quiet_NaN();
    // The fallback is the value of the last synchronisation, not the last computed time, which was
    // 2001 ms later.
    EXPECT_EQ(provider.CurrentTime(), kLogin);
}

TEST(ServerTimeProvider, AResynchronisationReachesRunningTimersAsPartOfTheNextDelta) {
    TimeRig rig;
    auto forward = rig.factory->Create();
    forward->Start(10min);
    rig.Frame(1.0);
    // A new login: the server says 2 minutes later than the extrapolation.
    rig.provider->SetServerTime(rig.provider->CurrentTime() + 2min);
    rig.Frame(1.0);
    // Two frames of 1 s plus the jump of 120 s leave 600 - 2 - 120 = 478 s.
    EXPECT_EQ(forward->TimeLeft(), TimeSpan(10min - 2s - 2min));
    // And a backward jump lengthens it.
    rig.provider->SetServerTime(rig.provider->CurrentTime() - 5min);
    // No real time passes, so the whole change comes from the jump: 478 + 300 = 778 s, more than
    // the timer began with.
    rig.Frame(0.0);
    EXPECT_EQ(forward->TimeLeft(), TimeSpan(10min - 2s - 2min + 5min));
}

TEST(TimerService, ATimerStartedRightAfterALoginDoesNotAbsorbTheJump) {
    double realtime = 10.0;
    auto provider = std::make_shared<Core::Services::ServerTimeProvider>([&] { return realtime; });
    auto service = std::make_shared<Timers::TimerService>(provider);  // before login: minimum date-time
    Timers::TimerFactory factory(service);
    // This pass still sees the time before login. Were the new timer's first delta measured from
    // here, the jump to the login date would finish it at once; only the 1 s after its start may
    // count.
    service->Tick();
    provider->SetServerTime(kLogin);  // same frame, after the tick
    auto timer = factory.Create();
    timer->Start(1min);
    realtime += 1.0;
    service->Tick();
    EXPECT_EQ(timer->TimeLeft(), TimeSpan(59s));
}

TEST(TimeInstaller, ServicesRunOnTheContainerTickInServerTime) {
    engine::ManualClock clock;
    engine::FrameLoop loop(clock);
    engine::di::Container container;
    // The pointer owns nothing, since it is built from an empty owner, so the container never
    // deletes the loop on the stack. The loop is declared before the container and therefore
    // outlives it.
    container.Bind<engine::FrameLoop>().FromInstance(std::shared_ptr<engine::FrameLoop>(std::shared_ptr<void>(), &loop));
    container.Bind<engine::SignalBus>();
    container.Bind<Services::Localization::ILocalizationService>().To<test::FakeLocalization>();
    Installers::InstallTime(container);
    container.Build();

    auto provider = container.Resolve<Core::Services::ServerTimeProvider>();
    // Both types must lead to one object, or the server time set on the provider would not reach
    // the timers that read the interface.
    EXPECT_EQ(provider.get(), container.Resolve<Core::Services::ITimeProvider>().get());
    auto factory = container.Resolve<Timers::TimerFactory>();

    loop.Step();
    provider->SetServerTime(kLogin);
    auto timer = factory->Create();
    bool completed = false;
    timer->CompleteEvent().Subscribe([&](Timers::ITimer&) { completed = true; });
    timer->Start(90s);
    // The login above came after this frame's tick; the timer does not absorb that jump.
    for (int i = 0; i < 3; ++i) {
        // Checked after 0, 30 and 60 s, when the 90 s timer must still be running. The loop's step
        // has to precede the container's tick, because the services read the time which that step
        // brings forward.
        EXPECT_FALSE(completed) << i;
        clock.Advance(30.0);  // long frames: the unscaled time is not capped
        loop.Step();
        container.Tick();
    }
    EXPECT_TRUE(completed);
    EXPECT_EQ(provider->CurrentTime(), kLogin + 90s);
    container.Dispose();
}

// Entry i of the expected results belongs to entry i of the frame times, so both lists need the
// same length.
struct IntervalCase {
    float period;
    std::vector<float> frames;
    std::vector<bool> expired;
};

class IntervalClockCases : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalClockCases, ExpiresWhenThePeriodIsReachedAndRestartsFromZero) {
    const IntervalCase& c = GetParam();
    Timers::IntervalClock clock(c.period);
    std::vector<bool> results;
    for (const float frame : c.frames) results.push_back(clock.CheckExpiration(frame));
    EXPECT_EQ(results, c.expired);
}

// Reaching the period exactly counts as expired. In the second row the 2.0 frame expires once and
// its surplus is lost; if 1.5 were carried over, the following 0.1 would expire too. A zero period
// expires on each check, even with no time passed.
INSTANTIATE_TEST_SUITE_P(
    Periods, IntervalClockCases,
    ::testing::Values(IntervalCase{0.5f, {0.3f, 0.3f, 0.3f, 0.3f}, {false, true, false, true}},
                      IntervalCase{0.5f, {0.5f, 0.1f, 2.0f, 0.1f}, {true, false, true, false}},  // excess dropped
                      IntervalCase{3.0f, {1.0f, 1.0f, 0.9f, 0.1f}, {false, false, false, true}},
                      IntervalCase{0.0f, {0.0f, 0.0f}, {true, true}}));

TEST(IntervalClock, SetExpiredMakesTheNextCheckExpire) {
    Timers::IntervalClock clock(0.5f);
    EXPECT_FALSE(clock.CheckExpiration(0.2f));
    clock.SetExpired();
    // Zero elapsed time is enough here, and this check also uses up the forced expiry.
    EXPECT_TRUE(clock.CheckExpiration(0.0f));
    EXPECT_FALSE(clock.CheckExpiration(0.2f));  // restarted from zero
}

// A NaN added to the sum would make each later comparison false and the clock would never expire.
// It is refused with a warning and the 0.3 already gathered stays, so the next 0.3 reaches 0.6 and
// expires.
TEST(IntervalClock, NonFiniteTimesAreRefusedWithoutSpoilingTheClock) {
    engine::log::LogCapture capture;
    Timers::IntervalClock clock(0.5f);
    EXPECT_FALSE(clock.CheckExpiration(0.3f));
    EXPECT_FALSE(clock.CheckExpiration(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "IntervalClock"), 1);
    EXPECT_TRUE(clock.CheckExpiration(0.3f));

    // The capture already exists at this point because the constructor itself logs the error. The
    // clock then expires with no time passed, as one with a zero period does.
    Timers::IntervalClock nanPeriod(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "IntervalClock"), 1);
    EXPECT_TRUE(nanPeriod.CheckExpiration(0.0f));
}

}  // namespace
