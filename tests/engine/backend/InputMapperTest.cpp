/*
 * Feeds hand-made raw events to an InputMapper and checks the pointers, keys and poll flags that
 * come out. Each test builds its own mapper and passes a list through MapAll, which gathers the
 * results in one Mapped. The order within a list matters, because the mapper remembers between
 * events which fingers are down. LogCapture objects count the warnings left by dropped events.
 */
#include "engine/backend/InputMapper.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using engine::InputMapper;
using engine::PointerAction;
using engine::PointerEvent;
using engine::RawEvent;
using engine::RawEventType;
using engine::Vector2;

struct Mapped {
    engine::InputFrame input;
    engine::BackendPoll poll;
};

// Neither output is cleared between events, so pointers and keys stand in event order and a test
// can index them.
Mapped MapAll(InputMapper& mapper, const std::vector<RawEvent>& events) {
    Mapped out;
    for (const RawEvent& e : events) mapper.Translate(e, out.input, out.poll);
    return out;
}

TEST(InputMapperTest, WindowPositionsBecomeScreenPixelsWithYUp) {
    struct Case {
        const char* label;
        engine::Vector2Int window, screen;
        Vector2 in, expected;
    };
    // The flip happens in window rows, before scaling: on the dense screen row 539 of 640 lies 100
    // rows above the last one, and 100 * 2 gives 200. Flipping after scaling would give 1280 - 1 -
    // 1078 = 201.
    const Case cases[] = {
        {"top-left row", {360, 640}, {360, 640}, {0, 0}, {0, 639}},
        {"bottom row", {360, 640}, {360, 640}, {10, 639}, {10, 0}},
        {"middle", {360, 640}, {360, 640}, {180, 319}, {180, 320}},
        {"twice as dense", {360, 640}, {720, 1280}, {100, 539}, {200, 200}},
    };
    for (const Case& c : cases) {
        InputMapper mapper(c.window, c.screen);
        const Mapped m = MapAll(mapper, {RawEvent::MouseDown(c.in, engine::MouseButton::Right)});
        ASSERT_EQ(m.input.pointers.size(), 1u) << c.label;
        const PointerEvent& e = m.input.pointers[0];
        EXPECT_EQ(e.action, PointerAction::Press) << c.label;
        EXPECT_EQ(e.PointerId(), -2) << c.label;
        EXPECT_FLOAT_EQ(e.position.x, c.expected.x) << c.label;
        EXPECT_FLOAT_EQ(e.position.y, c.expected.y) << c.label;
    }
}

TEST(InputMapperTest, FingersGetSmallIdsWhileDownAndStrayOnesAreDropped) {
    InputMapper mapper({100, 200}, {100, 200});
    engine::log::LogCapture capture;
    const Mapped m = MapAll(mapper, {
        RawEvent::Finger(RawEventType::FingerDown, 9001, {0.5f, 0.0f}),
        RawEvent::Finger(RawEventType::FingerDown, -4, {0.1f, 0.5f}),
        RawEvent::Finger(RawEventType::FingerUp, 9001, {0.5f, 0.0f}),
        RawEvent::Finger(RawEventType::FingerDown, 55, {0.2f, 0.2f}),  // takes the freed id 0
        RawEvent::Finger(RawEventType::FingerMove, 12345, {0.2f, 0.2f}),  // never touched down
        RawEvent::Finger(RawEventType::FingerCancel, -4, {0.1f, 0.5f}),
        RawEvent::Finger(RawEventType::FingerUp, -4, {0.1f, 0.5f}),  // already ended
    });
    std::vector<std::pair<PointerAction, int>> seen;
    for (const PointerEvent& e : m.input.pointers) seen.emplace_back(e.action, e.fingerId);
    // 9001 takes 0 and -4 takes 1; lifting 9001 frees 0, which 55 then gets while 1 is still held.
    // The two stray events leave no pointer behind.
    EXPECT_EQ(seen, (std::vector<std::pair<PointerAction, int>>{{PointerAction::Press, 0},
                                                                 {PointerAction::Press, 1},
                                                                 {PointerAction::Release, 0},
                                                                 {PointerAction::Press, 0},
                                                                 {PointerAction::Cancel, 1}}));
    // Finger positions are fractions of the window: 0.5 * 100 is 50, and the top edge is row 200 -
    // 1 = 199.
    EXPECT_FLOAT_EQ(m.input.pointers[0].position.x, 50.0f);
    EXPECT_FLOAT_EQ(m.input.pointers[0].position.y, 199.0f);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "not down"), 2);
    // Device finger 55 is the one still down; a cancel ends a finger just as a release does.
    EXPECT_EQ(mapper.FingersDown(), 1);
}

TEST(InputMapperTest, BadEventsAreDroppedWithAWarningAndChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    InputMapper mapper({360, 640}, {360, 640});
    engine::log::LogCapture capture;
    const Mapped m = MapAll(mapper, {
        RawEvent::MouseDown({nan, 10}),
        RawEvent::MouseMove({10, inf}),
        RawEvent::MouseWheel({10, 10}, {0, nan}),
        RawEvent::Finger(RawEventType::FingerDown, 1, {nan, 0.5f}),
        RawEvent::Resize(0, 640),
        RawEvent::Resize(360, -1),
        RawEvent::Key(engine::RawKey::Other, true),
    });
    EXPECT_TRUE(m.input.Empty());
    EXPECT_FALSE(m.poll.resized);
    // Seven events but six warnings: the six with a NaN, infinite, zero or negative value account
    // for them, and the unmapped key is expected to go quietly.
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 6);
    // A refused size leaves the mapper with the sizes it had.
    mapper.SetSizes({0, 0}, {10, 10});
    EXPECT_EQ(mapper.WindowSize(), (engine::Vector2Int{360, 640}));
    EXPECT_EQ(mapper.FingersDown(), 0);
}

TEST(InputMapperTest, KeysFocusAndQuitGoWhereTheLoopReadsThem) {
    InputMapper mapper({10, 10}, {10, 10});
    const Mapped m = MapAll(mapper, {RawEvent::Key(engine::RawKey::Escape, true), RawEvent::Focus(false),
                                  RawEvent::Key(engine::RawKey::Back, false), RawEvent::Focus(true),
                                  RawEvent::QuitRequest(), RawEvent::MouseWheel({5, 5}, {0, 2})});
    ASSERT_EQ(m.input.keys.size(), 2u);
    EXPECT_TRUE(m.input.keys[0].down);
    EXPECT_FALSE(m.input.keys[1].down);
    // Back comes out with the Escape code, so readers of the frame cannot tell the two apart.
    EXPECT_EQ(m.input.keys[1].key, engine::KeyCode::Escape);
    // Focus changes are kept as a list, not as a last state, so losing and regaining focus within
    // one poll still shows as two changes.
    EXPECT_EQ(m.poll.focusChanges, (std::vector<bool>{false, true}));
    EXPECT_TRUE(m.poll.quitRequested);
    ASSERT_EQ(m.input.pointers.size(), 1u);
    EXPECT_EQ(m.input.pointers[0].action, PointerAction::Wheel);
    EXPECT_FLOAT_EQ(m.input.pointers[0].wheel.y, 2.0f);
}

}  // namespace
