#pragma once
// Layout controllers (layout groups) place the rect transforms of their children. Layouts run
// from the frame loop before drawing (ViewTree::UpdateLayouts) or on demand.

namespace engine {

class ViewObject;

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayout() = 0;
};

struct LayoutRebuilder {
    // Runs the enabled layout controllers of the active part of the tree under `root` (root
    // included), parents before children, so nested groups see their final size.
    static void ForceRebuildLayoutImmediate(ViewObject& root);
};

}  // namespace engine
