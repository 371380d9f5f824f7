#pragma once
// The pointer events that the input router delivers to components. A component receives an event
// by implementing its handler interface; the router gives the event to the first object, from the
// one hit upwards through its parents, that has an active and enabled component handling it.

#include "engine/core/Vector.hpp"
#include "engine/input/PointerEvent.hpp"
#include "engine/view/ViewHandle.hpp"

namespace engine {

struct PointerEventData {
    int pointerId = -1;
    PointerKind kind = PointerKind::Mouse;
    MouseButton button = MouseButton::Left;
    Vector2 position;       // screen (= UI) space
    Vector2 worldPosition;  // through the router's screen-to-world conversion
    Vector2 delta;          // since the previous event of this pointer
    Vector2 pressPosition;
    Vector2 scrollDelta;    // wheel notches
    ViewHandle hitObject;   // what was under the press (or the wheel)
    ViewHandle pressTarget; // the object that took the press
    bool dragging = false;
    bool overUi = false;    // the press hit a UI element
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
// Press and release on the same element, without a drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
// At the press, to the object that would take a drag.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};

}  // namespace engine
