// The map's gestures and camera: taps versus drags by time and distance, the interface test,
// pinches, and the camera's pan, slide, zoom about the pointer, clamp, edge scroll and fly-to.

#include "app/installers/SignalInstaller.hpp"
#include "app/signals/InputSignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "engine/backend/Camera2D.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/input/InputRouter.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "field/input/PlayerInputHandler.hpp"
#include "field/view/GridCoordinatesConverter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::PointerEvent;
using engine::Vector2;
using Game::Map::Camera::CameraMovementPresenter;
using Game::Map::Input::PlayerInputHandler;

constexpr Vector2 kScreen{450.0f, 800.0f};

// A camera over the world at 100 pixels per unit (ortho size 4 on an 800 px screen), a loop on a
// manual clock, and a log of the gesture signals.
struct MapInput : ::testing::Test {
    // Signals are declared before the handlers connect to them. The closing Frame gives the loop
    // one step before a test sends its first event.
    MapInput() {
        Installers::DeclareSignals(bus);
        camera.SetOrthographicSize(4.0f);
        camera.SetPosition({0.0f, 0.0f});
        using namespace Signals::Input;
        connections.push_back(bus.Connect<InputClickSignal>([this](const InputClickSignal& s) {
            log.push_back("tap " + Cell(s.ClickPositionWorld));
        }));
        connections.push_back(bus.Connect<InputDragStartSignal>([this](const InputDragStartSignal& s) {
            log.push_back("start " + Cell(s.DragStartPosition));
        }));
        connections.push_back(bus.Connect<InputDragSignal>([this](const InputDragSignal&) { log.push_back("drag"); }));
        connections.push_back(bus.Connect<InputDragEndSignal>([this](const InputDragEndSignal&) { log.push_back("end"); }));
        connections.push_back(bus.Connect<InputZoomSignal>([this](const InputZoomSignal& s) {
            lastZoom = s;
            log.push_back("zoom");
        }));
        input.Initialize();
        Frame();
    }
    // Floors before the cast, because a bare cast rounds towards zero and would put -0.5 in cell 0
    // instead of -1.
    static std::string Cell(engine::Vector3 w) {
        return std::to_string(static_cast<int>(std::floor(w.x))) + "," + std::to_string(static_cast<int>(std::floor(w.y)));
    }
    // Screen pixels of a world point.
    Vector2 At(float wx, float wy) const { return camera.WorldToScreen({wx, wy}, kScreen); }
    // The clock moves first so that the loop step measures the new time, and the tweens then run
    // on the loop's updated time. No real time passes, so hold times are exact.
    void Frame(double seconds = 1.0 / 60.0) {
        clock.Advance(seconds);
        loop.Step();
        tweens.Update(loop.Time());
    }
    // Hands the event straight to the handler, with the answer of the interface test given by the
    // caller.
    void Send(const PointerEvent& e, bool overUi = false) { input.OnPointer(e, overUi); }

    // Declaration order matters here: the loop is built on the clock, and the input handler on the
    // bus, router, camera and loop above it. The connections come after the bus and so are
    // released before it is destroyed.
    engine::SignalBus bus;
    engine::ManualClock clock;
    engine::FrameLoop loop{clock};
    engine::TweenManager tweens;
    engine::InputRouter router;
    engine::Camera2D camera;
    PlayerInputHandler input{bus, router, camera, [] { return kScreen; }, loop};
    std::vector<engine::ScopedConnection> connections;
    std::vector<std::string> log;
    Signals::Input::InputZoomSignal lastZoom;
};

