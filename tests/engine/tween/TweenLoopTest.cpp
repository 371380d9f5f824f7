/*
 * Checks what loops do to a tween's value and callbacks, what a kill leaves behind at different
 * moments, and that eases land exactly on the end value. The fixture makes tweens from 0 to 10
 * whose setter writes one shared value, and the stepper moves them by 0.1 s a frame unless a test
 * gives another time. Completion and kill callbacks write to a list chosen by the test, which
 * shows their order and that they ran once.
 */
#include "engine/tween/Tween.hpp"

#include "../tasks/FrameStepper.hpp"
#include "engine/core/Log.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/tween/ViewTweens.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::TweenHandle;
using Calls = std::vector<std::string>;
using Values = std::vector<float>;

struct LoopFixture : ::testing::Test {
    LoopFixture() { frames.tweens = &tweens; }
    // 0 -> 10 over 0.2 s, linear, recording its callbacks.
    TweenHandle Make(Calls* calls, float duration = 0.2f) {
        auto handle = tweens.To(0.0f, 10.0f, duration, [this](float v) { value = v; }, Ease::Linear);
        handle.Get()->AddOnComplete([calls] { calls->push_back("complete"); });
        handle.Get()->AddOnKill([calls] { calls->push_back("kill"); });
        return handle;
    }
    engine::TweenManager tweens;
    testsupport::FrameStepper frames;
    // Lies outside the 0 to 10 range, so a value that is still -1 proves the setter has not run.
    float value = -1.0f;
};

TEST_F(LoopFixture, LoopKindsAndCountsFrameByFrame) {
    struct Case {
        int loops;
        LoopType type;
        Values perFrame;  // the value after each 0.1 s frame; completes on the last
    };
    // A frame that falls on a loop border shows the start of the next loop, so Restart reads 0
    // after 0.2 s. Yoyo ends on 10 after an odd number of loops and on 0 after an even one.
    // Incremental starts each loop where the last one ended, so its second loop runs from 10 to
    // 20.
    const Case cases[] = {
        {1, LoopType::Yoyo, {5.0f, 10.0f}},
        {2, LoopType::Restart, {5.0f, 0.0f, 5.0f, 10.0f}},
        {2, LoopType::Yoyo, {5.0f, 10.0f, 5.0f, 0.0f}},
        {3, LoopType::Yoyo, {5.0f, 10.0f, 5.0f, 0.0f, 5.0f, 10.0f}},
        {2, LoopType::Incremental, {5.0f, 10.0f, 15.0f, 20.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops, type " << static_cast<int>(c.type));
        Calls calls;
        auto handle = Make(&calls);
        handle.Get()->SetLoops(c.loops, c.type);
        for (std::size_t i = 0; i < c.perFrame.size(); ++i) {
            SCOPED_TRACE(i);
            // Checked before every step, so a completion at the end of an inner loop would be
            // caught.
            EXPECT_TRUE(calls.empty());
            frames.Step();
            EXPECT_FLOAT_EQ(value, c.perFrame[i]);
        }
        EXPECT_EQ(calls, (Calls{"complete", "kill"}));
        frames.Steps(3);
        EXPECT_EQ(calls.size(), 2u);
    }
}

TEST_F(LoopFixture, LongFrameCrossesSeveralLoopsAndEndlessLoopsNeverComplete) {
    Calls calls;
    auto several = Make(&calls);
    several.Get()->SetLoops(3, LoopType::Restart);
    // 0.5 s holds two whole loops of 0.2 s and leaves 0.1 s, which is half of the third loop. The
    // next step passes the full 0.6 s and ends the tween at 10.
    frames.Step(0.5);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(several.Get()->CompletedLoops(), 2);
    frames.Step(0.5);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(calls, (Calls{"complete", "kill"}));

    Calls endless;
    auto forever = Make(&endless);
    forever.Get()->SetLoops(-1, LoopType::Yoyo);
    EXPECT_EQ(forever.Get()->TotalDuration(), std::numeric_limits<float>::infinity());
    // 101 frames are 10.1 s: 50 loops of 0.2 s and half of another. Since 50 is even, the running
    // loop goes forwards and reads 5.
    frames.Steps(101);
    EXPECT_TRUE(endless.empty());
    EXPECT_EQ(forever.Get()->CompletedLoops(), 50);
    EXPECT_FLOAT_EQ(value, 5.0f);
    forever.Kill(true);  // the end of the loop it is in (a forward one)
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(endless, (Calls{"complete", "kill"}));
}

TEST_F(LoopFixture, ZeroLengthEndlessLoopsPlayOnePerFrame) {
    Calls calls;
    auto handle = Make(&calls, 0.0f);
    handle.Get()->SetLoops(-1);
    // A loop without length would fit into a frame any number of times, so the update must stop
    // after one; three frames give exactly three loops.
    frames.Steps(3);
    EXPECT_EQ(handle.Get()->CompletedLoops(), 3);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_TRUE(calls.empty());
}

TEST_F(LoopFixture, InvalidLoopSettingsAreLoggedAndIgnored) {
    engine::log::LogCapture capture;
    Calls calls;
    auto handle = Make(&calls);
    // The last two calls are refused and leave both the count and the type from the first. Among
    // negative counts, -1 is accepted as endless while -2 is not.
    handle.Get()->SetLoops(2, LoopType::Yoyo).SetLoops(0).SetLoops(-2);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "Tween: invalid loop count"), 2);
    EXPECT_EQ(handle.Get()->Loops(), 2);
    EXPECT_EQ(handle.Get()->GetLoopType(), LoopType::Yoyo);

    engine::Sequence sequence;
    // Only the loop type is turned down: the count of 3 is kept and the type stays Restart.
    sequence.SetLoops(3, LoopType::Incremental);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "cannot loop incrementally"), 1);
    EXPECT_EQ(sequence.GetLoopType(), LoopType::Restart);
    EXPECT_EQ(sequence.Loops(), 3);
}

