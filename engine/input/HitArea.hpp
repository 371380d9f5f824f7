#pragma once
// A pointer target on a world object (outside any canvas): a rectangle of `size` world units
// centred at `offset` in the object's local space. World targets lie behind every UI element;
// among themselves the higher `sortingOrder`, then the later one in tree order, is on top.

#include "engine/core/Vector.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/Geometry.hpp"

namespace engine {

class HitArea : public Component {
public:
    Vector2 size{1.0f, 1.0f};
    Vector2 offset{};
    int sortingOrder = 0;

    Rect LocalRect() const { return {offset.x - size.x * 0.5f, offset.y - size.y * 0.5f, size.x, size.y}; }
    bool ContainsWorldPoint(Vector2 world) const;
};

}  // namespace engine