// The press at world x 0.5 is pixel 225 + 50 = 275. A move to 0.6 is 10 pixels and still counts as
// near; a move to 1.5 is 100 pixels and starts a drag. The start signal carries the press point,
// hence "start 0,0" even when the finger is already at 2.5. The move that starts a drag sends no
// drag signal of its own.
TEST_F(MapInput, TapsAndDragsAreTellApartByTimeAndDistance) {
    struct Case {
        const char* name;
        float moveTo;    // world x of the move before the release (press at 0.5)
        double holdFor;  // seconds between press and release
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"short and near", 0.6f, 0.1, {"tap 0,0"}},
        {"long press", 0.6f, 0.3, {}},
        {"moved away", 2.5f, 0.1, {"start 0,0", "end"}},
        // Beyond the tap distance and back within it, quickly: a tap and then the drag's end.
        {"out and back", 0.6f, 0.1, {"start 0,0", "drag", "tap 0,0", "end"}},
    };
    for (const auto& c : cases) {
        log.clear();
        Send(PointerEvent::TouchDown(0, At(0.5f, 0.5f)));
        // Sent before any time passes, so this case differs from "short and near" in distance
        // alone. The later move back to 0.6 is what logs "drag".
        if (std::string(c.name) == "out and back") Send(PointerEvent::TouchMove(0, At(1.5f, 0.5f)));
        // Half the hold passes before the move and half after it, so the release comes holdFor
        // seconds after the press. Every case ends with a release because the next one reuses the
        // same handler.
        Frame(c.holdFor / 2);
        Send(PointerEvent::TouchMove(0, At(c.moveTo, 0.5f)));
        Frame(c.holdFor / 2);
        Send(PointerEvent::TouchUp(0, At(c.moveTo, 0.5f)));
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(MapInput, TheMousePressFrameMovesWithoutStartingADragAndTheWheelAsksForAZoomStep) {
    Send(PointerEvent::MousePress(At(0.5f, 0.5f)));
    EXPECT_TRUE(input.CanStartDrag());
    EXPECT_FALSE(input.Dragging());
    // No frame ran since the press, so the hold time is zero and the release counts as a tap.
    Send(PointerEvent::MouseRelease(At(0.5f, 0.5f)));
    Send(PointerEvent::Wheel(At(0.5f, 0.5f), {0.0f, 1.0f}));
    EXPECT_EQ(log, (std::vector<std::string>{"tap 0,0", "zoom"}));
    EXPECT_FLOAT_EQ(lastZoom.CurrentDistance / lastZoom.PreviousDistance, 1.2f);
    Send(PointerEvent::Wheel(At(0.5f, 0.5f), {0.0f, -1.0f}));
    // A step back is the exact inverse, 1 / 1.2 or about 0.833, so one notch up and one down
    // return to the same zoom.
    EXPECT_NEAR(lastZoom.CurrentDistance / lastZoom.PreviousDistance, 1.0f / 1.2f, 1e-6);
}

// The move covers 300 pixels, far enough to start a drag elsewhere, so the empty log comes from
// the interface flag and not from the distance.
TEST_F(MapInput, APressOverTheInterfaceRecordsNothingAndAZoomThereIsDropped) {
    Send(PointerEvent::TouchDown(0, At(0.5f, 0.5f)), true);
    Send(PointerEvent::TouchMove(0, At(3.5f, 0.5f)), true);
    Send(PointerEvent::TouchUp(0, At(3.5f, 0.5f)), true);
    Send(PointerEvent::Wheel(At(0.5f, 0.5f), {0.0f, 1.0f}), true);
    EXPECT_TRUE(log.empty());
}

TEST_F(MapInput, ASecondFingerEndsTheDragSilentlyAndPinchesZoomButCoincidentFingersDoNot) {
    Send(PointerEvent::TouchDown(0, At(0.5f, 0.5f)));
    Send(PointerEvent::TouchMove(0, At(2.5f, 0.5f)));
    ASSERT_TRUE(input.Dragging());
    Send(PointerEvent::TouchDown(1, At(3.5f, 0.5f)));
    // The drag stops without an "end" in the log, so a listener that waits for the end signal gets
    // none when a pinch takes over.
    EXPECT_FALSE(input.Dragging());
    Send(PointerEvent::TouchMove(1, At(4.5f, 0.5f)));
    EXPECT_EQ(log, (std::vector<std::string>{"start 0,0", "zoom"}));
    // The fingers go from 1 unit apart (2.5 and 3.5) to 2 units apart (2.5 and 4.5), a ratio of 2.
    EXPECT_NEAR(lastZoom.CurrentDistance / lastZoom.PreviousDistance, 2.0f, 1e-4);
    // Both fingers on one point: no step (it would ask for an infinite size).
    log.clear();
    // The distance goes 2 to 0, stays 0, then goes 0 to 0.5. A zero on either side of the step
    // must suppress it, so the last move, which starts from zero, is silent too.
    Send(PointerEvent::TouchMove(1, At(2.5f, 0.5f)));
    Send(PointerEvent::TouchMove(0, At(2.5f, 0.5f)));
    Send(PointerEvent::TouchMove(1, At(3.0f, 0.5f)));
    EXPECT_TRUE(log.empty());
}

// --- camera ----------------------------------------------------------------------------------

struct MapCamera : MapInput {
    // The presenter is built in the body because its settings must be filled in first. The camera
    // tests mostly fire gesture signals on the bus themselves, which leaves the pointer handling
    // out of the result.
    MapCamera() {
        Game::Map::Camera::CameraSettings settings;
        settings.MovementSpeed = 10.0f;
        settings.MovementDumping = 10.0f;
        settings.LowerBounds = {-20.0f, -20.0f};
        settings.UpperBounds = {20.0f, 20.0f};
        settings.ZoomSpeed = 60.0f;  // one step at 60 frames goes the whole way
        settings.ZoomLimits = {2.0f, 8.0f};
        presenter = std::make_unique<CameraMovementPresenter>(camera, [] { return kScreen; }, bus, grid, tweens, loop,
                                                              &input, settings);
        presenter->Initialize();
        presenter->StartInput();
        Frame();  // a frame with a duration: the pan and zoom steps scale with it
    }
    // The clock advances first so that Tick sees this frame's duration. LateTick follows because
    // it clamps what the movement in Tick produced.
    void CameraFrame() {
        Frame();
        presenter->Tick();
        presenter->LateTick();
    }
    Game::Map::GridCoordinatesConverterImpl grid;
    std::unique_ptr<CameraMovementPresenter> presenter;
};

TEST_F(MapCamera, ADragPansAgainstTheFingerAndTheReleaseSlidesOnUntilTheSpeedDiesDown) {
    bus.Fire(Signals::Input::InputDragStartSignal{{0, 0, 0}});
    bus.Fire(Signals::Input::InputDragSignal{{0, 0, 0}, {3, 0, 0}, {3, 0, 0}});
    // The drag delta of 3 times speed 10 times 1/60 second is 0.5, with the sign turned so that
    // the map follows the finger.
    EXPECT_NEAR(camera.Position().x, -3.0f * 10.0f / 60.0f, 1e-4);
    bus.Fire(Signals::Input::InputDragEndSignal{{0, 0, 0}, {3, 0, 0}});
    const float released = camera.Position().x;
    CameraFrame();
    EXPECT_LT(camera.Position().x, released);
    // The cap of 2000 frames makes a slide that never stops fail the test instead of hanging it.
    // The speed has to reach exactly zero, not just come close.
    for (int i = 0; i < 2000 && presenter->SlideSpeed().x != 0.0f; ++i) CameraFrame();
    EXPECT_EQ(presenter->SlideSpeed().x, 0.0f);
    // A new drag start stops a slide; a tap does not.
    bus.Fire(Signals::Input::InputDragStartSignal{{0, 0, 0}});
    bus.Fire(Signals::Input::InputDragSignal{{0, 0, 0}, {3, 0, 0}, {3, 0, 0}});
    // This start arrives with no end before it, and the camera must then hold its exact position
    // through a full frame.
    bus.Fire(Signals::Input::InputDragStartSignal{{0, 0, 0}});
    const float held = camera.Position().x;
    CameraFrame();
    EXPECT_EQ(camera.Position().x, held);
}

TEST_F(MapCamera, AZoomKeepsThePointUnderThePointerAndTheClampBringsTheSizeBack) {
    // A point off the centre, since at the centre a change of size alone would keep the world
    // point in place. It is 125 pixels left of the middle: 1.25 units at size 4, about 1.04 at
    // size 3.33, so the camera has to move about 0.21 to the left.
    const Vector2 pointer{100.0f, 200.0f};
    const Vector2 before = camera.ScreenToWorld(pointer, kScreen);
    bus.Fire(Signals::Input::InputZoomSignal{{pointer.x, pointer.y, 0}, 1.0f, 1.2f});
    EXPECT_NEAR(camera.OrthographicSize(), 4.0f / 1.2f, 1e-4);
    const Vector2 after = camera.ScreenToWorld(pointer, kScreen);
    EXPECT_NEAR(after.x, before.x, 1e-4);
    EXPECT_NEAR(after.y, before.y, 1e-4);
    // Beyond the limits: no shift, and the late clamp restores the limit.
    const Vector2 position = camera.Position();
    // Would take the size from 3.33 to 0.33, below the limit of 2. Shifting for a size that is
    // then clamped would leave the camera displaced.
    bus.Fire(Signals::Input::InputZoomSignal{{pointer.x, pointer.y, 0}, 1.0f, 10.0f});
    EXPECT_EQ(camera.Position(), position);
    // Called without Tick, so the restored size comes from the late clamp and not from camera
    // movement.
    presenter->LateTick();
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 2.0f);
}

