#pragma once
// Scrolling a list so that an entry is visible.

#include "engine/core/Vector.hpp"

namespace engine {
class ViewObject;
namespace ui {
class ScrollView;
}
}  // namespace engine

namespace Extensions {

class ScrollRectExtensions {
public:
    // The world offset that moves the content so that `child` lies inside the scroll view's own
    // rectangle: zero when it already does; otherwise, per scrolling axis, the larger of the two
    // overhangs (before the view: positive; after it: negated), zero along an axis where the child
    // already fits. Layouts are brought up to date
    // first. Zero, with an error, for a child without a rectangle.
    static engine::Vector3 GetMoveOffsetToBringChildIntoView(engine::ui::ScrollView& scrollView, engine::ViewObject& child);
    // Moves the content by that offset.
    static void BringChildIntoView(engine::ui::ScrollView& scrollView, engine::ViewObject& child);
};

}  // namespace Extensions
