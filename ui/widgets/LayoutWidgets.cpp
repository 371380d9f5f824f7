/*
 * Relays scroll input to an enclosing scroll view, and places grid cells so that the last line is
 * aligned by itself. The scroll view looks for its enclosing one on attach and keeps only a
 * handle, from which each event finds the component again. The grid computes one start offset for
 * the whole block and one for the last line, then picks between them for each cell.
 */
#include "ui/widgets/LayoutWidgets.hpp"

#include "engine/view/ViewObject.hpp"

#include <algorithm>

namespace Core::Utils {

void ScrollRectWithRelay::OnAttach() {
    ScrollView::OnAttach();
    // The search begins at the parent object, because one begun here would find this scroll view
    // itself.
    engine::ViewObject* parent = Object().Parent();
    if (parent == nullptr) return;
    if (auto* enclosing = parent->GetComponentInParent<engine::ui::ScrollView>()) parentObject_ = enclosing->Object().Handle();
}

engine::ui::ScrollView* ScrollRectWithRelay::ParentScrollRect() const {
    // Once the enclosing object is gone the handle gives null, and events are handled by this view
    // alone.
    engine::ViewObject* object = parentObject_.Get();
    return object != nullptr ? object->GetComponent<engine::ui::ScrollView>() : nullptr;
}

void ScrollRectWithRelay::OnInitializePotentialDrag(engine::PointerEventData& data) {
    if (auto* parent = ParentScrollRect()) parent->OnInitializePotentialDrag(data);
    ScrollView::OnInitializePotentialDrag(data);
}

void ScrollRectWithRelay::OnBeginDrag(engine::PointerEventData& data) {
    if (auto* parent = ParentScrollRect()) parent->OnBeginDrag(data);
    ScrollView::OnBeginDrag(data);
}

void ScrollRectWithRelay::OnDrag(engine::PointerEventData& data) {
    if (auto* parent = ParentScrollRect()) parent->OnDrag(data);
    ScrollView::OnDrag(data);
}

void ScrollRectWithRelay::OnEndDrag(engine::PointerEventData& data) {
    if (auto* parent = ParentScrollRect()) parent->OnEndDrag(data);
    ScrollView::OnEndDrag(data);
}

void ScrollRectWithRelay::OnScroll(engine::PointerEventData& data) {
    if (auto* parent = ParentScrollRect()) parent->OnScroll(data);
    ScrollView::OnScroll(data);
}

}  // namespace Core::Utils

namespace Helpers {

void GridLayoutCentered::PlaceCells(const std::vector<engine::ViewObject*>& children) {
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    const CellCounts counts = CountCells(n);
    // Kept at 1 or more because it is a divisor below.
    const int perLine = std::max(counts.cellsPerMainAxis, 1);
    const bool horizontalStart = startAxis == engine::ui::Axis::Horizontal;
    auto required = [&](int axis, int cells) {
        const float cell = axis == 0 ? cellSize.x : cellSize.y;
        const float gap = axis == 0 ? spacing.x : spacing.y;
        // Gaps lie only between cells: 3 cells of 100 with a gap of 10 need 3 * 100 + 2 * 10 =
        // 320.
        return static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap;
    };
    // The whole grid's offset, and the last line's with only its own cells along the start axis.
    const float startX = StartOffset(0, required(0, counts.actualX));
    const float startY = StartOffset(1, required(1, counts.actualY));
    // A remainder of 0 means a full last line, not an empty one: with 3 per line, 7 children leave
    // 1 and 6 leave 3.
    const int lastCount = n % perLine == 0 ? perLine : n % perLine;
    // Only the start axis gets an offset of its own. With the sizes above, a centred single cell
    // starts (320 - 100) / 2 = 110 further along than the full lines.
    const float lastX = horizontalStart ? StartOffset(0, required(0, lastCount)) : startX;
    const float lastY = horizontalStart ? startY : StartOffset(1, required(1, lastCount));
    // Mirroring counts the last line's own cells, so that it stays aligned from the start corner.
    const int corner = static_cast<int>(startCorner);
    for (int i = 0; i < n; ++i) {
        const bool inLastLine = i >= n - lastCount;
        // Index 4 with 3 per line is x 1, y 1 for a horizontal start; index 5 is x 2, y 1, and a
        // vertical start swaps the two.
        int x = horizontalStart ? i % perLine : i / perLine;
        int y = horizontalStart ? i / perLine : i % perLine;
        const int lineX = inLastLine && horizontalStart ? lastCount : counts.actualX;
        const int lineY = inLastLine && !horizontalStart ? lastCount : counts.actualY;
        // Odd corner values mirror x, and values 2 and 3 mirror y. In a full line of 3, x 0
        // becomes 2; in a last line of one cell it stays 0, since its offset already accounts for
        // a single cell.
        if (corner % 2 == 1) x = lineX - 1 - x;
        if (corner / 2 == 1) y = lineY - 1 - y;
        engine::ViewObject& child = *children[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, 0, (inLastLine ? lastX : startX) + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        SetChildAlongAxis(child, 1, (inLastLine ? lastY : startY) + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

}  // namespace Helpers