TEST_F(MapCamera, TheClampKeepsTheViewInsideTheBoundsAndAViewLargerThanThemSnapsToALimit) {
    struct Case {
        Vector2 lower, upper, start, expected;
    };
    // Ortho 4 on 450x800: half width 2.25, half height 4.
    const std::vector<Case> cases = {
        {{-20, -20}, {20, 20}, {30, -30}, {17.75f, -16.0f}},
        {{-20, -20}, {20, 20}, {1, 2}, {1, 2}},
        // Narrower than the view: below the lower limit it rises to it, else the upper limit.
        {{0, 0}, {2, 2}, {-5, -5}, {2.25f, 4.0f}},
        {{0, 0}, {2, 2}, {5, 5}, {-0.25f, -2.0f}},
    };
    for (const auto& c : cases) {
        Game::Map::Camera::CameraSettings settings;
        settings.LowerBounds = c.lower;
        settings.UpperBounds = c.upper;
        // A separate presenter on the same camera, never initialized, because Clamp is all it is
        // asked to do.
        CameraMovementPresenter clamped(camera, [] { return kScreen; }, bus, grid, tweens, loop, &input, settings);
        // The expected values hold for size 4, so it is set again for each case.
        camera.SetOrthographicSize(4.0f);
        camera.SetPosition(c.start);
        clamped.Clamp();
        EXPECT_NEAR(camera.Position().x, c.expected.x, 1e-4) << c.start.x;
        EXPECT_NEAR(camera.Position().y, c.expected.y, 1e-4) << c.start.y;
    }
}

