#pragma once
// World bounds of a UI rectangle: the box around its four world corners (z = 0).

#include "engine/view/Geometry.hpp"

namespace engine {
class RectTransform;
}

namespace Extensions {

class RectTransformExtensions {
public:
    static engine::Bounds GetBounds(const engine::RectTransform& rect);
};

}  // namespace Extensions