TEST_F(LoopFixture, EveryEaseEndsExactlyOnTheEndValue) {
    // Relies on the eases being numbered without gaps and on InOutBack being the last; one added
    // after it would not be covered.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBack); ++e) {
        const auto ease = static_cast<Ease>(e);
        SCOPED_TRACE(std::string(engine::EaseName(ease)));
        float v = 0.0f;
        tweens.To(0.3f, 0.7f, 0.3f, [&v](float x) { v = x; }, ease);
        frames.Steps(3);
        // Compared exactly on purpose. Working out 0.3 + (0.7 - 0.3) in floats may miss 0.7 by a
        // rounding step, so the end value itself has to be handed over.
        EXPECT_EQ(v, 0.7f);
    }
}

// What each kind of kill leaves: the callbacks that ran, in order, and the value.
TEST_F(LoopFixture, KillSemantics) {
    struct Case {
        const char* name;
        std::function<void(TweenHandle&)> setup;  // before the first frame
        int framesBefore;
        bool complete;
        Calls calls;
        float value;
    };
    const auto none = [](TweenHandle&) {};
    // Completing puts the value where the last loop would have ended: 0 for two Yoyo loops, 3 * 10
    // = 30 for three Incremental ones. It works on a paused tween and before the first update too.
    // A plain kill leaves the value alone, so during the delay it is still -1. The callback that
    // kills its own tween must not cause a second round of callbacks.
    const Case cases[] = {
        {"mid, plain kill", none, 1, false, {"kill"}, 5.0f},
        {"mid, complete", none, 1, true, {"complete", "kill"}, 10.0f},
        {"before any update, complete", none, 0, true, {"complete", "kill"}, 10.0f},
        {"during its delay, plain kill", [](TweenHandle& h) { h.Get()->SetDelay(1.0f); }, 1, false, {"kill"}, -1.0f},
        {"yoyo twice, complete ends on the start", [](TweenHandle& h) { h.Get()->SetLoops(2, LoopType::Yoyo); }, 1,
         true, {"complete", "kill"}, 0.0f},
        {"incremental three times, complete", [](TweenHandle& h) { h.Get()->SetLoops(3, LoopType::Incremental); }, 1,
         true, {"complete", "kill"}, 30.0f},
        {"a completion callback that kills",
         [](TweenHandle& h) { h.Get()->AddOnComplete([h] { h.Kill(true); }); }, 1, true, {"complete", "kill"}, 10.0f},
        {"paused, complete", [](TweenHandle& h) { h.Get()->Pause(); }, 1, true, {"complete", "kill"}, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture, so the result of the previous one has to be cleared.
        value = -1.0f;
        Calls calls;
        auto handle = Make(&calls);
        c.setup(handle);
        frames.Steps(c.framesBefore);
        handle.Kill(c.complete);
        handle.Kill(true);  // a second kill does nothing
        EXPECT_EQ(calls, c.calls);
        EXPECT_FLOAT_EQ(value, c.value);
        EXPECT_FALSE(handle.IsValid());
    }
}

}  // namespace
