/*
 * Hit-tests a graphic against its rect transform; without one, no point is inside.
 */
#include "engine/ui/Graphic.hpp"

namespace engine::ui {

bool Graphic::ContainsWorldPoint(Vector2 world) const {
    const RectTransform* rect = Object().Rect();
    return rect != nullptr && rect->ContainsWorldPoint(world);
}

}  // namespace engine::ui
