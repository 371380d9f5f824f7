/*
 * Checks the frame rate choice, the exit key, the loading state, the relayed frame events and the
 * JSON form of a vector. Time comes from a manual clock moved by hand and a frame loop stepped
 * over it, so the results don't depend on real time. The signal tests declare the signals on their
 * bus before anything connects or fires. DeviceChecker holds static state, so the tests that use
 * it first reset it from a description.
 */
#include "app/infrastructure/DeviceChecker.hpp"
#include "app/infrastructure/ExitButtonHandler.hpp"
#include "app/infrastructure/GameStateProvider.hpp"
#include "app/infrastructure/MonoEvents.hpp"
#include "app/infrastructure/QualityController.hpp"
#include "app/infrastructure/Vector2JsonConverter.hpp"
#include "app/installers/SignalInstaller.hpp"
#include "app/signals/AppSignals.hpp"
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

namespace {

struct FrameRateCase {
    const char* description;
    std::optional<int> level;
    int frameRate;
};

class DeviceFrameRate : public ::testing::TestWithParam<FrameRateCase> {};

TEST_P(DeviceFrameRate, ChosenFromTheApiLevel) {
    const auto& c = GetParam();
    // The reset has to come before Initialize, which takes the frame rate from what the checker
    // holds at that moment.
    Core::DeviceChecker::ResetForDescription(c.description);
    EXPECT_EQ(Core::DeviceChecker::androidAPILevel(), c.level);
    engine::ManualClock clock;
    engine::FrameLoop loop(clock);
    Core::QualityController controller(loop);
    controller.Initialize();
    EXPECT_EQ(loop.TargetFrameRate(), c.frameRate);
}

// The step lies between levels 26 and 27: 26 gets 30 frames per second, 27 gets 60. Without a
// level the rate is 60 as well.
INSTANTIATE_TEST_SUITE_P(
    Levels, DeviceFrameRate,
    ::testing::Values(FrameRateCase{"Android OS 8.0.0 / API-26 (OPR6)", 26, 30},
                      FrameRateCase{"Android OS 8.1.0 / API-27 (OPM1)", 27, 60},
                      FrameRateCase{"Android OS 9 / API-28 (PPR1)", 28, 60},
                      FrameRateCase{"Android OS 11 / API-30", 30, 60},
                      // A description with no number after its first dash is not a weak device.
                      FrameRateCase{"Linux 6.1.0-18-amd64 #1 SMP x86_64", std::nullopt, 60},
                      FrameRateCase{"Linux", std::nullopt, 60}));

TEST(DeviceChecker, OverwritingWeaknessLaterChangesNothingAlreadyChosen) {
    Core::DeviceChecker::ResetForDescription("Android OS 9 / API-28");
    engine::ManualClock clock;
    engine::FrameLoop loop(clock);
    Core::QualityController controller(loop);
    controller.Initialize();
    // The flag changes in the checker, but the controller has already set the loop's rate in
    // Initialize and does not follow later changes.
    Core::DeviceChecker::SetIsDeviceWeak(true);
    EXPECT_EQ(loop.TargetFrameRate(), 60);
    EXPECT_TRUE(Core::DeviceChecker::IsDeviceWeak());
}

class ExitButtonTest : public ::testing::Test {
protected:
    ExitButtonTest() : loop(clock), handler(bus, input, loop) {
        Installers::DeclareSignals(bus);
        connection = bus.Connect<Signals::ExitButtonPressSignal>([this] { ++fired; });
    }

    // Runs frames of `delta` seconds for `seconds`, ticking the handler like the container does.
    void Run(double seconds, double delta = 1.0 / 60.0) {
        // Adding 0.5 rounds to the nearest whole frame. 1.2 s at 1/60 s is 72 frames, and a
        // quotient slightly under 72 would otherwise be cut to 71.
        const int frames = static_cast<int>(seconds / delta + 0.5);
        for (int i = 0; i < frames; ++i) {
            // The clock moves first, the loop then takes in the new time, and the handler ticks
            // last so that it works with the frame just begun.
            clock.Advance(delta);
            loop.Step();
            handler.Tick();
        }
    }

