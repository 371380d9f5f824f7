#pragma once
// Raw input as a back end (window or headless script) reports it, in screen space: pixels with
// the origin at the bottom-left and y up, the same space as the UI canvases. A back end whose
// window has y down flips it (y = height - 1 - row) before pushing.

#include "engine/core/Vector.hpp"
#include "engine/input/InputState.hpp"

#include <vector>

namespace engine {

enum class PointerAction { Press, Move, Release, Wheel, Cancel };
enum class PointerKind { Mouse, Touch };
enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEvent {
    PointerAction action = PointerAction::Move;
    PointerKind kind = PointerKind::Mouse;
    int fingerId = 0;                       // touches
    MouseButton button = MouseButton::Left;  // mouse presses and releases
    Vector2 position;
    Vector2 wheel;  // notches; y > 0 is away from the user

    // Touches: the finger id (0 and up); mouse buttons: -1 left, -2 right, -3 middle.
    int PointerId() const { return kind == PointerKind::Touch ? fingerId : -1 - static_cast<int>(button); }

    static PointerEvent MousePress(Vector2 p, MouseButton b = MouseButton::Left) { return {PointerAction::Press, PointerKind::Mouse, 0, b, p, {}}; }
    static PointerEvent MouseMove(Vector2 p) { return {PointerAction::Move, PointerKind::Mouse, 0, MouseButton::Left, p, {}}; }
    static PointerEvent MouseRelease(Vector2 p, MouseButton b = MouseButton::Left) { return {PointerAction::Release, PointerKind::Mouse, 0, b, p, {}}; }
    static PointerEvent Wheel(Vector2 p, Vector2 notches) { return {PointerAction::Wheel, PointerKind::Mouse, 0, MouseButton::Left, p, notches}; }
    static PointerEvent TouchDown(int finger, Vector2 p) { return {PointerAction::Press, PointerKind::Touch, finger, MouseButton::Left, p, {}}; }
    static PointerEvent TouchMove(int finger, Vector2 p) { return {PointerAction::Move, PointerKind::Touch, finger, MouseButton::Left, p, {}}; }
    static PointerEvent TouchUp(int finger, Vector2 p) { return {PointerAction::Release, PointerKind::Touch, finger, MouseButton::Left, p, {}}; }
    static PointerEvent TouchCancel(int finger, Vector2 p) { return {PointerAction::Cancel, PointerKind::Touch, finger, MouseButton::Left, p, {}}; }
};

struct KeyEvent {
    KeyCode key = KeyCode::Escape;  // the back key of a device arrives as Escape
    bool down = true;
};

// What one frame brought, in arrival order. The back end fills it; the frame loop hands it to the
// input router at the start of the frame and clears it.
struct InputFrame {
    std::vector<PointerEvent> pointers;
    std::vector<KeyEvent> keys;

    bool Empty() const { return pointers.empty() && keys.empty(); }
    void Clear() {
        pointers.clear();
        keys.clear();
    }
};

}  // namespace engine
