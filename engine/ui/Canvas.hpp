#pragma once
// The root of a UI tree drawn in screen space over the world. Canvases are drawn by ascending
// `sortingOrder` (then tree order); a canvas nested in another belongs to its parent canvas
// unless it has `overrideSorting`.

#include "engine/view/Component.hpp"
#include "engine/view/ViewObject.hpp"

namespace engine::ui {

class Canvas : public Component {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;

protected:
    void OnAttach() override { Object().EnsureRectTransform(); }
};

}  // namespace engine::ui
