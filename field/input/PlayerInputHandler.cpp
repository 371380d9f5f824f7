/*
 * Folds mouse and touch events into one gesture state and fires the result on the signal bus. The
 * left mouse button and a single finger go through Press, Move and Release, while the wheel and
 * two-finger moves go to Zoom. Press arms a drag and notes its place and time, Move turns it into
 * a real drag once the pointer has gone far enough, and Release settles tap and drag end before it
 * clears the flags. Both devices share the same start point and flags.
 */
#include "field/input/PlayerInputHandler.hpp"

#include "app/signals/InputSignals.hpp"
#include "engine/backend/Camera2D.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/input/InputRouter.hpp"
#include "engine/signals/SignalBus.hpp"

#include <cmath>

namespace Game::Map::Input {
namespace {

float Distance(engine::Vector2 a, engine::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
engine::Vector3 V3(engine::Vector2 v) { return {v.x, v.y, 0.0f}; }

}  // namespace

PlayerInputHandler::PlayerInputHandler(engine::SignalBus& signalBus, engine::InputRouter& router,
                                       const engine::Camera2D& camera, ScreenSize screenSize,
                                       const engine::FrameLoop& loop)
    : signalBus_(signalBus), router_(router), camera_(camera), screenSize_(std::move(screenSize)), loop_(loop) {}

PlayerInputHandler::~PlayerInputHandler() { Dispose(); }

void PlayerInputHandler::Initialize() {
    if (subscribed_) return;
    // The callback holds a bare this, so the subscription must be removed before the object dies;
    // the destructor does so through Dispose.
    subscription_ = router_.onPointer.Subscribe(
        [this](const engine::PointerEvent& event, bool overUi) { OnPointer(event, overUi); });
    subscribed_ = true;
}

void PlayerInputHandler::Dispose() {
    if (!subscribed_) return;
    router_.onPointer.Unsubscribe(subscription_);
    subscribed_ = false;
}

engine::Vector2 PlayerInputHandler::World(engine::Vector2 screen) const {
    // The screen size is asked for on each conversion, so a resized window or a turned screen
    // takes effect at once.
    return camera_.ScreenToWorld(screen, screenSize_());
}

double PlayerInputHandler::Now() const { return loop_.Time().time; }

void PlayerInputHandler::OnPointer(const engine::PointerEvent& event, bool overUi) {
    if (event.kind == engine::PointerKind::Touch) {
        OnTouch(event, overUi);
        return;
    }
    pointerScreen_ = event.position;
    switch (event.action) {
        case engine::PointerAction::Press:
            if (event.button != engine::MouseButton::Left) return;
            mouseHeld_ = true;
            Press(event.position, overUi);
            Move(event.position);  // the press frame also runs a move (at distance 0)
            break;
        case engine::PointerAction::Move:
            // Without a held left button, a mouse move updates only pointerScreen_.
            if (mouseHeld_) Move(event.position);
            break;
        case engine::PointerAction::Release:
        case engine::PointerAction::Cancel:
            // Another button's release must not end a left drag, and a release without a held
            // press has nothing to end.
            if (event.button != engine::MouseButton::Left || !mouseHeld_) return;
            mouseHeld_ = false;
            Release(event.position);
            break;
        case engine::PointerAction::Wheel:
            if (event.wheel.y != 0.0f) {
                // A wheel step is sent as if it were a pinch from distance 1: up gives 1 to 1.2,
                // down gives 1 to about 0.833. The two ratios are reciprocal, since 1.2 x 0.833 is
                // about 1.
                Zoom(event.position, 1.0f, event.wheel.y > 0.0f ? MouseScrollSpeed : 1.0f / MouseScrollSpeed, overUi);
            }
            break;
    }
}

int PlayerInputHandler::TouchCount() const {
    int n = 0;
    for (const Touch& touch : touches_) n += touch.id >= 0 ? 1 : 0;
    return n;
}

PlayerInputHandler::Touch* PlayerInputHandler::FindTouch(int id) {
    for (Touch& touch : touches_) {
        if (touch.id == id) return &touch;
    }
    return nullptr;
}

void PlayerInputHandler::OnTouch(const engine::PointerEvent& event, bool overUi) {
    Touch* touch = FindTouch(event.fingerId);
    switch (event.action) {
        case engine::PointerAction::Press: {
            // Free slots carry the id -1, so searching for -1 yields the first free one.
            if (touch == nullptr) touch = FindTouch(-1);
            // A fifth finger finds all four slots taken; its later moves and release find no slot
            // either and are ignored.
            if (touch == nullptr) return;  // more fingers than we follow
            touch->id = event.fingerId;
            touch->position = event.position;
            // The count already includes the new finger, so 1 means it is alone on the screen.
            const int n = TouchCount();
            if (n == 1) {
                pointerScreen_ = event.position;
                Press(event.position, overUi);
            } else if (n == 2) {
                dragging_ = false;  // a second finger ends the drag without a drag end
            }
            break;
        }
        case engine::PointerAction::Move: {
            if (touch == nullptr) return;
            const int n = TouchCount();
            if (n == 2) {
                const Touch* other = nullptr;
                // Two slots are in use and one is this finger's, so the loop finds exactly one
                // other and the pointer is set below.
                for (const Touch& t : touches_) {
                    if (t.id >= 0 && t.id != touch->id) other = &t;
                }
                // Measured before the slot is overwritten. For fingers 100 pixels apart, a move
                // that widens the gap to 110 sends Zoom the pair 100 and 110; the other finger's
                // move is then a step of its own.
                const float previous = Distance(touch->position, other->position);
                touch->position = event.position;
                const float current = Distance(touch->position, other->position);
                dragging_ = false;
                if (previous > MinPinchDistance && current > MinPinchDistance &&
                    std::fabs(previous - current) > Tolerance) {
                    const engine::Vector2 centre{(touch->position.x + other->position.x) * 0.5f,
                                                 (touch->position.y + other->position.y) * 0.5f};
                    Zoom(centre, previous, current, overUi);
                }
            } else {
                // With three or more fingers only the position is kept up to date, so when the
                // count falls back to two the next pinch step does not jump.
                touch->position = event.position;
                if (n == 1) {
                    pointerScreen_ = event.position;
                    Move(event.position);
                }
            }
            break;
        }
        case engine::PointerAction::Release: {
            if (touch == nullptr) return;
            // Counted before the slot is freed: 1 means the last finger is leaving. Lifting one of
            // two fingers fires no signal.
            const int n = TouchCount();
            touch->id = -1;
            if (n == 1) Release(event.position);
            break;
        }
        case engine::PointerAction::Cancel:
            // Not a release: the drag state lives on until the next release.
            if (touch != nullptr) touch->id = -1;
            break;
        case engine::PointerAction::Wheel: break;
    }
}

void PlayerInputHandler::Press(engine::Vector2 screen, bool overUi) {
    // A press over the interface leaves the drag unarmed, so sliding from a button onto the map
    // does not start a drag.
    if (overUi) return;
    _touch0StartTime = Now();
    canStartDrag_ = true;
    _startDragPosition = World(screen);
}

void PlayerInputHandler::Move(engine::Vector2 screen) {
    _pointerPosition = World(screen);
    // This block stands before the threshold test, so the move that crosses the threshold fires
    // only the drag start and the first drag signal comes with the next move. The delta runs from
    // the start point, not from the previous move.
    if (dragging_) {
        const engine::Vector2 delta{_pointerPosition.x - _startDragPosition.x, _pointerPosition.y - _startDragPosition.y};
        signalBus_.Fire(Signals::Input::InputDragSignal{V3(_startDragPosition), V3(_pointerPosition), V3(delta)});
    }
    // The distance is in world units, so the finger travel it takes in pixels depends on the zoom.
    // From x 2.0, a move to 2.3 is still a possible tap, while 2.5 starts a drag.
    if (canStartDrag_ && Distance(_startDragPosition, _pointerPosition) > MaxDistanceForTap) {
        dragging_ = true;
        canStartDrag_ = false;
        signalBus_.Fire(Signals::Input::InputDragStartSignal{V3(_startDragPosition)});
    }
}

void PlayerInputHandler::Release(engine::Vector2 screen) {
    _endDragPosition = World(screen);
    // Both limits must hold: a release after 0.15 seconds and 0.1 units away is a click, while a
    // still finger held for a full second fires nothing.
    if (Now() - _touch0StartTime <= MaxDurationForTap &&
        Distance(_endDragPosition, _startDragPosition) <= MaxDistanceForTap) {
        _pointerPosition = _endDragPosition;
        signalBus_.Fire(Signals::Input::InputClickSignal{V3(_endDragPosition)});
    }
    // The flags are cleared after the signal, so during a drag end Dragging() still returns true.
    if (dragging_) signalBus_.Fire(Signals::Input::InputDragEndSignal{V3(_startDragPosition), V3(_endDragPosition)});
    dragging_ = false;
    canStartDrag_ = false;
}

void PlayerInputHandler::Zoom(engine::Vector2 centre, float previous, float current, bool overUi) {
    // For a pinch the flag belongs to the finger that has just moved, not to the centre between
    // the two.
    if (overUi) return;
    signalBus_.Fire(Signals::Input::InputZoomSignal{V3(centre), previous, current});
}

}  // namespace Game::Map::Input
