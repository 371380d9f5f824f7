/*
 * Maps the point back into the object's local space, so the test follows the object's full world
 * transform.
 */
#include "engine/input/HitArea.hpp"

#include "engine/view/ViewObject.hpp"

namespace engine {

bool HitArea::ContainsWorldPoint(Vector2 world) const {
    const Matrix2D matrix = Object().WorldMatrix();
    // With no inverse there is no local point to test, so nothing is hit.
    if (!matrix.IsInvertible()) return false;
    return LocalRect().Contains(matrix.Inverse().Apply(world));
}

}  // namespace engine