    // Members are built in this order: the loop needs the clock, and the handler needs the bus,
    // the input and the loop. The connection stands after the bus so that it is released before
    // the bus is destroyed.
    engine::ManualClock clock;
    engine::FrameLoop loop;
    engine::SignalBus bus;
    engine::InputState input;
    Core::ExitButtonHandler handler;
    engine::ScopedConnection connection;
    int fired = 0;
};

TEST_F(ExitButtonTest, HoldingFiresAtOnceThenEveryHalfSecond) {
    loop.Step();
    input.SetKeyHeld(engine::KeyCode::Escape, true);
    // 1.2 s lies well clear of the repeats near 1.0 and 1.5 s, so being a frame early or late does
    // not change the count.
    Run(1.2);
    EXPECT_EQ(fired, 3);  // at 0, about 0.5 and about 1.0 s
}

TEST_F(ExitButtonTest, AShortPressFiresOnce) {
    loop.Step();
    input.SetKeyHeld(engine::KeyCode::Escape, true);
    Run(0.1);
    input.SetKeyHeld(engine::KeyCode::Escape, false);
    // Two seconds would leave room for about four more repeats if releasing the key did not stop
    // them.
    Run(2.0);
    EXPECT_EQ(fired, 1);
}

TEST(GameStateProvider, FollowsTheLoadingSignalsAndKeepsThePlayerId) {
    engine::SignalBus bus;
    Installers::DeclareSignals(bus);
    Core::GameStateProvider state(bus);
    state.Initialize();
    EXPECT_FALSE(state.IsGameLoaded());
    EXPECT_EQ(state.BackendPlayerId(), "");

    bus.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    EXPECT_TRUE(state.IsGameLoaded());
    state.UpdateBackendPlayerId("ABC123");
    // A restart: loading starts again.
    bus.Fire(Signals::LocalData::GameLoadingStartedSignal{});
    EXPECT_FALSE(state.IsGameLoaded());
    EXPECT_EQ(state.BackendPlayerId(), "ABC123");

    state.Dispose();
    state.Dispose();  // tolerates subscriptions that are already gone
    // The flag was left false by the restart above, so a subscription that had survived Dispose
    // would turn it true here.
    bus.Fire(Signals::LocalData::InitialLoadingFinishedSignal{});
    EXPECT_FALSE(state.IsGameLoaded());
}

TEST(MonoEventsBroadcaster, RelaysFrameFocusAndPause) {
    engine::ManualClock clock;
    engine::FrameLoop loop(clock);
    // The list is declared outside the block because the callbacks refer to it and the last check
    // reads it after the broadcaster is gone.
    std::vector<std::string> calls;
    {
        Core::MonoEventsBroadcaster events(loop);
        events.UpdateEvent().Subscribe([&] { calls.push_back("update"); });
        events.ApplicationFocusEvent().Subscribe([&](bool f) { calls.push_back(f ? "focus" : "blur"); });
        events.ApplicationPauseEvent().Subscribe([&](bool p) { calls.push_back(p ? "pause" : "resume"); });
        loop.Step();
        // Focus and pause are relayed from inside these setters: no further Step runs before the
        // check.
        loop.SetFocus(false);
        loop.SetPaused(true);
        EXPECT_EQ(calls, (std::vector<std::string>{"update", "blur", "pause"}));
    }
    // Gone with its owner: the loop no longer calls it.
    calls.clear();
    loop.Step();
    loop.SetFocus(true);
    EXPECT_TRUE(calls.empty());
}

TEST(Vector2JsonConverter, WritesXThenYAndReadsObjectsOnly) {
    const auto written = Core::Vector2JsonConverter::Write({1.5f, -2.0f});
    // Comparing the dumped text pins the key order, x before y, and the float form "-2.0", which
    // comparing parsed values would not.
    EXPECT_EQ(written.dump(), R"({"x":1.5,"y":-2.0})");

    const auto read = Core::Vector2JsonConverter::Read(nlohmann::json::parse(R"({"y":4,"x":3.25})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (engine::Vector2{3.25f, 4.0f}));
    // A missing member is read as 0 and is not an error.
    EXPECT_EQ(Core::Vector2JsonConverter::Read(nlohmann::json::parse(R"({"x":1})")), (engine::Vector2{1.0f, 0.0f}));

    engine::log::LogCapture capture;
    EXPECT_FALSE(Core::Vector2JsonConverter::Read(nlohmann::json::parse("[1,2]")));
    // A number held in a string is not converted. Like the array above, it gives an empty result
    // and logs one error, hence the count of 2.
    EXPECT_FALSE(Core::Vector2JsonConverter::Read(nlohmann::json::parse(R"({"x":"1","y":2})")));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Vector2JsonConverter"), 2);
}

}  // namespace
