/*
 * Drives view tweens through a TweenManager in small time steps and compares what they write into
 * scene objects with values worked out by hand. A test builds a Scene, makes a tween either as a
 * loose pointer that is then added to the manager or through the overload that takes the manager,
 * and advances time with the fixture's stepper. Callbacks append words to a list, so their number
 * and their order can both be checked. The expected values rely on a default step of 0.1 s: a 0.4
 * s tween is half way after two steps and done after four.
 */
#include "engine/tween/ViewTweens.hpp"

#include "../tasks/FrameStepper.hpp"
#include "engine/core/Log.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Ease;
using engine::Vector2;
using engine::Vector3;
using engine::ViewObject;
namespace tweens = engine::tweens;
using Calls = std::vector<std::string>;
using Values = std::vector<float>;

// A parent moved and turned, a child under it carrying every component a tween can drive.
struct Scene {
    Scene() : parent(tree.CreateRoot("parent")), child(parent.CreateChild("child")) {
        // With the parent at the origin and unturned, world and local values would be equal, and a
        // tween that confused the two spaces would still pass. Here the child has a local rotation
        // of 0 but a world rotation of 30.
        parent.SetLocalPosition({100.0f, 0.0f, 0.0f});
        parent.SetLocalRotation(30.0f);
        image = &child.AddComponent<engine::ui::Image>();
        text = &child.AddComponent<engine::ui::Text>();
        group = &child.AddComponent<engine::ui::CanvasGroup>();
        sprite = &child.AddComponent<engine::SpriteRenderer>();
        // Has to follow the AddComponent calls, because a plain object has no rect: Rect() is null
        // on 'bare' in the bad input test. The anchored position also serves as the local
        // position, which is why the LocalMove case starts from (10, 20).
        child.Rect()->anchoredPosition = {10.0f, 20.0f};
        child.Rect()->sizeDelta = {100.0f, 50.0f};
    }
    // Members are initialised in declaration order, and parent is made from tree and child from
    // parent, so these three must keep their order.
    engine::ViewTree tree;
    ViewObject& parent;
    ViewObject& child;
    engine::ui::Image* image;
    engine::ui::Text* text;
    engine::ui::CanvasGroup* group;
    engine::SpriteRenderer* sprite;
};

struct ViewTweenFixture : ::testing::Test {
    // Connects the stepper to the manager so that a step advances the tweens. The manager is
    // declared first and therefore outlives the pointer held by the stepper.
    ViewTweenFixture() { frames.tweens = &manager; }
    engine::TweenManager manager;
    testsupport::FrameStepper frames;
};

void ExpectNear(const Values& actual, const Values& expected) {
    // A failed ASSERT leaves only this helper, not the calling test, but it does keep the loop
    // from reading past the shorter list. The tolerance below leaves room for expected values
    // rounded to four decimals, such as 149.3301.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "channel " << i;
}

