/*
 * Computes a sprite quad's world corners and builds child objects that carry a configured sprite
 * renderer.
 */
#include "engine/view/SpriteRenderer.hpp"

#include "engine/view/ViewObject.hpp"

namespace engine {

std::array<Vector2, 4> SpriteRenderer::GetWorldCorners() const {
    // The pivot sits at the local origin: size (2, 4) with pivot (0.5, 0) spans x from -1 to 1 and
    // y from 0 to 4 before the world matrix applies.
    const Rect r = LocalRect();
    const Matrix2D world = Object().WorldMatrix();
    return {world.Apply({r.x, r.y}), world.Apply({r.x, r.y + r.height}), world.Apply({r.x + r.width, r.y + r.height}),
            world.Apply({r.x + r.width, r.y})};
}

SpriteRenderer& AddSpriteChild(ViewObject& parent, std::string name, std::shared_ptr<const Sprite> sprite, Vector2 size,
                               Vector3 at, int order) {
    auto& object = parent.CreateChild(std::move(name));
    object.SetLocalPosition(at);
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.spriteAsset = std::move(sprite);
    renderer.size = size;
    renderer.sortingOrder = order;
    return renderer;
}

}  // namespace engine
