#pragma once
// Settings for a whole UI subtree: `alpha` multiplies down the tree (a group with
// `ignoreParentGroups` starts afresh), `interactable` false switches off the buttons and
// selectables below it, `blocksRaycasts` false lets pointer input pass through its graphics.
// A disabled group has no effect.

#include "engine/view/Component.hpp"

namespace engine {
class ViewObject;
}

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The product of the alphas of the enabled groups on the object and its ancestors.
    static float AlphaInHierarchy(const ViewObject& object);
    static bool InteractableInHierarchy(const ViewObject& object);
    static bool BlocksRaycastsInHierarchy(const ViewObject& object);
};

}  // namespace engine::ui
