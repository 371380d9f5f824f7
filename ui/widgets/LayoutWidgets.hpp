#pragma once
// Shared layout pieces of the view templates.
//   ScrollRectWithRelay  a scroll view inside another one: every drag and wheel event goes to the
//                        enclosing scroll view first, then to this one, so a drag moves both (a
//                        horizontal list inside a vertical page); Handle... lets this one alone
//                        take an event
//   GridLayoutCentered   the grid layout whose last, shorter line is aligned as a line of its own
//                        (centred when the alignment is centred): 7 children in 3 columns give
//                        rows of 3, 3 and 1, the single one in the middle

#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/view/ViewHandle.hpp"

namespace Core::Utils {

class ScrollRectWithRelay : public engine::ui::ScrollView {
public:
    // The enclosing scroll view found at creation (on the parent object or above); null if none.
    engine::ui::ScrollView* ParentScrollRect() const;

    void OnInitializePotentialDrag(engine::PointerEventData& data) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;
    void OnScroll(engine::PointerEventData& data) override;

    void HandleInitializePotentialDrag(engine::PointerEventData& data) { ScrollView::OnInitializePotentialDrag(data); }
    void HandleBeginDrag(engine::PointerEventData& data) { ScrollView::OnBeginDrag(data); }
    void HandleDrag(engine::PointerEventData& data) { ScrollView::OnDrag(data); }
    void HandleEndDrag(engine::PointerEventData& data) { ScrollView::OnEndDrag(data); }
    void HandleScroll(engine::PointerEventData& data) { ScrollView::OnScroll(data); }

protected:
    void OnAttach() override;

private:
    engine::ViewHandle parentObject_;  // the object of _parentScrollRect, which may go first
};

}  // namespace Core::Utils

namespace Helpers {

class GridLayoutCentered : public engine::ui::GridLayoutGroup {
protected:
    void PlaceCells(const std::vector<engine::ViewObject*>& children) override;
};

}  // namespace Helpers
