#pragma once
// A scroll view: the `content` rectangle moves inside the `viewport` rectangle (the scroll view's
// own object when no viewport is set) when dragged or scrolled with the wheel, along the enabled
// axes, clamped so that the content never leaves a gap at an edge (content smaller than the
// viewport does not move along that axis). `onValueChanged` reports the normalized position:
// 0..1 per axis, x = 0 at the left end, y = 0 at the bottom end. There is no inertia.
//
// The pointer handlers are virtual so that a scroll view can relay its events to an enclosing
// one first.

#include "engine/core/Event.hpp"
#include "engine/core/Vector.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/Geometry.hpp"
#include "engine/view/ViewHandle.hpp"

namespace engine::ui {

class ScrollView : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    bool horizontal = true;
    bool vertical = true;
    float scrollSensitivity = 20.0f;  // UI units per wheel notch
    Event<Vector2> onValueChanged;

    void SetContent(ViewObject* content);
    ViewObject* Content() const { return content_.Get(); }
    void SetViewport(ViewObject* viewport);
    // The viewport, or the scroll view's own object.
    ViewObject& Viewport() const;

    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }

    // Moves the content by a world-space offset (clamped as a drag is).
    void MoveContentBy(Vector2 worldOffset);
    bool IsDragging() const { return dragging_; }

    // Content and viewport rectangles in the viewport's local space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

protected:
    void OnAttach() override;
    void OnDisabled() override { dragging_ = false; }

private:
    // Moves the content by `delta` in viewport space, then clamps; raises onValueChanged.
    void MoveInViewSpace(Vector2 delta);
    Vector2 ClampDelta(Vector2 delta) const;

    ViewHandle content_;
    ViewHandle viewport_;
    bool dragging_ = false;
    Vector2 pointerStart_{};
    Vector2 contentStart_{};  // content's world position at the drag's start
};

}  // namespace engine::ui
