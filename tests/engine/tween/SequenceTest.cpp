/*
 * Checks how a sequence places tweens, gaps and callbacks on one timeline and plays them as a
 * single tween, through loops, nesting, kills and refused calls. A test builds a sequence, gives
 * it to the fixture's manager through Track and steps frames of 0.1 s, which drive the manager.
 * Callbacks add names to one shared list, and Take empties that list as it reads, so a check sees
 * only what ran since the last look.
 */
#include "engine/tween/Sequence.hpp"

#include "../tasks/FrameStepper.hpp"
#include "engine/core/Log.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Vector3;
namespace tweens = engine::tweens;
using Calls = std::vector<std::string>;

struct SequenceFixture : ::testing::Test {
    SequenceFixture() { frames.tweens = &manager; }
    // A float tween that notes its completion.
    tweens::TweenPtr Probe(std::string name, float duration) {
        // There is no setter, since these tweens exist only for their length and their completion.
        auto tween = tweens::Float(0.0f, 1.0f, duration, nullptr, Ease::Linear);
        // The name is captured by copy because the parameter is gone by the time the callback
        // runs.
        tween->AddOnComplete([this, name] { calls.push_back(name); });
        return tween;
    }
    // Ownership moves to the manager here, so afterwards the caller reaches the sequence through
    // the handle. The two callbacks are added last and therefore run after any the test added
    // itself.
    engine::TweenHandle Track(std::unique_ptr<Sequence> sequence) {
        auto handle = manager.Add(std::move(sequence));
        handle.Get()->AddOnComplete([this] { calls.push_back("sequence complete"); });
        handle.Get()->AddOnKill([this] { calls.push_back("sequence kill"); });
        return handle;
    }
    // The calls made since the last look.
    Calls Take() { return std::exchange(calls, {}); }
    // Declared before the stepper, which keeps its address, so that it is destroyed after the
    // stepper.
    engine::TweenManager manager;
    testsupport::FrameStepper frames;
    engine::ViewTree tree;
    Calls calls;
};

TEST_F(SequenceFixture, PlacesAppendJoinInsertIntervalsAndCallbacksOnOneTimeline) {
    auto s = std::make_unique<Sequence>();
    s->Append(Probe("A", 0.2f))                     // 0.0 - 0.2
        .Append(Probe("B", 0.2f))                   // 0.2 - 0.4
        .Join(Probe("C", 0.1f))                     // 0.2 - 0.3, with B
        .Insert(0.1f, Probe("D", 0.2f))             // 0.1 - 0.3
        .Join(Probe("E", 0.05f))                    // 0.1 - 0.15, with D
        .AppendInterval(0.1f)                       // to 0.5
        .AppendCallback([this] { calls.push_back("X"); })  // at 0.5
        .InsertCallback(0.25f, [this] { calls.push_back("Y"); });
    EXPECT_FLOAT_EQ(s->Duration(), 0.5f);
    // Five tweens and two callbacks; the interval only moves the end of the timeline and is not
    // counted.
    EXPECT_EQ(s->Count(), 7u);
    auto handle = Track(std::move(s));
    // One entry for each 0.1 s frame. Items that end within the same frame report in the order
    // they were added, not by time: A ends at 0.2 and E at 0.15, yet A comes first.
    const std::vector<Calls> perFrame = {
        {}, {"A", "E"}, {"C", "D", "Y"}, {"B"}, {"X", "sequence complete", "sequence kill"}};
    for (std::size_t i = 0; i < perFrame.size(); ++i) {
        SCOPED_TRACE(i);
        frames.Step();
        EXPECT_EQ(Take(), perFrame[i]);
    }
    EXPECT_FALSE(handle.IsValid());
}

TEST_F(SequenceFixture, AppendedMovesChainFromWhereThePreviousEnded) {
    engine::ViewObject& object = tree.CreateRoot("o");
    auto s = std::make_unique<Sequence>();
    // Both moves are built while the object is still at the origin. The second must read its start
    // when its turn comes: with a start taken now, the third frame would show (5, 5) instead of
    // (10, 5).
    s->Append(tweens::LocalMove(object, {10.0f, 0.0f, 0.0f}, 0.2f, Ease::Linear))
        .Append(tweens::LocalMove(object, {10.0f, 10.0f, 0.0f}, 0.2f, Ease::Linear));
    Track(std::move(s));
    const std::vector<Vector3> expected = {{5, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 10, 0}};
    for (const Vector3& at : expected) {
        frames.Step();
        EXPECT_NEAR(object.LocalPosition().x, at.x, 1e-4f);
        EXPECT_NEAR(object.LocalPosition().y, at.y, 1e-4f);
    }
    // Compared without a tolerance: the last frame has to land exactly on the target.
    EXPECT_EQ(object.LocalPosition(), (Vector3{10.0f, 10.0f, 0.0f}));
    EXPECT_EQ(Take(), (Calls{"sequence complete", "sequence kill"}));
}

