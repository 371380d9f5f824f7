#pragma once
// The safe validity test for view objects that may have been unloaded with their scene.

#include "engine/view/ViewHandle.hpp"

namespace engine {
class ViewObject;
}

namespace Utility {

class GameObjectExtensions {
public:
    // True when the object is absent or destroyed (also a dangling pointer, which is looked up,
    // not dereferenced), or when its scene is no longer valid.
    static bool SafeIsNullOrInvalid(const engine::ViewObject* object);
    static bool SafeIsNullOrInvalid(const engine::ViewHandle& handle);
};

}  // namespace Utility
