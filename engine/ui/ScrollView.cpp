/*
 * Scrolls a content object behind a viewport by changing the content's world position. ViewBounds
 * and ContentBounds express both rectangles in the viewport's local space, where offsets are
 * worked out. Drags, the wheel, SetNormalizedPosition and MoveContentBy all end in
 * MoveInViewSpace, which limits the offset through ClampDelta, moves the content and raises
 * `onValueChanged`. Content and viewport are kept as handles and looked up at each use, so every
 * path has to cope with a null result.
 */
#include "engine/ui/ScrollView.hpp"

#include "engine/view/ViewObject.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void ScrollView::OnAttach() { Object().EnsureRectTransform(); }

void ScrollView::SetContent(ViewObject* content) { content_ = content != nullptr ? content->Handle() : ViewHandle{}; }
void ScrollView::SetViewport(ViewObject* viewport) { viewport_ = viewport != nullptr ? viewport->Handle() : ViewHandle{}; }

ViewObject& ScrollView::Viewport() const {
    ViewObject* viewport = viewport_.Get();
    // Without a viewport the scroll view's own object serves as one.
    return viewport != nullptr ? *viewport : Object();
}

Rect ScrollView::ViewBounds() const {
    const RectTransform* rect = Viewport().Rect();
    return rect != nullptr ? rect->LocalRect() : Rect{};
}

Rect ScrollView::ContentBounds() const {
    ViewObject* content = content_.Get();
    if (content == nullptr || content->Rect() == nullptr) return {};
    // Taking the corners through world space allows for any scale or rotation between the two
    // objects; rotated content is measured by the box around it.
    const Matrix2D toView = Viewport().WorldMatrix().Inverse();
    std::array<Vector2, 4> corners = content->Rect()->GetWorldCorners();
    for (Vector2& corner : corners) corner = toView.Apply(corner);
    const Bounds box = BoundsOfCorners(corners);
    const Vector3 lo = box.Min();
    return {lo.x, lo.y, box.size.x, box.size.y};
}

Vector2 ScrollView::NormalizedPosition() const {
    const Rect view = ViewBounds();
    const Rect content = ContentBounds();
    const auto axis = [](float viewMin, float contentMin, float hidden) {
        // Content that fits has nothing to scroll and reports 0, which also avoids dividing by
        // zero.
        if (hidden <= 0.0f) return 0.0f;
        // With the view starting at 0 and 100 wide, content 300 wide starting at -50 hides 200 and
        // gives 50 / 200 = 0.25.
        return std::clamp((viewMin - contentMin) / hidden, 0.0f, 1.0f);
    };
    return {axis(view.x, content.x, content.width - view.width), axis(view.y, content.y, content.height - view.height)};
}

void ScrollView::SetNormalizedPosition(Vector2 position) {
    if (content_.Get() == nullptr) return;
    const Rect view = ViewBounds();
    const Rect content = ContentBounds();
    Vector2 delta{};
    const float hiddenX = content.width - view.width;
    const float hiddenY = content.height - view.height;
    // The inverse of NormalizedPosition: 0.25 of 200 hidden units puts the content's minimum at
    // -50, and the delta is the way there from its present place. An axis that is off or has
    // nothing hidden keeps a delta of 0.
    if (horizontal && hiddenX > 0.0f) delta.x = (view.x - std::clamp(position.x, 0.0f, 1.0f) * hiddenX) - content.x;
    if (vertical && hiddenY > 0.0f) delta.y = (view.y - std::clamp(position.y, 0.0f, 1.0f) * hiddenY) - content.y;
    MoveInViewSpace(delta);
}