TEST_F(SequenceFixture, LoopsRewindOrPlayBackAndCallbacksRunGoingForwards) {
    struct Case {
        LoopType type;
        std::vector<float> scales;
        Calls calls;
    };
    // The scale grows from 1 to 2 in two frames. A frame that falls on the border between loops
    // already shows the next loop: Restart jumps to 1.0 there, while Yoyo stays at 2.0 because its
    // way back starts from the end. The Yoyo case lists each callback once, since the second loop
    // runs backwards.
    const Case cases[] = {
        {LoopType::Restart, {1.5f, 1.0f, 1.5f, 2.0f},
         {"start", "grown", "end", "start", "grown", "end", "sequence complete", "sequence kill"}},
        {LoopType::Yoyo, {1.5f, 2.0f, 1.5f, 1.0f}, {"start", "grown", "end", "sequence complete", "sequence kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        engine::ViewObject& object = tree.CreateRoot("o");
        auto grow = tweens::Scale(object, 2.0f, 0.2f, Ease::Linear);
        grow->AddOnComplete([this] { calls.push_back("grown"); });
        auto s = std::make_unique<Sequence>();
        s->AppendCallback([this] { calls.push_back("start"); })
            .Append(std::move(grow))
            .AppendCallback([this] { calls.push_back("end"); })
            .SetLoops(2, c.type);
        Track(std::move(s));
        for (float scale : c.scales) {
            frames.Step();
            EXPECT_NEAR(object.LocalScale().x, scale, 1e-4f);
        }
        EXPECT_EQ(Take(), c.calls);
        // The sequence has completed and been killed by now, so no tween is still working on the
        // object.
        object.DestroyImmediate();
    }
}

TEST_F(SequenceFixture, NestedSequencesDelaysAndEndlessChildren) {
    engine::log::LogCapture capture;
    auto inner = std::make_unique<Sequence>();
    inner->Append(Probe("inner A", 0.1f)).Append(Probe("inner B", 0.1f));
    auto endless = Probe("endless", 0.1f);
    endless->SetLoops(-1, LoopType::Yoyo);
    auto delayed = Probe("delayed", 0.1f);
    delayed->SetDelay(0.1f);
    auto outer = std::make_unique<Sequence>();
    // Whatever follows an endless child would never get a start time, so that child is cut to one
    // loop of 0.1 s, with a warning.
    outer->Append(std::move(inner)).Append(std::move(endless)).Append(std::move(delayed));
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "endless loops plays once"), 1);
    EXPECT_FLOAT_EQ(outer->Duration(), 0.5f);  // 0.2 + 0.1 + 0.1 delay + 0.1
    Track(std::move(outer));
    frames.Steps(3);
    EXPECT_EQ(Take(), (Calls{"inner A", "inner B", "endless"}));
    // The fourth frame is used up by the delay of the last child, so nothing ends in it.
    frames.Step();
    EXPECT_TRUE(Take().empty());
    frames.Step();
    EXPECT_EQ(Take(), (Calls{"delayed", "sequence complete", "sequence kill"}));
}

TEST_F(SequenceFixture, KillWithCompletionFinishesEverythingInsideFirst) {
    engine::ViewObject& object = tree.CreateRoot("o");
    auto child = tweens::Scale(object, 3.0f, 1.0f);
    child->AddOnKill([this] { calls.push_back("child kill"); });
    auto s = std::make_unique<Sequence>();
    s->Append(Probe("A", 0.5f)).Append(std::move(child)).AppendCallback([this] { calls.push_back("X"); });
    auto handle = Track(std::move(s));
    frames.Step();
    handle.Kill(true);
    // Completions come first, in timeline order, then the sequence's own; only after that are the
    // kills reported, children before the sequence. The scale reaches 3 although its tween, due at
    // 0.5 s, had not begun when the kill came at 0.1 s.
    EXPECT_EQ(Take(), (Calls{"A", "X", "sequence complete", "child kill", "sequence kill"}));
    EXPECT_EQ(object.LocalScale(), (Vector3{3.0f, 3.0f, 3.0f}));

    auto plain = std::make_unique<Sequence>();
    plain->Append(Probe("B", 0.5f));
    auto second = Track(std::move(plain));
    frames.Step();
    second.Kill();
    // A plain kill skips what is left, so the completion of B is missing.
    EXPECT_EQ(Take(), (Calls{"sequence kill"}));
}

TEST_F(SequenceFixture, RefusesBadPlacementsAndChangesOnceStarted) {
    engine::log::LogCapture capture;
    auto s = std::make_unique<Sequence>();
    // A refused call still returns the sequence, so the chain goes on and all four errors are
    // logged; none of them leaves an entry or adds length.
    s->Append(nullptr).Insert(-1.0f, Probe("bad", 0.1f)).AppendInterval(std::nanf("")).AppendCallback(nullptr);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Sequence:"), 4);
    EXPECT_EQ(s->Count(), 0u);
    EXPECT_FLOAT_EQ(s->Duration(), 0.0f);
    s->Append(Probe("A", 0.2f));
    // Kept for a call after ownership has moved. It may be used only while the sequence is
    // running, here up to the second frame.
    Sequence* raw = s.get();
    Track(std::move(s));
    frames.Step();
    raw->Append(Probe("late", 0.1f));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Sequence: Append refused: the sequence has started"), 1);
    EXPECT_EQ(raw->Count(), 1u);
    frames.Step();
    EXPECT_EQ(Take(), (Calls{"A", "sequence complete", "sequence kill"}));
}

TEST_F(SequenceFixture, EmptySequenceCompletesOnItsFirstFrame) {
    auto s = std::make_unique<Sequence>();
    // A single callback at time 0 gives the sequence no length, so one frame runs it, completes
    // the sequence and kills it.
    s->AppendCallback([this] { calls.push_back("X"); });
    Track(std::move(s));
    frames.Step();
    EXPECT_EQ(Take(), (Calls{"X", "sequence complete", "sequence kill"}));
}

}  // namespace
