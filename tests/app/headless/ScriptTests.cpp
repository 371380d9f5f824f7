/*
 * Tests the small script language that drives a headless run, from its parser to the runner that
 * plays the commands. The parser turns text into a flat list of commands, or into an error that
 * names the line and an empty list. The runner is called once per frame with the current time; it
 * adds input events to a frame that the caller clears and reaches the game only through the
 * callbacks in its effects. The tests supply simple callbacks, count the events that come out and
 * check when a run must fail.
 */
#include "app/headless/Script.hpp"

#include <gtest/gtest.h>

namespace {

using App::Headless::ParseScript;
using App::Headless::ScriptCommand;
using App::Headless::ScriptRunner;

TEST(HeadlessScript, ParsesEveryCommand) {
    // Comments may stand on a line of their own or after a command, and neither kind produces a
    // command.
    const auto parsed = ParseScript(R"(# a comment
wait 1.5
frames 3
press 10 20
move 11 21 2   # a touch with finger 2
release 12 22
click 5 6
wheel 1 2 -1
key escape down
key escape up
key escape tap
focus lost
pause on
quit 3
)");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    ASSERT_EQ(parsed.commands.size(), 14u);  // click is a press and a release
    // The indices follow the script up to the click, which takes places 5 and 6. Everything after
    // it is shifted by one, so the wheel is 7 and the quit is 13.
    EXPECT_DOUBLE_EQ(parsed.commands[0].seconds, 1.5);
    EXPECT_EQ(parsed.commands[1].count, 3);
    // Without a third number a pointer command means the mouse; with one it becomes a touch by
    // that finger.
    EXPECT_EQ(parsed.commands[2].pointer.kind, engine::PointerKind::Mouse);
    EXPECT_EQ(parsed.commands[3].pointer.kind, engine::PointerKind::Touch);
    EXPECT_EQ(parsed.commands[3].pointer.fingerId, 2);
    EXPECT_EQ(parsed.commands[5].pointer.action, engine::PointerAction::Press);
    EXPECT_EQ(parsed.commands[6].pointer.action, engine::PointerAction::Release);
    EXPECT_FLOAT_EQ(parsed.commands[7].pointer.wheel.y, -1.0f);
    EXPECT_EQ(parsed.commands[10].kind, ScriptCommand::Kind::KeyTap);
    // One flag serves both commands: "focus lost" gives false and "pause on" gives true.
    EXPECT_FALSE(parsed.commands[11].flag);
    EXPECT_TRUE(parsed.commands[12].flag);
    EXPECT_EQ(parsed.commands[13].count, 3);
}

TEST(HeadlessScript, RefusesMalformedLinesNamingTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"wait", "line 1"},
        {"wait -1", "line 1"},
        {"\nframes 0", "line 2"},
        {"frames 1.5", "line 1"},
        {"press 10", "line 1"},
        {"press 1 2 12", "line 1"},
        {"key space down", "line 1"},
        {"key escape sideways", "line 1"},
        {"focus maybe", "line 1"},
        {"jump 1 2", "line 1"},
        {"wait 1 2", "line 1"},
        {"wait nan", "line 1"},
        {"spawn 60001 1", "line 1"},
        {"spawn 1 2", "line 1"},
        {"drop 1 2 3", "line 1"},
        {"drop 1 2 3 4.5", "line 1"},
        {"buy-location", "line 1"},
        {"wait-map 3737e3737", "line 1"},  // overflows a double: refused, not read as the largest one
        {"wait-map 1e999", "line 1"},
        {"quit 1e999", "line 1"},
        {"press 1 2 1e999", "line 1"},
        {"frames 3x", "line 1"},
        {"tutorial", "line 1"},
        {"tutorial skip", "line 1"},
        {"tutorial soft", "line 1"},
        {"item jump 1 2", "line 1"},
        {"item press 1", "line 1"},
        {"item skip 1 2.5", "line 1"},
        {"discovery claim", "line 1"},
        {"discovery open 60001", "line 1"},
    };
    for (const auto& [text, where] : cases) {
        const auto parsed = ParseScript(text);
        EXPECT_FALSE(parsed.Ok()) << text;
        EXPECT_NE(parsed.error.find(where), std::string::npos) << text << " -> " << parsed.error;
        // A refused script must hand back no commands at all, so that its valid part can't be run
        // by mistake.
        EXPECT_TRUE(parsed.commands.empty());
    }
}

