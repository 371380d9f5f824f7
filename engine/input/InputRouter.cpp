/*
 * Turns pointer events into handler calls on view objects. A press runs a hit test and stores the
 * press and drag targets under the pointer's id; moves and the release then work from that stored
 * state, and a release tests again only to decide on a click. Targets are kept as handles and
 * resolved when needed, because handlers may destroy objects between events. The onPointer
 * listeners hear of an event before the handlers it leads to.
 */
#include "engine/input/InputRouter.hpp"

#include "engine/input/HitArea.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/DrawList.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The nearest object from `start` upwards with an active, enabled component implementing H.
template <typename H>
ViewObject* FindHandler(ViewObject* start) {
    for (ViewObject* object = start; object != nullptr; object = object->Parent()) {
        // An inactive object is passed over, but the search still goes on to its parents.
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        for (H* handler : object->GetComponents<H>()) {
            // The handler interfaces don't derive from Component, so the enabled state is reached
            // by a cross-cast; a handler that is no Component counts as enabled.
            auto* component = dynamic_cast<Component*>(handler);
            if (component == nullptr || component->IsActiveAndEnabled()) return object;
        }
    }
    return nullptr;
}

// Runs the event on every active, enabled handler of H on the object. False when there is none.
template <typename H, typename Call>
bool Execute(ViewObject* object, Call&& call) {
    if (object == nullptr || object->IsDestroyed()) return false;
    // Taken before the loop so that the check ahead of the next handler doesn't have to touch an
    // object that may be gone.
    const ViewHandle handle = object->Handle();
    bool any = false;
    for (H* handler : object->GetComponents<H>()) {
        if (!handle.IsAlive()) break;  // a handler destroyed the object
        auto* component = dynamic_cast<Component*>(handler);
        if (component != nullptr && !component->IsActiveAndEnabled()) continue;
        call(*handler);
        any = true;
    }
    return any;
}

}  // namespace

void InputRouter::AddTree(ViewTree& tree) {
    // Adding a tree twice has no effect. Only the pointer is kept, so a tree must be removed
    // before it is destroyed.
    if (std::find(trees_.begin(), trees_.end(), &tree) == trees_.end()) trees_.push_back(&tree);
}

void InputRouter::RemoveTree(ViewTree& tree) { std::erase(trees_, &tree); }

void InputRouter::ProcessFrame(const InputFrame& frame, InputState& state) {
    // Keys go first, so pointer handlers that read the state see this frame's keys. If a key goes
    // down and up in one frame, the last event wins and it ends up not held.
    for (const KeyEvent& key : frame.keys) state.SetKeyHeld(key.key, key.down);
    for (const PointerEvent& event : frame.pointers) Process(event);
}

RaycastHit InputRouter::Raycast(Vector2 screen) const {
    const std::vector<RenderEntry> entries = CollectInDrawOrder(trees_);
    // Without a conversion, world space is taken to equal screen space.
    const Vector2 world = screenToWorld_ ? screenToWorld_(screen) : screen;
    // Draw order runs from back to front, so walking it in reverse meets the topmost element
    // first. Graphics are tested with the screen point, hit areas with the world point.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->layer == DrawLayer::Ui) {
            auto* graphic = static_cast<ui::Graphic*>(it->component);
            if (graphic->raycastTarget && it->blocksRaycasts && graphic->ContainsWorldPoint(screen)) {
                return {it->object->Handle(), true};
            }
        } else if (auto* hit = dynamic_cast<HitArea*>(it->component)) {
            if (hit->ContainsWorldPoint(world)) return {it->object->Handle(), false};
        }
    }
    return {};
}

bool InputRouter::IsPressOverUi(int pointerId) const {
    const auto it = pointers_.find(pointerId);
    // Answers from the press, not from where the pointer is now; an unknown id gives false.
    return it != pointers_.end() && it->second.data.overUi;
}

void InputRouter::Process(const PointerEvent& event) {
    switch (event.action) {
        case PointerAction::Press: Press(event); break;
        case PointerAction::Move: Move(event); break;
        case PointerAction::Release: Release(event, false); break;
        case PointerAction::Cancel: Release(event, true); break;
        case PointerAction::Wheel: Wheel(event); break;
    }
}

