/*
 * Checks the back end that runs without drawing: what it counts, which options it refuses and what
 * a poll returns. Injected events wait in the back end until PollInput moves pointer input into an
 * InputFrame and returns focus changes and quit requests, which ApplyPoll then passes to the frame
 * loop. Shutdown ends the counting of frames but not the delivery of events.
 */
#include "engine/backend/HeadlessBackend.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

namespace {

using engine::HeadlessBackend;
using engine::RawEvent;

TEST(HeadlessBackendTest, DrawsNothingButRefusesToCaptureAndStopsAfterShutdown) {
    HeadlessBackend backend;
    // Turned on before rendering, since the number of commands is checked below.
    backend.SetCountCommands(true);
    EXPECT_EQ(backend.Kind(), engine::BackendKind::Headless);
    EXPECT_EQ(backend.ScreenSize(), (engine::Vector2{450, 800}));  // the window's default size

    engine::ViewTree tree;
    engine::ViewObject& canvas = tree.CreateRoot("canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    canvas.CreateChild("a").AddComponent<engine::ui::Image>();
    canvas.CreateChild("b").AddComponent<engine::ui::Image>();
    engine::ViewTree* trees[] = {&tree};
    backend.Render(trees);
    // One command for each image. The canvas itself adds none.
    EXPECT_EQ(backend.LastCommandCount(), 2u);
    EXPECT_EQ(backend.FramesRendered(), 1u);

    engine::log::LogCapture capture;
    EXPECT_FALSE(backend.CaptureFrame("frame.png"));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Backend: the headless back end draws nothing"), 1);

    backend.Shutdown();
    backend.Render(trees);
    // The call after Shutdown is ignored, so the count stays at the one frame rendered before it.
    EXPECT_EQ(backend.FramesRendered(), 1u);
    // Injected events still arrive: scripts drive a headless run after its window "closed".
    backend.InjectEvent(RawEvent::MouseDown({1, 1}));
    engine::InputFrame input;
    backend.PollInput(input);
    EXPECT_EQ(input.pointers.size(), 1u);
}

TEST(HeadlessBackendTest, BadOptionsFallBackToTheDefaultsWithAnError) {
    engine::log::LogCapture capture;
    engine::BackendOptions options;
    // The size is refused as a whole: the bad width and height give one error and both defaults,
    // 450 x 800. The reference resolution gives the second error.
    options.width = 0;
    options.height = 100000;
    options.referenceResolution = {-1, 0};
    HeadlessBackend backend(options);
    EXPECT_EQ(backend.ScreenSize(), (engine::Vector2{450, 800}));
    EXPECT_EQ(backend.Options().referenceResolution, (engine::Vector2{720, 1280}));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Backend: refused"), 2);
}

TEST(HeadlessBackendTest, PollHandsFocusAndQuitToTheLoopInOrder) {
    engine::ManualClock clock;
    engine::FrameLoop loop(clock);
    std::vector<bool> focus;
    loop.AddFocusListener([&](bool focused) { focus.push_back(focused); });
    HeadlessBackend backend;
    // Three changes before a single poll. Keeping only the last state would lose the return of
    // focus in the middle, which listeners must still see.
    backend.InjectEvent(RawEvent::Focus(false));
    backend.InjectEvent(RawEvent::Focus(true));
    backend.InjectEvent(RawEvent::Focus(false));
    engine::InputFrame input;
    engine::ApplyPoll(backend.PollInput(input), loop);
    EXPECT_EQ(focus, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(loop.HasFocus());
    // Focus changes alone, even ending unfocused, do not ask the loop to quit.
    EXPECT_FALSE(loop.IsQuitRequested());
    backend.InjectEvent(RawEvent::QuitRequest());
    engine::ApplyPoll(backend.PollInput(input), loop);
    EXPECT_TRUE(loop.IsQuitRequested());
    // Nothing is delivered twice.
    const engine::BackendPoll again = backend.PollInput(input);
    EXPECT_TRUE(again.focusChanges.empty());
    EXPECT_FALSE(again.quitRequested);
}

}  // namespace