// Table test over the kinds of tween. A new kind needs one row: how to make it with a linear 0.4 s
// run, how to read the property back, and the values at 0.2 s and 0.4 s. Linear easing is passed
// explicitly, so that half the time means half the distance.
TEST_F(ViewTweenFixture, EveryKindMovesItsPropertyFromTheCurrentValueToTheEnd) {
    struct Case {
        const char* name;
        // Gives back a tween that is not running yet; it starts to count time once the loop adds
        // it to the manager.
        std::function<tweens::TweenPtr(Scene&)> make;
        std::function<Values(Scene&)> read;
        Values half;
        Values end;
    };
    const auto xyz = [](Vector3 v) { return Values{v.x, v.y, v.z}; };
    const auto rgba = [](engine::Color c) { return Values{c.r, c.g, c.b, c.a}; };
    // The half values are the mean of start and end. For Move, x is (98.66 + 200) / 2 = 149.33 and
    // y is (22.32 + 50) / 2 = 36.16. Colours start at opaque white, so Color to clear halves all
    // four channels, while Fade lowers alpha and must leave red, green and blue at 1.
    const Case cases[] = {
        // Starts at the anchored (10, 20) under the parent: world (98.66, 22.32).
        {"Move", [](Scene& s) { return tweens::Move(s.child, {200.0f, 50.0f, 0.0f}, 0.4f, Ease::Linear); },
         [&](Scene& s) { return xyz(s.child.Position()); }, {149.3301f, 36.1603f, 0.0f}, {200.0f, 50.0f, 0.0f}},
        {"LocalMove", [](Scene& s) { return tweens::LocalMove(s.child, {30.0f, 40.0f, 2.0f}, 0.4f, Ease::Linear); },
         [&](Scene& s) { return xyz(s.child.LocalPosition()); }, {20.0f, 30.0f, 1.0f}, {30.0f, 40.0f, 2.0f}},
        {"Scale", [](Scene& s) { return tweens::Scale(s.child, {3.0f, 2.0f, 1.0f}, 0.4f, Ease::Linear); },
         [&](Scene& s) { return xyz(s.child.LocalScale()); }, {2.0f, 1.5f, 1.0f}, {3.0f, 2.0f, 1.0f}},
        {"Scale uniform", [](Scene& s) { return tweens::Scale(s.child, 0.0f, 0.4f, Ease::Linear); },
         [&](Scene& s) { return xyz(s.child.LocalScale()); }, {0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f}},
        // World 30 -> 90 under a parent turned by 30: local 0 -> 60.
        {"Rotate", [](Scene& s) { return tweens::Rotate(s.child, 90.0f, 0.4f, Ease::Linear); },
         [&](Scene& s) { return Values{s.child.LocalRotation(), s.child.WorldRotation()}; }, {30.0f, 60.0f},
         {60.0f, 90.0f}},
        {"LocalRotate", [](Scene& s) { return tweens::LocalRotate(s.child, -90.0f, 0.4f, Ease::Linear); },
         [&](Scene& s) { return Values{s.child.LocalRotation()}; }, {-45.0f}, {-90.0f}},
        {"AnchorPos", [](Scene& s) { return tweens::AnchorPos(s.child, {30.0f, 0.0f}, 0.4f, Ease::Linear); },
         [&](Scene& s) { return Values{s.child.Rect()->anchoredPosition.x, s.child.Rect()->anchoredPosition.y}; },
         {20.0f, 10.0f}, {30.0f, 0.0f}},
        {"SizeDelta", [](Scene& s) { return tweens::SizeDelta(s.child, {300.0f, 50.0f}, 0.4f, Ease::Linear); },
         [&](Scene& s) { return Values{s.child.Rect()->sizeDelta.x, s.child.Rect()->sizeDelta.y}; },
         {200.0f, 50.0f}, {300.0f, 50.0f}},
        {"Color image", [](Scene& s) { return tweens::Color(*s.image, engine::Color::Clear(), 0.4f, Ease::Linear); },
         [&](Scene& s) { return rgba(s.image->color); }, {0.5f, 0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"Fade text", [](Scene& s) { return tweens::Fade(*s.text, 0.0f, 0.4f, Ease::Linear); },
         [&](Scene& s) { return rgba(s.text->color); }, {1.0f, 1.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 1.0f, 0.0f}},
        {"Fade group", [](Scene& s) { return tweens::Fade(*s.group, 0.2f, 0.4f, Ease::Linear); },
         [&](Scene& s) { return Values{s.group->alpha}; }, {0.6f}, {0.2f}},
        {"Color sprite",
         [](Scene& s) { return tweens::Color(*s.sprite, engine::Color{1.0f, 0.0f, 0.0f, 1.0f}, 0.4f, Ease::Linear); },
         [&](Scene& s) { return rgba(s.sprite->color); }, {1.0f, 0.5f, 0.5f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},
        {"Fade sprite", [](Scene& s) { return tweens::Fade(*s.sprite, 0.0f, 0.4f, Ease::Linear); },
         [&](Scene& s) { return Values{s.sprite->color.a}; }, {0.5f}, {0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, since a tween starts from the current value and the end of one
        // case would otherwise become the start of the next.
        Scene scene;
        Calls calls;
        auto handle = manager.Add(c.make(scene));
        ASSERT_TRUE(handle.IsValid());
        // A tween made for a component, such as an image or a canvas group, still reports the
        // owning object as its target. KillTweensOf relies on this to find tweens by object.
        EXPECT_EQ(handle.Get()->Target(), scene.child.Handle());
        handle.Get()->AddOnComplete([&] { calls.push_back("complete"); });
        frames.Steps(2);
        ExpectNear(c.read(scene), c.half);
        // At 0.3 s of 0.4 s the completion callback must still be silent; the next step reaches
        // the end.
        frames.Step();
        EXPECT_TRUE(calls.empty());
        frames.Step();
        ExpectNear(c.read(scene), c.end);
        EXPECT_EQ(calls, (Calls{"complete"}));
        // The manager lets go of a finished tween, so a stored handle has to be checked before
        // Get() is used again.
        EXPECT_FALSE(handle.IsValid());
    }
}

TEST_F(ViewTweenFixture, StartValueIsReadWhenTheTweenBeginsNotWhenMade) {
    Scene scene;
    scene.child.SetLocalScale({1.0f, 1.0f, 1.0f});
    // The scale is 1 at this point and drops to 0.2 before the first step, so the two possible
    // start values give different results half way: 1.5 if read here, 1.1 if read at the
    // beginning.
    auto handle = tweens::Scale(manager, scene.child, 2.0f, 0.2f, Ease::Linear);
    handle.Get()->SetDelay(0.1f);
    scene.child.SetLocalScale({0.2f, 0.2f, 0.2f});  // as the pop-up panels do before showing
    // This step is used up by the 0.1 s delay, during which the tween must not write to the object
    // at all.
    frames.Step();
    EXPECT_EQ(scene.child.LocalScale(), (Vector3{0.2f, 0.2f, 0.2f}));
    frames.Step();
    // 0.1 s into the 0.2 s run: 0.2 + (2.0 - 0.2) * 0.5 = 1.1.
    EXPECT_NEAR(scene.child.LocalScale().x, 1.1f, 1e-5f);
    frames.Step();
    EXPECT_EQ(scene.child.LocalScale(), (Vector3{2.0f, 2.0f, 2.0f}));  // exact at the end
}

// Refusal shows in two ways: the functions returning a tween give nullptr, and the overloads
// taking the manager give an invalid handle. Either way one error is logged per call and nothing
// is left running.
TEST_F(ViewTweenFixture, BadInputIsRefusedWithOneError) {
    engine::log::LogCapture capture;
    Scene scene;
    ViewObject& bare = scene.tree.CreateRoot("bare");
    const float nan = std::nanf("");
    EXPECT_EQ(tweens::AnchorPos(bare, {1.0f, 1.0f}, 1.0f), nullptr);
    EXPECT_FALSE(tweens::SizeDelta(manager, bare, {1.0f, 1.0f}, 1.0f).IsValid());
    // One message from each of the two calls above; the text names the object, so the log shows
    // which one lacks a rect.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "needs a rect transform on 'bare'"), 2);
    EXPECT_EQ(tweens::Move(scene.child, {nan, 0.0f, 0.0f}, 1.0f), nullptr);
    EXPECT_FALSE(tweens::Fade(manager, *scene.group, nan, 1.0f).IsValid());
    // The NaN sits in the elasticity here, so the secondary parameters are checked as well as the
    // target values.
    EXPECT_EQ(tweens::PunchScale(scene.child, {0.1f, 0.1f, 0.1f}, 1.0f, 5, nan), nullptr);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "not finite refused"), 3);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "TweenManager"), 0);  // no second error
    // A refused call leaves the object as it was: no rect is added to make the tween possible, and
    // the alpha below keeps its value.
    EXPECT_EQ(bare.Rect(), nullptr);
    EXPECT_FLOAT_EQ(scene.group->alpha, 1.0f);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(ViewTweenFixture, PunchSwingsAndEndsExactlyOnTheStart) {
    struct Case {
        int vibrato;
        float elasticity;
        // Whether the value is expected to drop below its start between the outward swings. With
        // elasticity 0 it stays at or above the start.
        bool swingsBack;
    };
    // Vibrato 0 is a legal input: the punch must still swing both ways and finish on the start
    // value.
    for (const Case c : {Case{2, 0.0f, false}, Case{10, 1.0f, true}, Case{0, 0.5f, true}}) {
        SCOPED_TRACE(c.vibrato);
        Scene scene;
        const Vector3 start{1.5f, 1.5f, 1.0f};
        scene.child.SetLocalScale(start);
        Calls calls;
        auto handle = tweens::PunchScale(manager, scene.child, {0.2f, 0.2f, 0.0f}, 1.0f, c.vibrato, c.elasticity,
                                         Ease::Linear);
        handle.Get()->AddOnComplete([&] { calls.push_back("complete"); });
        float low = start.x;
        float high = start.x;
        // 99 steps of 0.01 s stop at 0.99 s, just short of the 1 s duration, so the extremes are
        // collected while the punch is still running and completion must not have been reported.
        for (int i = 0; i < 99; ++i) {
            frames.Step(0.01);
            low = std::min(low, scene.child.LocalScale().x);
            high = std::max(high, scene.child.LocalScale().x);
            // The punch has 0 on z, so that axis must hold its start value throughout.
            EXPECT_FLOAT_EQ(scene.child.LocalScale().z, 1.0f);
        }
        EXPECT_GT(high, start.x + 0.15f);
        // The strength is the upper limit of the swing: x may rise from 1.5 to 1.7 and no further,
        // apart from a tiny rounding allowance. The check before it demands at least 1.65, so that
        // a feeble swing fails too.
        EXPECT_LE(high, start.x + 0.2f + 1e-6f);
        if (c.swingsBack) {
            EXPECT_LT(low, start.x - 0.02f);
        } else {
            EXPECT_FLOAT_EQ(low, start.x);
        }
        EXPECT_TRUE(calls.empty());
        // Takes the time from 0.99 s to about 1.01 s, safely past the end in spite of rounding in
        // the summed steps. The scale is then compared exactly, because repeated punches would
        // otherwise make an object drift.
        frames.Step(0.02);
        EXPECT_EQ(scene.child.LocalScale(), start);
        EXPECT_EQ(calls, (Calls{"complete"}));
    }
    // The wave itself is zero at both ends, whatever the strength it is multiplied by.
    EXPECT_FLOAT_EQ(tweens::PunchWave(0.0f, 3, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(tweens::PunchWave(1.0f, 3, 1.0f), 0.0f);
}

TEST_F(ViewTweenFixture, PunchesOfPositionAndRotationReturnToStart) {
    Scene scene;
    scene.child.SetLocalPosition({5.0f, 6.0f, 0.0f});
    scene.child.SetLocalRotation(12.0f);
    const Vector3 position = scene.child.LocalPosition();
    // Both punches run on the same object at once, for 1 s and 2 s, and must not disturb each
    // other.
    tweens::PunchPosition(manager, scene.child, {0.0f, 30.0f, 0.0f}, 1.0f, 6, 0.1f);
    tweens::PunchRotation(manager, scene.child, 5.0f, 2.0f, 6, 1.0f);
    // 0.3 s in, both are in mid swing; the 17 further steps bring the total to 2.0 s, the end of
    // the longer one.
    frames.Steps(3);
    EXPECT_NE(scene.child.LocalPosition(), position);
    EXPECT_NE(scene.child.LocalRotation(), 12.0f);
    frames.Steps(17);
    EXPECT_EQ(scene.child.LocalPosition(), position);
    EXPECT_FLOAT_EQ(scene.child.LocalRotation(), 12.0f);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

// Under ASan: a tween, or a sequence holding one, never touches an object that is gone.
TEST_F(ViewTweenFixture, DestroyedTargetStopsTheTweenWithoutCompleting) {
    struct Case {
        const char* name;
        bool flush;     // freed, or only its destruction requested
        bool inSequence;
        bool killComplete;  // ended by Kill(true) instead of the next update
    };
    const Case cases[] = {
        {"freed, update", true, false, false},        {"pending, update", false, false, false},
        {"freed, kill complete", true, false, true},   {"pending, kill complete", false, false, true},
        {"sequence freed, update", true, true, false}, {"sequence pending, kill complete", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        ViewObject& doomed = scene.tree.CreateRoot("doomed");
        auto& image = doomed.AddComponent<engine::ui::Image>();
        ViewObject& other = scene.tree.CreateRoot("other");
        Calls calls;
        engine::TweenHandle handle;
        if (c.inSequence) {
            auto sequence = std::make_unique<engine::Sequence>();
            // The move works on an object that stays alive; only the joined fade loses its target.
            // One lost target is enough to end the whole sequence.
            sequence->Append(tweens::LocalMove(other, {10.0f, 0.0f, 0.0f}, 0.2f))
                .Join(tweens::Fade(image, 0.0f, 0.4f));
            handle = manager.Add(std::move(sequence));
        } else {
            handle = tweens::Fade(manager, image, 0.0f, 0.4f);
        }
        handle.Get()->AddOnComplete([&] { calls.push_back("complete"); });
        handle.Get()->AddOnKill([&] { calls.push_back("kill"); });
        frames.Step();
        // Read before the destruction, as the reference to the image dangles once the tree is
        // flushed.
        const float alpha = image.color.a;
        EXPECT_LT(alpha, 1.0f);
        doomed.Destroy();
        // Destroy() alone leaves the memory valid until the flush, which is what separates the
        // pending rows from the freed ones.
        if (c.flush) scene.tree.FlushDestroyed();
        if (c.killComplete) {
            handle.Kill(true);
        } else {
            frames.Step();
        }
        // Only a pending image may still be read. Its alpha must not have moved since the request,
        // so Kill(true) may not jump it to the end value either.
        if (!c.flush) {
            EXPECT_FLOAT_EQ(image.color.a, alpha);
        }
        EXPECT_EQ(calls, (Calls{"kill"}));
        EXPECT_FALSE(handle.IsValid());
        // Another 0.5 s, longer than the 0.4 s tween, to catch a callback that arrives late or
        // twice.
        frames.Steps(5);
        EXPECT_EQ(calls.size(), 1u);
    }
}

TEST_F(ViewTweenFixture, CallbackFreeingATargetMidSequenceStopsItsTweenThatFrame) {
    Scene scene;
    ViewObject* doomed = &scene.tree.CreateRoot("doomed");
    Calls calls;
    auto sequence = std::make_unique<engine::Sequence>();
    // Placed before the tweens, so it runs first in the frame that reaches it.
    sequence->InsertCallback(0.15f, [&] { doomed->DestroyImmediate(); })
        .Insert(0.0f, tweens::Scale(*doomed, 2.0f, 0.4f))
        .Join(tweens::LocalMove(scene.child, {1.0f, 0.0f, 0.0f}, 0.4f));
    auto handle = manager.Add(std::move(sequence));
    handle.Get()->AddOnComplete([&] { calls.push_back("complete"); });
    handle.Get()->AddOnKill([&] { calls.push_back("kill"); });
    // Time 0.1 s: both tweens are running, but the callback at 0.15 s is not due until the next
    // step, which goes to 0.2 s.
    frames.Step();
    EXPECT_GT(doomed->LocalScale().x, 1.0f);  // the scale has started
    frames.Step();  // frees the object, then the running scale must not write into it
    EXPECT_EQ(calls, (Calls{"kill"}));
    EXPECT_FALSE(handle.IsValid());
}

TEST_F(ViewTweenFixture, KillTweensOfStopsOnlyWhatAnimatesTheObject) {
    Scene scene;
    ViewObject& other = scene.tree.CreateRoot("other");
    Calls calls;
    // Records both callbacks under a name, so that one list shows which tween ended, how, and in
    // what order.
    const auto track = [&calls](engine::TweenHandle h, std::string name) {
        h.Get()->AddOnComplete([&calls, name] { calls.push_back(name + " complete"); });
        h.Get()->AddOnKill([&calls, name] { calls.push_back(name + " kill"); });
        return h;
    };
    auto scale = track(tweens::Scale(manager, scene.child, 2.0f, 1.0f, Ease::Linear), "scale");
    auto fade = track(tweens::Fade(manager, *scene.image, 0.0f, 1.0f), "fade");
    auto elsewhere = track(tweens::Scale(manager, other, 2.0f, 1.0f), "other");
    auto sequence = std::make_unique<engine::Sequence>();
    // At 0.1 s the sequence is still in its first move, which animates the other object. It must
    // be found all the same through its second move, which has not begun.
    sequence->Append(tweens::LocalMove(other, {1.0f, 0.0f, 0.0f}, 0.5f))
        .Append(tweens::LocalMove(scene.child, {1.0f, 0.0f, 0.0f}, 0.5f));
    auto holding = track(manager.Add(std::move(sequence)), "sequence");
    // A tween of a bare number has no target object, so no search by object may find it.
    auto plain = track(manager.To(0.0f, 1.0f, 1.0f, nullptr), "float");
    frames.Step();

    // Three matches: the scale, the fade on the object's image and the sequence. Passing true
    // finishes them first, so each reports "complete" before "kill" and the scale jumps from near
    // 1.1 to exactly 2.
    EXPECT_EQ(manager.KillTweensOf(scene.child, true), 3u);
    EXPECT_EQ(calls, (Calls{"scale complete", "scale kill", "fade complete", "fade kill", "sequence complete",
                            "sequence kill"}));
    EXPECT_EQ(scene.child.LocalScale(), (Vector3{2.0f, 2.0f, 2.0f}));
    EXPECT_FALSE(scale.IsValid() || fade.IsValid() || holding.IsValid());
    EXPECT_TRUE(elsewhere.IsValid() && plain.IsValid());
    EXPECT_EQ(manager.KillTweensOf(scene.child), 0u);
    // An empty handle must not match the float tween, which has no target either.
    EXPECT_EQ(manager.KillTweensOf(engine::ViewHandle{}), 0u);
    // Only the scale is left for this object, since the sequence that also moved it is gone.
    // Without the second argument it ends where it stands and reports no completion.
    EXPECT_EQ(manager.KillTweensOf(other), 1u);
    EXPECT_EQ(calls.back(), "other kill");
}

}  // namespace
