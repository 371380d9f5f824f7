/*
 * Turns one raw event at a time into pointer events, key events or poll flags. Mouse and finger
 * positions share WindowToScreen, which depends on the two sizes set last, so a resize must reach
 * SetSizes before the events that follow it. The finger map is the only state built up from
 * events: a touch down adds an entry, a lift or cancel removes it, and moves look it up.
 */
#include "engine/backend/InputMapper.hpp"

#include "engine/core/Log.hpp"

#include <cmath>
#include <set>

namespace engine {

namespace {

bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

// Starting at 1x1 leaves valid divisors for WindowToScreen when SetSizes refuses the given sizes.
InputMapper::InputMapper(Vector2Int windowSize, Vector2Int screenSize) : window_{1, 1}, screen_{1, 1} {
    SetSizes(windowSize, screenSize);
}

void InputMapper::SetSizes(Vector2Int windowSize, Vector2Int screenSize) {
    // Both sizes are checked before either is stored, so a refusal never leaves a new window size
    // paired with an old drawable size.
    if (windowSize.x < 1 || windowSize.y < 1 || screenSize.x < 1 || screenSize.y < 1) {
        log::Warning("Input: refused the window size {}x{} (drawable {}x{})", windowSize.x, windowSize.y, screenSize.x,
                     screenSize.y);
        return;
    }
    window_ = windowSize;
    screen_ = screenSize;
}

// The flip happens in window units, before scaling. For a 450x800 window with a 900x1600 drawable,
// both factors are 2: row 799 maps to y = 0 and row 0 to (800 - 1 - 0) * 2 = 1598.
Vector2 InputMapper::WindowToScreen(Vector2 window) const {
    const float sx = static_cast<float>(screen_.x) / static_cast<float>(window_.x);
    const float sy = static_cast<float>(screen_.y) / static_cast<float>(window_.y);
    return {window.x * sx, (static_cast<float>(window_.y) - 1.0f - window.y) * sy};
}

// Takes the lowest id not in use: with 0 and 2 held, the new finger gets 1. The caller must first
// remove an old entry of the same platform id, or that entry's id would still count as used.
int InputMapper::AcquireFinger(std::int64_t platformId) {
    std::set<int> used;
    for (const auto& [platform, id] : fingers_) used.insert(id);
    int id = 0;
    while (used.contains(id)) ++id;
    fingers_[platformId] = id;
    return id;
}

void InputMapper::Translate(const RawEvent& event, InputFrame& input, BackendPoll& poll) {
    switch (event.type) {
        case RawEventType::MouseDown:
        case RawEventType::MouseUp:
        case RawEventType::MouseMove:
        case RawEventType::MouseWheel: {
            // The position and the wheel are checked for all four mouse types, so a press carrying
            // a wheel value that is not finite is dropped too.
            if (!Finite(event.position) || !Finite(event.wheel)) {
                log::Warning("Input: dropped a mouse event at a position that is not finite");
                return;
            }
            const Vector2 p = WindowToScreen(event.position);
            if (event.type == RawEventType::MouseDown) input.pointers.push_back(PointerEvent::MousePress(p, event.button));
            if (event.type == RawEventType::MouseUp) input.pointers.push_back(PointerEvent::MouseRelease(p, event.button));
            if (event.type == RawEventType::MouseMove) input.pointers.push_back(PointerEvent::MouseMove(p));
            if (event.type == RawEventType::MouseWheel) input.pointers.push_back(PointerEvent::Wheel(p, event.wheel));
            return;
        }
        case RawEventType::FingerDown:
        case RawEventType::FingerUp:
        case RawEventType::FingerMove:
        case RawEventType::FingerCancel: {
            if (!Finite(event.position)) {
                log::Warning("Input: dropped a touch event at a position that is not finite");
                return;
            }
            // Fractions become window units first, so that touches get the same flip and scaling
            // as the mouse. In a 450x800 window, (0.5, 0.5) becomes (225, 400), and with an equal
            // drawable the result is (225, 399).
            const Vector2 p = WindowToScreen({event.position.x * static_cast<float>(window_.x),
                                              event.position.y * static_cast<float>(window_.y)});
            if (event.type == RawEventType::FingerDown) {
                if (auto it = fingers_.find(event.finger); it != fingers_.end()) {
                    // A touch we never saw end: end it before the new one starts.
                    input.pointers.push_back(PointerEvent::TouchCancel(it->second, p));
                    // Erased after its id went into the cancel event and before AcquireFinger
                    // runs, so the new touch can get the same id again.
                    fingers_.erase(it);
                }
                input.pointers.push_back(PointerEvent::TouchDown(AcquireFinger(event.finger), p));
                return;
            }
            const auto it = fingers_.find(event.finger);
            if (it == fingers_.end()) {
                log::Warning("Input: dropped a touch event of finger {} that is not down", event.finger);
                return;
            }
            const int id = it->second;
            if (event.type == RawEventType::FingerMove) {
                input.pointers.push_back(PointerEvent::TouchMove(id, p));
                return;
            }
            // The id was copied above because erasing invalidates the iterator. From here on the
            // id is free for the next touch down.
            fingers_.erase(it);
            input.pointers.push_back(event.type == RawEventType::FingerUp ? PointerEvent::TouchUp(id, p)
                                                                           : PointerEvent::TouchCancel(id, p));
            return;
        }
        case RawEventType::KeyDown:
        case RawEventType::KeyUp:
            // Other keys are dropped without a warning, as they are ordinary input and not bad
            // data.
            if (event.key == RawKey::Escape || event.key == RawKey::Back) {
                input.keys.push_back({KeyCode::Escape, event.type == RawEventType::KeyDown});
            }
            return;
        case RawEventType::FocusGained: poll.focusChanges.push_back(true); return;
        case RawEventType::FocusLost: poll.focusChanges.push_back(false); return;
        case RawEventType::Quit: poll.quitRequested = true; return;
        case RawEventType::Resized:
            if (event.size.x < 1 || event.size.y < 1) {
                log::Warning("Input: dropped a resize to {}x{}", event.size.x, event.size.y);
                return;
            }
            poll.resized = true;
            return;
    }
}

}  // namespace engine