TEST_F(MapCamera, AnItemDragBlocksPanningAndScrollsAtTheScreenEdge) {
    bus.Fire(Signals::MapItems::ItemDragStartedSignal{"item1"});
    bus.Fire(Signals::Input::InputDragSignal{{0, 0, 0}, {3, 0, 0}, {3, 0, 0}});
    EXPECT_EQ(camera.Position(), (Vector2{0, 0}));
    // The finger in the right-hand band: 0.1 world units per frame towards it.
    Send(PointerEvent::TouchDown(0, {445.0f, 400.0f}));
    CameraFrame();
    EXPECT_NEAR(camera.Position().x, 0.1f, 1e-4);
    // The finger is still down in the band, so it is the end of the item drag that stops the
    // scroll.
    bus.Fire(Signals::MapItems::ItemDragEndedSignal{});
    CameraFrame();
    EXPECT_NEAR(camera.Position().x, 0.1f, 1e-4);
}

TEST_F(MapCamera, ASecondFlyToFinishesTheFirstWithItsCallbackAndControlReturnsAtTheEnd) {
    std::vector<std::string> calls;
    presenter->MoveToMapPosition(engine::Vector3{5, 0, 0}, [&] { calls.push_back("first"); });
    EXPECT_FALSE(presenter->CameraIsActive());
    CameraFrame();
    // The first callback runs inside this call, before it returns. Control stays away because the
    // second flight is now under way.
    presenter->MoveToMapPosition(engine::Vector3{-5, 0, 0}, [&] { calls.push_back("second"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(presenter->CameraIsActive());
    // 70 frames are about 1.17 seconds, enough for the flight to end. The target -5 lies well
    // inside the clamp limit of 17.75, so the clamp does not alter where it lands.
    for (int i = 0; i < 70; ++i) CameraFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_NEAR(camera.Position().x, -5.0f, 1e-4);
    EXPECT_TRUE(presenter->CameraIsActive());
}

}  // namespace
