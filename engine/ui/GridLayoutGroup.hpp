#pragma once
// Lays the active children with rect transforms out in a grid of `cellSize` cells with `spacing`
// between them, inside `padding`, filling lines along `startAxis` from `startCorner`, with the
// whole grid placed in the free space by `childAlignment`. The number of lines comes from the
// constraint (a fixed column or row count) or, flexibly, from the group's own size. Each child
// gets both anchors at the top-left corner and the cell size.
//
// The placement is split so that a derived layout can change it (a grid that aligns its last
// line on its own): CountCells, StartOffset and SetChildAlongAxis are the pieces PlaceCells uses.

#include "engine/core/Vector.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/Layout.hpp"

#include <vector>

namespace engine::ui {

struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
// Index = row * 3 + column: alignment share along x is column / 2, along y row / 2.
enum class ChildAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class GridLayoutGroup : public Component, public ILayoutController {
public:
    Padding padding;
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;

    // The children that take part: active, not being destroyed, with a rect transform.
    std::vector<ViewObject*> LayoutChildren() const;

    struct CellCounts {
        int cellsPerMainAxis = 1;
        int actualX = 1;  // columns in use
        int actualY = 1;  // rows in use
    };
    CellCounts CountCells(int childCount) const;
    // Padding plus the alignment's share of the free space along an axis (0 = x, 1 = y, from the
    // top) for content of `requiredSpace` without padding.
    float StartOffset(int axis, float requiredSpace) const;
    // Places a child `position` from the left (axis 0) or from the top (axis 1) with `size`.
    void SetChildAlongAxis(ViewObject& child, int axis, float position, float size) const;

protected:
    void OnAttach() override;
    void OnEnabled() override { SetLayout(); }
    virtual void PlaceCells(const std::vector<ViewObject*>& children);
};

}  // namespace engine::ui
