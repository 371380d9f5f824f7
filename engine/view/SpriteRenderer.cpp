#include "engine/view/SpriteRenderer.hpp"

#include "engine/view/ViewObject.hpp"

namespace engine {

std::array<Vector2, 4> SpriteRenderer::GetWorldCorners() const {
    const Rect r = LocalRect();
    const Matrix2D world = Object().WorldMatrix();
    return {world.Apply({r.x, r.y}), world.Apply({r.x, r.y + r.height}), world.Apply({r.x + r.width, r.y + r.height}),
            world.Apply({r.x + r.width, r.y})};
}

}  // namespace engine
