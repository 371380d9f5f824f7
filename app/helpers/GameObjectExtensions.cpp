/*
 * Runs the lookup in a fixed order: the scene tree may be asked for only once the object is known
 * to be alive.
 */
#include "app/helpers/GameObjectExtensions.hpp"

#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

namespace Utility {

bool GameObjectExtensions::SafeIsNullOrInvalid(const engine::ViewObject* object) {
    if (!engine::ViewObject::IsAlive(object)) return true;
    return !object->Tree().IsValid();
}

bool GameObjectExtensions::SafeIsNullOrInvalid(const engine::ViewHandle& handle) { return SafeIsNullOrInvalid(handle.Get()); }

}  // namespace Utility