TEST(HeadlessScript, FieldCommandsTakeGridCells) {
    // Negative cells are valid. A spawn or an item command fills the first two cell numbers and a
    // drop fills all four, while ids and names stay as text.
    const auto parsed = ParseScript("spawn 60001 -2 3\ndrop 0 1 2 -3\nbuy-location 2\nitem free-skip 4 -1\n");
    ASSERT_TRUE(parsed.Ok()) << parsed.error;
    ASSERT_EQ(parsed.commands.size(), 4u);
    EXPECT_EQ(parsed.commands[3].kind, ScriptCommand::Kind::Item);
    EXPECT_EQ(parsed.commands[3].text, "free-skip");
    EXPECT_EQ((std::vector<int>{parsed.commands[3].cells[0], parsed.commands[3].cells[1]}), (std::vector<int>{4, -1}));
    EXPECT_EQ(parsed.commands[0].kind, ScriptCommand::Kind::Spawn);
    EXPECT_EQ(parsed.commands[0].text, "60001");
    EXPECT_EQ((std::vector<int>{parsed.commands[0].cells[0], parsed.commands[0].cells[1]}), (std::vector<int>{-2, 3}));
    EXPECT_EQ(parsed.commands[1].kind, ScriptCommand::Kind::Drop);
    EXPECT_EQ((std::vector<int>(parsed.commands[1].cells, parsed.commands[1].cells + 4)), (std::vector<int>{0, 1, 2, -3}));
    EXPECT_EQ(parsed.commands[2].kind, ScriptCommand::Kind::BuyLocation);
    EXPECT_EQ(parsed.commands[2].text, "2");
}

TEST(HeadlessScript, RunnerWaitsBetweenCommandsAndReleasesTappedKeysNextFrame) {
    // With frames 0.1 apart, the press comes at 0 and the release at 0.5, after the wait. Two
    // frames later, at 0.7, the tapped key goes down, and it comes up at 0.8, so that the game
    // sees it held for one frame.
    auto parsed = ParseScript("press 1 1\nwait 0.5\nrelease 1 1\nframes 2\nkey escape tap\n");
    ASSERT_TRUE(parsed.Ok());
    ScriptRunner runner(parsed.commands);
    engine::InputFrame input;
    ScriptRunner::Effects effects;
    effects.input = &input;

    std::vector<std::pair<double, std::size_t>> seen;  // time, events delivered that frame
    // The frame limit ends the loop if the runner never finishes; the check after the loop then
    // reports it.
    for (int frame = 0; frame < 60 && !runner.Finished(); ++frame) {
        const double t = frame * 0.1;
        runner.Frame(t, effects);
        if (!input.Empty()) seen.emplace_back(t, input.pointers.size() + input.keys.size());
        // The runner only adds events, so the caller has to empty the frame each time. Otherwise
        // old events would be counted again.
        input.Clear();
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_DOUBLE_EQ(seen[0].first, 0.0);           // press at once
    // Frame times such as 7 * 0.1 aren't exact in binary, hence the tolerance.
    EXPECT_NEAR(seen[1].first, 0.5, 1e-9);          // release after the wait
    EXPECT_NEAR(seen[2].first, 0.7, 1e-9);          // key down two frames later
    EXPECT_NEAR(seen[3].first, 0.8, 1e-9);          // and up the frame after
    EXPECT_TRUE(runner.Finished());
}

}  // namespace

