#pragma once
// Renderers of world objects (outside any canvas). A sprite renderer draws the sprite named by
// `sprite` (an asset key the back end resolves) as a quad of `size` world units around `pivot`,
// ordered among world renderers by `sortingOrder` (then tree order). A `spriteAsset` (a region
// of a loaded texture) is drawn instead of the key when set.

#include "engine/core/Vector.hpp"
#include "engine/view/Color.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/Geometry.hpp"
#include "engine/view/Material.hpp"
#include "engine/view/Texture.hpp"

#include <array>
#include <memory>
#include <string>

namespace engine {

class Renderer : public Component {
public:
    // The world-space box around what it draws.
    virtual Bounds WorldBounds() const = 0;

    // The material it draws with (none: the plain sprite shader); may be shared.
    std::shared_ptr<Material> sharedMaterial;

    // Per-renderer overrides of the material's properties; an empty block removes them.
    bool HasPropertyBlock() const { return !propertyBlock_.IsEmpty(); }
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = propertyBlock_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }
    const MaterialPropertyBlock& PropertyBlock() const { return propertyBlock_; }

private:
    MaterialPropertyBlock propertyBlock_;
};

class SpriteRenderer : public Renderer {
public:
    std::string sprite;
    std::shared_ptr<const Sprite> spriteAsset;
    Color color = Color::White();
    int sortingOrder = 0;
    Vector2 size{1.0f, 1.0f};
    Vector2 pivot{0.5f, 0.5f};

    Rect LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> GetWorldCorners() const;
    Bounds WorldBounds() const override { return BoundsOfCorners(GetWorldCorners()); }
};

class ViewObject;

// A new child of `parent`, named `name` and placed at `at` under it, drawing `sprite` at `size`
// in the order `order`: its renderer.
SpriteRenderer& AddSpriteChild(ViewObject& parent, std::string name, std::shared_ptr<const Sprite> sprite, Vector2 size,
                               Vector3 at, int order);

}  // namespace engine
