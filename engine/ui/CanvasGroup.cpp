/*
 * Answers the three hierarchy queries with one upward walk, ForGroups, whose visitor folds each
 * enabled group's setting into a running value. With no enabled group on the way, the starting
 * values come back: 1, true and true.
 */
#include "engine/ui/CanvasGroup.hpp"

#include "engine/view/ViewObject.hpp"

namespace engine::ui {

namespace {
// Visits the enabled groups from the object upwards until one ignores its parents.
template <typename Visit>
void ForGroups(const ViewObject& object, Visit&& visit) {
    for (const ViewObject* current = &object; current != nullptr; current = current->Parent()) {
        bool stop = false;
        for (std::size_t i = 0; i < current->ComponentCount(); ++i) {
            auto* group = dynamic_cast<CanvasGroup*>(&current->GetComponentAt(i));
            if (group == nullptr || !group->Enabled()) continue;
            visit(*group);
            // Takes effect only after the object's remaining components, so several groups on one
            // object all count, whatever their order.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaInHierarchy(const ViewObject& object) {
    float alpha = 1.0f;
    // Alpha 0.5 on the object and 0.5 on its parent give 0.25; if the object's group ignores its
    // parents, the result is 0.5.
    ForGroups(object, [&alpha](const CanvasGroup& group) { alpha *= group.alpha; });
    return alpha;
}

bool CanvasGroup::InteractableInHierarchy(const ViewObject& object) {
    bool interactable = true;
    ForGroups(object, [&interactable](const CanvasGroup& group) { interactable = interactable && group.interactable; });
    return interactable;
}

bool CanvasGroup::BlocksRaycastsInHierarchy(const ViewObject& object) {
    bool blocks = true;
    ForGroups(object, [&blocks](const CanvasGroup& group) { blocks = blocks && group.blocksRaycasts; });
    return blocks;
}

}  // namespace engine::ui
