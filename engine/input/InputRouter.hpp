#pragma once
// Delivers pointer input to the view trees. A press goes to the topmost element under the
// pointer in draw order: UI graphics that are raycast targets first (later canvases and later
// siblings on top), then world hit areas through the screen-to-world conversion (the camera).
// A UI graphic hides everything behind it even when nothing on it handles the press, so a click
// on a button never reaches the map behind it.
//
// From the element hit, each event goes to the nearest object upwards with an active, enabled
// handler for it (PointerHandlers.hpp). A click is a press and a release over the same handler
// with no drag in between. A drag starts once the pointer has moved `dragThreshold` screen units
// from the press over an object with a drag handler; the press target then gets its pointer-up
// and no click. Mouse buttons and touch fingers are followed separately.
//
// Keys update the InputState (the back key arrives as Escape). Main thread only.

#include "engine/core/Event.hpp"
#include "engine/input/InputState.hpp"
#include "engine/input/PointerEvent.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/view/ViewHandle.hpp"

#include <functional>
#include <map>
#include <vector>

namespace engine {

class ViewObject;
class ViewTree;

struct RaycastHit {
    ViewHandle object;
    bool ui = false;
    bool IsHit() const { return object.IsAlive(); }
};

class InputRouter {
public:
    float dragThreshold = 10.0f;

    // Every pointer event as it arrives, with whether it was over UI (for camera gestures).
    Event<const PointerEvent&, bool> onPointer;

    // Trees are searched in the order they were added (later ones draw on top).
    void AddTree(ViewTree& tree);
    void RemoveTree(ViewTree& tree);
    void SetScreenToWorld(std::function<Vector2(Vector2)> convert) { screenToWorld_ = std::move(convert); }

    void ProcessFrame(const InputFrame& frame, InputState& state);
    void Process(const PointerEvent& event);

    RaycastHit Raycast(Vector2 screen) const;
    bool IsPointerOverUi(Vector2 screen) const { return Raycast(screen).ui; }
    // True while that pointer is down and its press hit UI.
    bool IsPressOverUi(int pointerId) const;
    bool IsPointerDown(int pointerId) const { return pointers_.contains(pointerId); }

private:
    struct PointerState {
        PointerEventData data;
        ViewHandle dragTarget;
        bool eligibleForClick = true;
    };

    void Press(const PointerEvent& event);
    void Move(const PointerEvent& event);
    void Release(const PointerEvent& event, bool canceled);
    void Wheel(const PointerEvent& event);

    std::vector<ViewTree*> trees_;
    std::function<Vector2(Vector2)> screenToWorld_;
    std::map<int, PointerState> pointers_;
};

}  // namespace engine