void InputRouter::Press(const PointerEvent& event) {
    const int id = event.PointerId();
    // The old press is ended as a cancel, so its target still gets pointer-up and a running drag
    // its end, but no click.
    if (pointers_.contains(id)) Release(event, true);  // a press we never saw end
    const RaycastHit hit = Raycast(event.position);
    onPointer.Raise(event, hit.ui);

    PointerState state;
    PointerEventData& data = state.data;
    data.pointerId = id;
    data.kind = event.kind;
    data.button = event.button;
    data.position = data.pressPosition = event.position;
    data.worldPosition = screenToWorld_ ? screenToWorld_(event.position) : event.position;
    data.hitObject = hit.object;
    data.overUi = hit.ui;
    ViewObject* hitObject = hit.object.Get();

    ViewObject* press = FindHandler<IPointerDownHandler>(hitObject);
    // An object that only handles clicks must still become the press target, or the release would
    // have nothing to compare with.
    if (press == nullptr) press = FindHandler<IPointerClickHandler>(hitObject);
    // Searched separately from the press target: with a button inside a draggable list, the button
    // takes the press and the list the drag.
    ViewObject* drag = FindHandler<IDragHandler>(hitObject);
    data.pressTarget = press != nullptr ? press->Handle() : ViewHandle{};
    state.dragTarget = drag != nullptr ? drag->Handle() : ViewHandle{};
    // Handlers are given the stored data, not the local copy, so changes they make to it carry
    // over to this pointer's later events.
    auto& stored = pointers_[id] = state;

    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(stored.data); });
    if (ViewObject* target = stored.dragTarget.Get()) {
        Execute<IInitializePotentialDragHandler>(target, [&](IInitializePotentialDragHandler& h) {
            h.OnInitializePotentialDrag(stored.data);
        });
    }
}

void InputRouter::Move(const PointerEvent& event) {
    const auto it = pointers_.find(event.PointerId());
    if (it == pointers_.end()) {
        onPointer.Raise(event, false);
        return;  // hovering: no events
    }
    PointerState& state = it->second;
    onPointer.Raise(event, state.data.overUi);
    PointerEventData& data = state.data;
    // Needs the previous position, so it must come before the next line overwrites it.
    data.delta = {event.position.x - data.position.x, event.position.y - data.position.y};
    data.position = event.position;
    data.worldPosition = screenToWorld_ ? screenToWorld_(event.position) : event.position;

    if (!data.dragging) {
        ViewObject* target = state.dragTarget.Get();
        // Measured from the press, not the last move, so slow movement adds up. With the default
        // threshold of 10, a press at (100, 100) moved to (106, 108) gives 6 and 8, a distance of
        // 10, and the drag starts.
        const float dx = data.position.x - data.pressPosition.x;
        const float dy = data.position.y - data.pressPosition.y;
        // With no drag target the press stays eligible for a click, however far the pointer moves.
        if (target == nullptr || std::sqrt(dx * dx + dy * dy) < dragThreshold) return;
        data.dragging = true;
        Execute<IBeginDragHandler>(target, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // When another object takes over the drag, the press target gets its pointer-up now, and
        // clearing it prevents a second one at release. If both are the same object, its
        // pointer-up waits for the release.
        if (data.pressTarget != state.dragTarget) {
            Execute<IPointerUpHandler>(data.pressTarget.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.pressTarget = {};
        }
        state.eligibleForClick = false;
    }
    // Also reached by the move that starts the drag, so OnBeginDrag is followed at once by the
    // first OnDrag.
    Execute<IDragHandler>(state.dragTarget.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

void InputRouter::Release(const PointerEvent& event, bool canceled) {
    const auto it = pointers_.find(event.PointerId());
    if (it == pointers_.end()) {
        onPointer.Raise(event, false);
        return;
    }
    // Copied and erased before any listener or handler runs, so during those calls IsPointerDown
    // is already false for this id.
    PointerState state = it->second;
    pointers_.erase(it);
    onPointer.Raise(event, state.data.overUi);
    PointerEventData& data = state.data;
    data.delta = {event.position.x - data.position.x, event.position.y - data.position.y};
    data.position = event.position;
    data.worldPosition = screenToWorld_ ? screenToWorld_(event.position) : event.position;

    ViewObject* press = data.pressTarget.Get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The pointer-up handler may have destroyed the target, so the handle is checked again before
    // the raw pointer is used.
    if (!canceled && state.eligibleForClick && press != nullptr && data.pressTarget.IsAlive()) {
        // Looks for the click handler under the release point; sliding off a button and letting go
        // gives no click.
        ViewObject* under = FindHandler<IPointerClickHandler>(Raycast(event.position).object.Get());
        if (under == press) Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    // Runs for a cancel too, so a drag that began is also ended. It comes after pointer-up and any
    // click.
    if (data.dragging) {
        Execute<IEndDragHandler>(state.dragTarget.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
}

void InputRouter::Wheel(const PointerEvent& event) {
    const RaycastHit hit = Raycast(event.position);
    onPointer.Raise(event, hit.ui);
    // A wheel event leaves the stored presses alone; it uses fresh data and its own hit test, so
    // scrolling during a drag doesn't disturb it.
    PointerEventData data;
    data.pointerId = event.PointerId();
    data.kind = event.kind;
    data.position = data.pressPosition = event.position;
    data.worldPosition = screenToWorld_ ? screenToWorld_(event.position) : event.position;
    data.scrollDelta = event.wheel;
    data.hitObject = hit.object;
    data.overUi = hit.ui;
    Execute<IScrollHandler>(FindHandler<IScrollHandler>(hit.object.Get()), [&](IScrollHandler& h) { h.OnScroll(data); });
}

}  // namespace engine
