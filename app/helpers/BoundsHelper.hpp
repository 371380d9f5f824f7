#pragma once
// World-space bounds of view trees (the pointer arrow places itself with them).

#include "engine/view/Geometry.hpp"

namespace engine {
class ViewObject;
}

namespace Helpers {

class BoundsHelper {
public:
    // Around the enabled renderers in the active part of the tree under `parent` (parent
    // included), in tree order; the empty box at the origin when there is none (or no parent).
    static engine::Bounds CalculateSceneObjectTotalBounds(const engine::ViewObject* parent);
    // Around the world corners of the enabled images in the active part of the tree, starting
    // from a zero-size box at the parent's world position.
    static engine::Bounds CalculateUIObjectTotalBounds(const engine::ViewObject* parent);
};

}  // namespace Helpers
