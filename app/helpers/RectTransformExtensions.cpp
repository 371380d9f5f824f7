/*
 * Reduces the rectangle's world corners to one enclosing box, computed anew on each call.
 */
#include "app/helpers/RectTransformExtensions.hpp"

#include "engine/view/RectTransform.hpp"

namespace Extensions {

engine::Bounds RectTransformExtensions::GetBounds(const engine::RectTransform& rect) {
    return engine::BoundsOfCorners(rect.GetWorldCorners());
}

}  // namespace Extensions
