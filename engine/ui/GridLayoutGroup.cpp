/*
 * Computes a grid and writes it into the children's rect transforms. SetLayout gathers the
 * children and passes them to PlaceCells, which gets the cell counts from CountCells and a start
 * per axis from StartOffset, then calls SetChildAlongAxis twice for each child. CountCells and
 * StartOffset use the group's own rect transform unchecked, so the null test in SetLayout has to
 * come first.
 */
#include "engine/ui/GridLayoutGroup.hpp"

#include "engine/core/Log.hpp"
#include "engine/view/ViewObject.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine::ui {

void GridLayoutGroup::OnAttach() { Object().EnsureRectTransform(); }

std::vector<ViewObject*> GridLayoutGroup::LayoutChildren() const {
    std::vector<ViewObject*> children;
    for (std::size_t i = 0; i < Object().ChildCount(); ++i) {
        ViewObject& child = Object().GetChild(i);
        if (child.ActiveSelf() && !child.IsDestroyed() && child.Rect() != nullptr) children.push_back(&child);
    }
    return children;
}

GridLayoutGroup::CellCounts GridLayoutGroup::CountCells(int n) const {
    const Vector2 size = Object().Rect()->Size();
    // At least 1, because it becomes a divisor below.
    const int count = std::max(constraintCount, 1);
    int cellCountX = 1;
    int cellCountY = 1;
    const auto ceilDiv = [](int a, int b) { return a / b + (a % b != 0 ? 1 : 0); };
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = count;
        cellCountY = n > cellCountX ? ceilDiv(n, cellCountX) : 1;
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = count;
        cellCountX = n > cellCountY ? ceilDiv(n, cellCountY) : 1;
    } else {
        const auto fit = [](float available, float cell, float gap) {
            // Cells that take no room would divide by zero or less. INT_MAX stands for no limit,
            // and the clamps below bring it down to what the children need.
            if (cell + gap <= 0.0f) return INT_MAX;
            // The last cell needs no gap after it, so one gap is added to the space: 320 with
            // cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps float rounding from
            // losing a cell that fits exactly.
            return std::max(1, static_cast<int>(std::floor((available + gap + 0.001f) / (cell + gap))));
        };
        cellCountX = fit(size.x - padding.Horizontal(), cellSize.x, spacing.x);
        cellCountY = fit(size.y - padding.Vertical(), cellSize.y, spacing.y);
    }
    CellCounts counts;
    const int lines = [&](int perLine) { return ceilDiv(n, std::max(perLine, 1)); }(
        startAxis == Axis::Horizontal ? cellCountX : cellCountY);
    if (startAxis == Axis::Horizontal) {
        counts.cellsPerMainAxis = cellCountX;
        // Counts only cells in use, so alignment works on the real width: 2 children in 5 possible
        // columns give 2, while 7 children in 3 columns give 3 columns and at most 3 rows.
        counts.actualX = std::clamp(cellCountX, 1, std::max(n, 1));
        counts.actualY = std::clamp(cellCountY, 1, std::max(lines, 1));
    } else {
        counts.cellsPerMainAxis = cellCountY;
        counts.actualY = std::clamp(cellCountY, 1, std::max(n, 1));
        counts.actualX = std::clamp(cellCountX, 1, std::max(lines, 1));
    }
    return counts;
}

float GridLayoutGroup::StartOffset(int axis, float requiredSpace) const {
    const Vector2 size = Object().Rect()->Size();
    const float available = axis == 0 ? size.x : size.y;
    const float required = requiredSpace + (axis == 0 ? padding.Horizontal() : padding.Vertical());
    const int alignment = static_cast<int>(childAlignment);
    // Relies on the enum's order: MiddleRight is 5, so x gets 5 % 3 = 2, a share of 1, and y gets
    // 5 / 3 = 1, a share of 0.5. Content larger than the group makes the free space negative, and
    // the start then moves back past the padding for any share above 0.
    const float share = axis == 0 ? static_cast<float>(alignment % 3) * 0.5f : static_cast<float>(alignment / 3) * 0.5f;
    return (axis == 0 ? padding.left : padding.top) + (available - required) * share;
}

void GridLayoutGroup::SetChildAlongAxis(ViewObject& child, int axis, float position, float size) const {
    RectTransform& rect = *child.Rect();
    if (axis == 0) {
        rect.anchorMin.x = rect.anchorMax.x = 0.0f;
        rect.sizeDelta.x = size;
        // The anchored position is that of the pivot, not the edge: position 10, size 100 and
        // pivot 0.5 give 60.
        rect.anchoredPosition.x = position + size * rect.pivot.x;
    } else {
        rect.anchorMin.y = rect.anchorMax.y = 1.0f;
        rect.sizeDelta.y = size;
        // Positions count down from the top while y grows upwards, hence the signs: position 10,
        // size 100 and pivot 0.5 give -60.
        rect.anchoredPosition.y = -position - size * (1.0f - rect.pivot.y);
    }
}

void GridLayoutGroup::SetLayout() {
    if (Object().Rect() == nullptr) return;
    PlaceCells(LayoutChildren());
}

void GridLayoutGroup::PlaceCells(const std::vector<ViewObject*>& children) {
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    const CellCounts counts = CountCells(n);
    const float requiredX = static_cast<float>(counts.actualX) * cellSize.x + static_cast<float>(counts.actualX - 1) * spacing.x;
    const float requiredY = static_cast<float>(counts.actualY) * cellSize.y + static_cast<float>(counts.actualY - 1) * spacing.y;
    const float startX = StartOffset(0, requiredX);
    const float startY = StartOffset(1, requiredY);
    const int corner = static_cast<int>(startCorner);
    const int perLine = std::max(counts.cellsPerMainAxis, 1);
    for (int i = 0; i < n; ++i) {
        int x = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
        int y = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
        // Odd corners are the right-hand ones and values from 2 the lower ones. The index is
        // mirrored within the used cells, so with 3 columns column 0 becomes 2.
        if (corner % 2 == 1) x = counts.actualX - 1 - x;
        if (corner / 2 == 1) y = counts.actualY - 1 - y;
        SetChildAlongAxis(*children[static_cast<std::size_t>(i)], 0, startX + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        SetChildAlongAxis(*children[static_cast<std::size_t>(i)], 1, startY + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

}  // namespace engine::ui