namespace {

// "tutorial follow" becomes the hand's gesture through the map camera: a drag from the start cell
// to the end cell (a tap when both are the same); without a hand, or without a continue button for
// "tutorial continue", the run fails.
TEST(HeadlessScript, TutorialFollowDragsAlongTheHandAndFailsWithoutOne) {
    // The hand holds the start cell and then the end cell, each as x and y. An empty hand stands
    // for a tutorial that shows none.
    struct Case {
        std::optional<std::array<int, 4>> hand;
        bool fails;
        std::size_t presses, releases, moves;
    };
    // A drag is expected to have 20 moves between its press and release; equal cells give a press
    // and a release without any move.
    for (const Case& c : {Case{std::array<int, 4>{0, 0, 1, 4}, false, 1, 1, 20}, Case{std::array<int, 4>{2, 3, 2, 3}, false, 1, 1, 0},
                          Case{std::nullopt, true, 0, 0, 0}}) {
        auto parsed = ParseScript("tutorial follow\n");
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        ScriptRunner runner(parsed.commands);
        engine::InputFrame input;
        ScriptRunner::Effects effects;
        effects.input = &input;
        effects.tutorialHand = [&c] { return c.hand; };
        // Half a cell is added to reach the centre, and the screen is ten times the world: cell
        // (1, 4) becomes (1.5, 4.5) and then (15, 45).
        effects.cellToWorld = [](int x, int y) { return std::optional<engine::Vector2>(engine::Vector2{x + 0.5f, y + 0.5f}); };
        effects.worldToScreen = [](engine::Vector2 w) { return engine::Vector2{w.x * 10.0f, w.y * 10.0f}; };
        bool failed = false;
        effects.fail = [&failed](int, const std::string&) { failed = true; };
        std::size_t presses = 0, releases = 0, moves = 0;
        // A drag makes 22 events, so 40 frames are enough even at one event per frame. The loop
        // also stops at a failure.
        for (int frame = 0; frame < 40 && !runner.Finished() && !failed; ++frame) {
            runner.Frame(frame * 0.016, effects);
            for (const auto& p : input.pointers) {
                presses += p.action == engine::PointerAction::Press;
                releases += p.action == engine::PointerAction::Release;
                moves += p.action == engine::PointerAction::Move;
            }
            input.Clear();
        }
        EXPECT_EQ(failed, c.fails);
        EXPECT_EQ(presses, c.presses);
        EXPECT_EQ(releases, c.releases);
        EXPECT_EQ(moves, c.moves);
    }
    auto parsed = ParseScript("tutorial continue\n");
    ScriptRunner runner(parsed.commands);
    ScriptRunner::Effects effects;
    engine::InputFrame input;
    effects.input = &input;
    int presses = 0;
    bool shown = true;
    // Answers whether the button could be pressed. The count goes up only while the button is
    // shown, because the right-hand side isn't evaluated otherwise.
    effects.tutorialContinue = [&] { return shown && ++presses > 0; };
    bool failed = false;
    effects.fail = [&failed](int, const std::string&) { failed = true; };
    runner.Frame(0.0, effects);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(failed);
    shown = false;
    // A new runner is needed because the first one has already used up its command. The effects
    // are shared, so the failure lands in the same flag that was just seen to be false.
    ScriptRunner again(ParseScript("tutorial continue\n").commands);
    again.Frame(0.0, effects);
    EXPECT_TRUE(failed);
}

// "tutorial soft ID" does what the soft tutorial's step points at: a button the game clicked
// needs no gesture, a map item is tapped on its cell, a button on the map at its world point.
TEST(HeadlessScript, TutorialSoftTapsWhatTheStepPointsAt) {
    using Follow = std::optional<std::pair<std::string, engine::Vector2>>;
    // The follow value names the kind of target and its point; when it is empty, there is no step
    // to follow. An empty tapped point means that no pointer event may appear.
    struct Case {
        Follow follow;
        bool fails;
        std::optional<engine::Vector2> tapped;  // the screen point pressed and released
    };
    // Cell (2, 3) is tapped at its centre, (2.5, 3.5), which is (25, 35) on the screen. A world
    // point gets no half cell added: (1.5, -2) becomes (15, -20). For "clicked" the point is not
    // used.
    const Case cases[] = {
        {std::pair<std::string, engine::Vector2>{"clicked", {}}, false, std::nullopt},
        {std::pair<std::string, engine::Vector2>{"cell", {2, 3}}, false, engine::Vector2{25.0f, 35.0f}},
        {std::pair<std::string, engine::Vector2>{"world", {1.5f, -2.0f}}, false, engine::Vector2{15.0f, -20.0f}},
        {std::nullopt, true, std::nullopt},
    };
    for (const Case& c : cases) {
        auto parsed = ParseScript("tutorial soft building_tap\n");
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        ScriptRunner runner(parsed.commands);
        engine::InputFrame input;
        ScriptRunner::Effects effects;
        effects.input = &input;
        std::string asked;
        effects.softTutorialFollow = [&](const std::string& id) {
            // Keeps the id so that the test can show the script's argument arriving unchanged,
            // also in the case that fails.
            asked = id;
            return c.follow;
        };
        effects.cellToWorld = [](int x, int y) { return std::optional<engine::Vector2>(engine::Vector2{x + 0.5f, y + 0.5f}); };
        effects.worldToScreen = [](engine::Vector2 w) { return engine::Vector2{w.x * 10.0f, w.y * 10.0f}; };
        bool failed = false;
        effects.fail = [&failed](int, const std::string&) { failed = true; };
        std::vector<engine::PointerEvent> events;
        // Unlike the loops above, this one goes on after the runner has finished, so a stray event
        // after the tap would be collected and break the count of two.
        for (int frame = 0; frame < 5 && !failed; ++frame) {
            runner.Frame(frame * 0.016, effects);
            for (const auto& p : input.pointers) events.push_back(p);
            input.Clear();
        }
        EXPECT_EQ(asked, "building_tap");
        EXPECT_EQ(failed, c.fails);
        if (c.tapped) {
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[0].action, engine::PointerAction::Press);
            EXPECT_EQ(events[1].action, engine::PointerAction::Release);
            EXPECT_FLOAT_EQ(events[0].position.x, c.tapped->x);
            EXPECT_FLOAT_EQ(events[0].position.y, c.tapped->y);
        } else {
            EXPECT_TRUE(events.empty());
        }
    }
}

}  // namespace