Vector2 ScrollView::ClampDelta(Vector2 delta) const {
    const Rect view = ViewBounds();
    const Rect content = ContentBounds();
    const auto axis = [](bool enabled, float d, float viewMin, float viewSize, float contentMin, float contentSize) {
        // Besides stopping content that fits from moving, this keeps the clamp's lower bound below
        // its upper one.
        if (!enabled || contentSize <= viewSize) return 0.0f;
        // The content's minimum stays within [viewMax - contentSize, viewMin].
        const float newMin = std::clamp(contentMin + d, viewMin + viewSize - contentSize, viewMin);
        return newMin - contentMin;
    };
    return {axis(horizontal, delta.x, view.x, view.width, content.x, content.width),
            axis(vertical, delta.y, view.y, view.height, content.y, content.height)};
}

void ScrollView::MoveInViewSpace(Vector2 delta) {
    ViewObject* content = content_.Get();
    if (content == nullptr) return;
    const Vector2 clamped = ClampDelta(delta);
    // At the edge nothing moves and no event is raised.
    if (clamped.x == 0.0f && clamped.y == 0.0f) return;
    // Transformed as a vector, so the viewport's scale and rotation apply but not its position.
    const Vector2 world = Viewport().WorldMatrix().ApplyVector(clamped);
    const Vector3 position = content->Position();
    content->SetPosition({position.x + world.x, position.y + world.y, position.z});
    // Raised after the move, so listeners receive the new position.
    onValueChanged.Raise(NormalizedPosition());
}

void ScrollView::MoveContentBy(Vector2 worldOffset) {
    MoveInViewSpace(Viewport().WorldMatrix().Inverse().ApplyVector(worldOffset));
}

void ScrollView::OnInitializePotentialDrag(PointerEventData&) {}

void ScrollView::OnBeginDrag(PointerEventData& data) {
    ViewObject* content = content_.Get();
    if (data.button != MouseButton::Left || content == nullptr || !IsActiveAndEnabled()) return;
    dragging_ = true;
    // From the press, so the content stays under the finger over the drag threshold too.
    pointerStart_ = Viewport().InverseTransformPoint(data.pressPosition);
    const Vector3 position = content->Position();
    // Kept in viewport space like the pointer start, so OnDrag can add and subtract the two
    // directly.
    contentStart_ = Viewport().InverseTransformPoint({position.x, position.y});
}

void ScrollView::OnDrag(PointerEventData& data) {
    ViewObject* content = content_.Get();
    if (!dragging_ || content == nullptr || !IsActiveAndEnabled()) return;
    // Each event works from the drag's start, not from the previous event. Movement past the edge
    // is therefore not forgotten: the pointer has to come back over it before the content follows
    // again.
    const Vector2 pointer = Viewport().InverseTransformPoint(data.position);
    const Vector3 position = content->Position();
    const Vector2 current = Viewport().InverseTransformPoint({position.x, position.y});
    // Where the drag puts the content, as an offset from where it is now.
    Vector2 target{contentStart_.x + pointer.x - pointerStart_.x, contentStart_.y + pointer.y - pointerStart_.y};
    if (!horizontal) target.x = current.x;
    if (!vertical) target.y = current.y;
    MoveInViewSpace({target.x - current.x, target.y - current.y});
}

void ScrollView::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollView::OnScroll(PointerEventData& data) {
    if (!IsActiveAndEnabled()) return;
    // The wheel's y is negated, so a positive value moves the content down and shows what lies
    // above.
    Vector2 delta{data.scrollDelta.x, -data.scrollDelta.y};
    // A vertical-only view also takes the horizontal wheel, and the other way round.
    if (vertical && !horizontal) delta = {0.0f, std::abs(delta.y) > std::abs(data.scrollDelta.x) ? delta.y : data.scrollDelta.x};
    // The stronger wheel axis wins, and one taken from the other direction keeps its raw sign: a
    // scroll of (1, 3) moves a horizontal-only view by 3 before sensitivity.
    if (horizontal && !vertical) delta = {std::abs(delta.x) > std::abs(data.scrollDelta.y) ? delta.x : data.scrollDelta.y, 0.0f};
    MoveInViewSpace({delta.x * scrollSensitivity, delta.y * scrollSensitivity});
}

}  // namespace engine::ui
