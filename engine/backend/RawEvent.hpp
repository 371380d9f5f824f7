#pragma once
// What a window system reports, before it is mapped into the engine's screen space: positions in
// window units with the origin at the top-left and y down (mouse), or as fractions 0..1 of the
// window (touch fingers, as touch screens report them). Back ends turn their platform events into
// these, and tests and scripts inject them, so both go through the same mapping (InputMapper).

#include "engine/core/Vector.hpp"
#include "engine/input/PointerEvent.hpp"

#include <cstdint>

namespace engine {

enum class RawEventType {
    MouseDown,
    MouseUp,
    MouseMove,
    MouseWheel,
    FingerDown,
    FingerUp,
    FingerMove,
    FingerCancel,
    KeyDown,
    KeyUp,
    FocusGained,
    FocusLost,
    Resized,
    Quit,
};

// Keys the engine cares about; everything else arrives as Other and is ignored.
enum class RawKey { Escape, Back, Other };

struct RawEvent {
    RawEventType type = RawEventType::MouseMove;
    Vector2 position;                        // mouse: window units, y down; fingers: 0..1 of the window
    MouseButton button = MouseButton::Left;  // mouse presses and releases
    std::int64_t finger = 0;                 // the platform's finger id (any value)
    Vector2 wheel;                           // notches; y > 0 is away from the user
    RawKey key = RawKey::Other;
    Vector2Int size;                         // Resized: the new window size in window units

    static RawEvent Of(RawEventType type) {
        RawEvent e;
        e.type = type;
        return e;
    }
    static RawEvent Mouse(RawEventType type, Vector2 p, MouseButton b = MouseButton::Left) {
        RawEvent e = Of(type);
        e.position = p;
        e.button = b;
        return e;
    }
    static RawEvent MouseDown(Vector2 p, MouseButton b = MouseButton::Left) { return Mouse(RawEventType::MouseDown, p, b); }
    static RawEvent MouseUp(Vector2 p, MouseButton b = MouseButton::Left) { return Mouse(RawEventType::MouseUp, p, b); }
    static RawEvent MouseMove(Vector2 p) { return Mouse(RawEventType::MouseMove, p); }
    static RawEvent MouseWheel(Vector2 p, Vector2 notches) {
        RawEvent e = Mouse(RawEventType::MouseWheel, p);
        e.wheel = notches;
        return e;
    }
    static RawEvent Finger(RawEventType type, std::int64_t finger, Vector2 fraction) {
        RawEvent e = Of(type);
        e.position = fraction;
        e.finger = finger;
        return e;
    }
    static RawEvent Key(RawKey key, bool down) {
        RawEvent e = Of(down ? RawEventType::KeyDown : RawEventType::KeyUp);
        e.key = key;
        return e;
    }
    static RawEvent Focus(bool gained) { return Of(gained ? RawEventType::FocusGained : RawEventType::FocusLost); }
    static RawEvent Resize(int width, int height) {
        RawEvent e = Of(RawEventType::Resized);
        e.size = {width, height};
        return e;
    }
    static RawEvent QuitRequest() { return Of(RawEventType::Quit); }
};

}  // namespace engine
