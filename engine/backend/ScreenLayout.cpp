/*
 * Fits the topmost enabled canvases to the screen, then lets the trees run their layouts.
 * PrepareFrame is the entry point for a frame: LayoutCanvases walks the roots of each valid tree,
 * and CoverScreen sets the rectangle, scale and position of each canvas found. Null and invalid
 * trees are skipped in both passes. The placement is computed afresh each time, so a changed
 * screen size takes effect on the next call.
 */
#include "engine/backend/ScreenLayout.hpp"

#include "engine/ui/Canvas.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool Usable(float value) { return std::isfinite(value) && value > 0.0f; }

// Places the first enabled canvases on each path down from `object`; their insides are theirs.
int Walk(ViewObject& object, Vector2 screenSize, Vector2 reference) {
    // A subtree that is destroyed, inactive or without layout parts is cut off here, which spares
    // the walk through plain world objects.
    if (object.IsDestroyed() || !object.ActiveInHierarchy() || object.LayoutPartsInSubtree() == 0) return 0;
    if (auto* canvas = object.GetComponent<ui::Canvas>(); canvas != nullptr && canvas->Enabled()) {
        ScreenLayout::CoverScreen(object, screenSize, reference);
        // Returning without visiting the children keeps nested canvases from being scaled a second
        // time. A disabled canvas does not stop the walk, so an enabled one below it is placed.
        return 1;
    }
    int placed = 0;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) placed += Walk(object.GetChild(i), screenSize, reference);
    return placed;
}

}  // namespace

float ScreenLayout::ScaleToFit(Vector2 screenSize, Vector2 referenceResolution) {
    if (!Usable(screenSize.x) || !Usable(screenSize.y) || !Usable(referenceResolution.x) ||
        !Usable(referenceResolution.y)) {
        return 1.0f;
    }
    // The smaller ratio keeps the whole reference visible. For 900x1280 against 720x1280 the
    // ratios are 1.25 and 1, so the scale is 1.
    return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
}

void ScreenLayout::CoverScreen(ViewObject& canvas, Vector2 screenSize, Vector2 referenceResolution) {
    const float scale = ScaleToFit(screenSize, referenceResolution);
    RectTransform& rect = canvas.EnsureRectTransform();
    rect.anchorMin = {0.5f, 0.5f};
    rect.anchorMax = {0.5f, 0.5f};
    rect.pivot = {0.5f, 0.5f};
    // Dividing by the scale makes size times scale equal the screen: 450x800 against 720x1280 has
    // scale 0.625 and a rectangle of 720x1280 units.
    rect.sizeDelta = {screenSize.x / scale, screenSize.y / scale};
    canvas.SetLocalRotation(0.0f);
    canvas.SetLocalScale({scale, scale, 1.0f});
    // A root canvas has no parent rectangle, so the anchored position is its local position; a
    // canvas under a plain object is placed in that object's space, which we undo here.
    const Vector2 centre{screenSize.x * 0.5f, screenSize.y * 0.5f};
    const Vector3 before = canvas.LocalPosition();
    if (canvas.Parent() == nullptr) {
        canvas.SetLocalPosition({centre.x, centre.y, before.z});
    } else {
        canvas.SetPosition({centre.x, centre.y, canvas.Position().z});
    }
}

int ScreenLayout::LayoutCanvases(std::span<ViewTree* const> trees, Vector2 screenSize, Vector2 referenceResolution) {
    int placed = 0;
    for (ViewTree* tree : trees) {
        if (tree == nullptr || !tree->IsValid()) continue;
        for (std::size_t i = 0; i < tree->RootCount(); ++i) placed += Walk(tree->GetRoot(i), screenSize, referenceResolution);
    }
    return placed;
}

// The canvases go first, so that the layouts work with rectangles already sized for this screen.
void ScreenLayout::PrepareFrame(std::span<ViewTree* const> trees, Vector2 screenSize, Vector2 referenceResolution) {
    LayoutCanvases(trees, screenSize, referenceResolution);
    for (ViewTree* tree : trees) {
        if (tree != nullptr && tree->IsValid()) tree->UpdateLayouts();
    }
}

}  // namespace engine
