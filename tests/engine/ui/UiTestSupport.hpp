#pragma once
// Small builders for UI trees in tests: a screen canvas of 800 x 600 with its origin at the
// bottom-left, and rectangles placed by centre and size in that space.

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <string>

namespace uitest {

inline engine::ViewObject& MakeCanvas(engine::ViewTree& tree, const std::string& name, int sortingOrder = 0) {
    engine::ViewObject& canvas = tree.CreateRoot(name);
    canvas.AddComponent<engine::ui::Canvas>().sortingOrder = sortingOrder;
    engine::RectTransform& rect = *canvas.Rect();
    rect.pivot = {0, 0};
    rect.sizeDelta = {800, 600};
    canvas.SetLocalPosition({0, 0, 0});
    return canvas;
}

// A child rectangle centred at `center` (in the parent's local space) with `size`.
inline engine::ViewObject& MakeRect(engine::ViewObject& parent, const std::string& name, engine::Vector2 center,
                                    engine::Vector2 size) {
    engine::ViewObject& object = parent.CreateChild(name);
    engine::RectTransform& rect = object.EnsureRectTransform();
    rect.sizeDelta = size;
    object.SetLocalPosition({center.x, center.y, 0});
    return object;
}

inline engine::ui::Image& MakeImage(engine::ViewObject& parent, const std::string& name, engine::Vector2 center,
                                    engine::Vector2 size) {
    return MakeRect(parent, name, center, size).AddComponent<engine::ui::Image>();
}

}  // namespace uitest
