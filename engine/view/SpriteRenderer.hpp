#pragma once
// Renderers of world objects (outside any canvas). A sprite renderer draws the sprite named by
// `sprite` (an asset key the back end resolves) as a quad of `size` world units around `pivot`,
// ordered among world renderers by `sortingOrder` (then tree order).

#include "engine/core/Vector.hpp"
#include "engine/view/Color.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/Geometry.hpp"

#include <array>
#include <string>

namespace engine {

class Renderer : public Component {
public:
    // The world-space box around what it draws.
    virtual Bounds WorldBounds() const = 0;
};

class SpriteRenderer : public Renderer {
public:
    std::string sprite;
    Color color = Color::White();
    int sortingOrder = 0;
    Vector2 size{1.0f, 1.0f};
    Vector2 pivot{0.5f, 0.5f};

    Rect LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> GetWorldCorners() const;
    Bounds WorldBounds() const override { return BoundsOfCorners(GetWorldCorners()); }
};

}  // namespace engine
