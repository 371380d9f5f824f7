/*
 * Computes one box around an object and its children, from enabled renderers for scene objects and
 * from enabled images' rects for UI.
 */
#include "app/helpers/BoundsHelper.hpp"

#include "engine/ui/Graphic.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"

namespace Helpers {

engine::Bounds BoundsHelper::CalculateSceneObjectTotalBounds(const engine::ViewObject* parent) {
    engine::Bounds total{};
    if (!engine::ViewObject::IsAlive(parent)) return total;
    for (const engine::Renderer* renderer : parent->GetComponentsInChildren<engine::Renderer>()) {
        if (!renderer->Enabled()) continue;
        // The default box means "nothing yet". The first renderer replaces it, since growing it
        // would pull the origin into the result.
        if (total == engine::Bounds{}) {
            total = renderer->WorldBounds();
        } else {
            total.Encapsulate(renderer->WorldBounds());
        }
    }
    return total;
}

engine::Bounds BoundsHelper::CalculateUIObjectTotalBounds(const engine::ViewObject* parent) {
    if (!engine::ViewObject::IsAlive(parent)) return {};
    // Starts as a point at the parent's position, so that point is always inside, even without
    // images.
    engine::Bounds total{parent->Position(), {}};
    for (const engine::ui::Image* image : parent->GetComponentsInChildren<engine::ui::Image>()) {
        if (!image->Enabled() || image->Object().Rect() == nullptr) continue;
        for (const engine::Vector2& corner : image->Object().Rect()->GetWorldCorners()) {
            total.Encapsulate(engine::Vector3{corner.x, corner.y, total.center.z});
        }
    }
    return total;
}

}  // namespace Helpers
