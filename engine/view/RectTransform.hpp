#pragma once
// The UI rectangle of a view object: anchors in the parent's rectangle (0..1), a pivot in its own
// rectangle (0..1), the anchored position (pivot relative to the anchor reference point) and the
// size delta (size minus the anchored span of the parent). An object with a rect transform takes
// its local x and y from these; a parent without a rectangle counts as a zero-size one at its
// origin, so the anchored position is then the local position.

#include "engine/core/Vector.hpp"
#include "engine/view/Geometry.hpp"

#include <array>

namespace engine {

class ViewObject;

class RectTransform {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100.0f, 100.0f};

    explicit RectTransform(ViewObject& owner) : owner_(&owner) {}

    ViewObject& Object() const { return *owner_; }

    // The rectangle in its own local space (minimum corner relative to the pivot).
    Rect LocalRect() const;
    Vector2 Size() const { return LocalRect().Size(); }
    // Changes the size delta so that the size becomes `size` with the current anchors.
    void SetSize(Vector2 size);

    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> GetWorldCorners() const;
    // True when the world point lies in the rectangle (edges included).
    bool ContainsWorldPoint(Vector2 world) const;

    // The parent's rectangle in the parent's local space (zero at the origin without one).
    Rect ParentRect() const;
    // The point in the parent's local space that the anchored position is measured from.
    Vector2 AnchorReference() const;

private:
    ViewObject* owner_;
};

}  // namespace engine
