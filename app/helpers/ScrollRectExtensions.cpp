/*
 * Compares the world boxes of the view and the child and turns the overhang into a shift, which is
 * then added to the content's position. The child has to move together with the content for that
 * shift to bring it into view.
 */
#include "app/helpers/ScrollRectExtensions.hpp"

#include "app/helpers/RectTransformExtensions.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/view/Layout.hpp"
#include "engine/view/ViewObject.hpp"

namespace Extensions {

engine::Vector3 ScrollRectExtensions::GetMoveOffsetToBringChildIntoView(engine::ui::ScrollView& scrollView,
                                                                          engine::ViewObject& child) {
    // The boxes below are read from the current corners, so pending layout changes have to be
    // applied first.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(scrollView.Object());
    const engine::RectTransform* viewRect = scrollView.Object().Rect();
    if (child.Rect() == nullptr || viewRect == nullptr) {
        engine::log::Error("ScrollRectExtensions: '{}' has no rectangle to bring into view", child.Name());
        return {};
    }
    const engine::Bounds view = RectTransformExtensions::GetBounds(*viewRect);
    const engine::Bounds item = RectTransformExtensions::GetBounds(*child.Rect());
    const engine::Vector3 itemMin = item.Min();
    const engine::Vector3 itemMax = item.Max();
    // The boxes are axis-aligned, so testing the two extreme corners covers the whole child.
    if (view.Contains(itemMin) && view.Contains(itemMax)) return {};

    const engine::Vector3 viewMin = view.Min();
    const engine::Vector3 viewMax = view.Max();
    // Along an axis where the child already lies inside the view nothing moves (it could only
    // be pushed out: both overhangs are then negative).
    const auto axis = [](float before, float after) {
        if (before <= 0.0f && after <= 0.0f) return 0.0f;
        // View 0 to 100, child 120 to 140: before is -120 and after is 40, so the result is -40
        // and the child lands on 80 to 100.
        return before > after ? before : -after;
    };
    engine::Vector3 offset{};
    if (scrollView.horizontal) offset.x = axis(viewMin.x - itemMin.x, itemMax.x - viewMax.x);
    if (scrollView.vertical) offset.y = axis(viewMin.y - itemMin.y, itemMax.y - viewMax.y);
    return offset;
}

void ScrollRectExtensions::BringChildIntoView(engine::ui::ScrollView& scrollView, engine::ViewObject& child) {
    engine::ViewObject* content = scrollView.Content();
    if (content == nullptr) {
        engine::log::Error("ScrollRectExtensions: the scroll view '{}' has no content", scrollView.Object().Name());
        return;
    }
    // Taken before the content's position is read, because the layout rebuild inside may move the
    // content. A failed lookup gives zero, which leaves the content in place.
    const engine::Vector3 offset = GetMoveOffsetToBringChildIntoView(scrollView, child);
    const engine::Vector3 position = content->Position();
    content->SetPosition({position.x + offset.x, position.y + offset.y, position.z + offset.z});
}

}  // namespace Extensions
