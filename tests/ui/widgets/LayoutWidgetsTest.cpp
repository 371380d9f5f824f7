/*
 * Checks two layout widgets by building small view trees and reading back where things end up. The
 * grid test lays out seven or eight children in three columns and compares their corners, measured
 * by Cell from the group's top-left, with worked-out positions. The scroll test nests a horizontal
 * list in a vertical page and feeds pointer events straight to the list, without an input router.
 * The page then moves only if the list passes the drag on, which the On... calls do and the
 * Handle... calls do not.
 */
#include "ui/widgets/LayoutWidgets.hpp"

#include "engine/ui/UiTestSupport.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vector2;
using engine::ViewObject;

// Top-left corner of a child relative to the group's top-left corner, y downwards.
Vector2 Cell(const ViewObject& group, const ViewObject& child) {
    // Index 1 is the top-left corner in GetWorldCorners. World y grows upwards, so the y
    // difference is taken the other way round to give a positive distance down.
    const Vector2 topLeft = child.Rect()->GetWorldCorners()[1];
    const Vector2 groupTopLeft = group.Rect()->GetWorldCorners()[1];
    return {topLeft.x - groupTopLeft.x, groupTopLeft.y - topLeft.y};
}

TEST(GridLayoutCenteredTest, TheShorterLastLineIsAlignedOnItsOwn) {
    struct Case {
        const char* what;
        engine::ui::Corner corner;
        std::vector<Vector2> lastRow;  // the cells of children 6 and 7 (when there are 8)
        int count;
    };
    // 400 wide, cells 100 + 10: a full row is 320 wide from x 40; one cell alone sits at 150,
    // two at 95 and 205.
    const Case cases[] = {
        {"one left over", engine::ui::Corner::UpperLeft, {{150, 185}}, 7},
        {"two left over", engine::ui::Corner::UpperLeft, {{95, 185}, {205, 185}}, 8},
        {"from the right", engine::ui::Corner::UpperRight, {{205, 185}, {95, 185}}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::ViewTree tree;
        ViewObject& group = tree.CreateRoot("group");
        auto& grid = group.AddComponent<Helpers::GridLayoutCentered>();
        group.Rect()->sizeDelta = {400, 300};
        std::vector<ViewObject*> children;
        for (int i = 0; i < c.count; ++i) {
            children.push_back(&group.CreateChild("c" + std::to_string(i)));
            children.back()->EnsureRectTransform();
        }
        grid.cellSize = {100, 50};
        grid.spacing = {10, 10};
        grid.constraint = engine::ui::Constraint::FixedColumnCount;
        grid.constraintCount = 3;
        grid.childAlignment = engine::ui::ChildAlignment::MiddleCenter;
        grid.startCorner = c.corner;
        grid.SetLayout();
        // Three cells and two gaps take 3 * 100 + 2 * 10 = 320, which leaves (400 - 320) / 2 = 40
        // at either side. Filling from the right puts the first child in the third column, at 40 +
        // 2 * 110 = 260.
        const float firstX = c.corner == engine::ui::Corner::UpperLeft ? 40.0f : 260.0f;
        // Three rows take 3 * 50 + 2 * 10 = 170 of the 300, so the first starts at 65 and the next
        // two at 125 and 185.
        EXPECT_EQ(Cell(group, *children[0]), (Vector2{firstX, 65}));  // full rows as in the plain grid
        // Child 4 is in the middle column of the second row, so its x is 40 + 110 = 150 from
        // either start corner.
        EXPECT_EQ(Cell(group, *children[4]), (Vector2{150, 125}));
        // The last row is centred by its own width: one cell gives (400 - 100) / 2 = 150, two give
        // (400 - 210) / 2 = 95 and then 95 + 110 = 205.
        for (std::size_t i = 0; i < c.lastRow.size(); ++i) EXPECT_EQ(Cell(group, *children[6 + i]), c.lastRow[i]) << i;
    }
}

// A horizontal list inside a vertical page: one diagonal drag moves both.
TEST(ScrollRectWithRelayTest, ADragMovesTheInnerListAndTheEnclosingPage) {
    engine::ViewTree ui{"Ui"};
    ViewObject& canvas = uitest::MakeCanvas(ui, "hud");
    auto& pageViewport = uitest::MakeImage(canvas, "page", {200, 300}, {400, 300});
    auto& page = pageViewport.Object().AddComponent<engine::ui::ScrollView>();
    page.horizontal = false;
    ViewObject& pageContent = pageViewport.Object().CreateChild("content");
    auto& pageRect = pageContent.EnsureRectTransform();
    // The content hangs from the top edge of the viewport. Its 900 height against 300 leaves 600
    // to scroll; with no overflow the page would have nowhere to go.
    pageRect.anchorMin = pageRect.anchorMax = pageRect.pivot = {0.5f, 1.0f};
    pageRect.sizeDelta = {400, 900};
    page.SetContent(&pageContent);

    auto& listViewport = uitest::MakeImage(pageContent, "list", {0, -100}, {400, 100});
    auto& list = listViewport.Object().AddComponent<Core::Utils::ScrollRectWithRelay>();
    list.vertical = false;
    ViewObject& listContent = listViewport.Object().CreateChild("content");
    auto& listRect = listContent.EnsureRectTransform();
    listRect.anchorMin = listRect.anchorMax = listRect.pivot = {0.0f, 0.5f};
    listRect.sizeDelta = {1200, 100};
    list.SetContent(&listContent);
    ASSERT_EQ(list.ParentScrollRect(), &page);

    const Vector2 pageBefore = page.NormalizedPosition();
    const Vector2 listBefore = list.NormalizedPosition();
    engine::PointerEventData data;
    data.pressPosition = {200, 300};
    data.position = data.pressPosition;
    list.OnInitializePotentialDrag(data);
    list.OnBeginDrag(data);
    // The pointer goes 100 left, which the horizontal list uses, and 60 up, which the vertical
    // page uses.
    data.position = {100, 360};
    list.OnDrag(data);
    list.OnEndDrag(data);
    EXPECT_NE(page.NormalizedPosition().y, pageBefore.y);
    EXPECT_NE(list.NormalizedPosition().x, listBefore.x);
    // The end of the drag has to reach the page as well, or it would stay in its dragging state.
    EXPECT_FALSE(page.IsDragging());

    // Handle... is the inner list's alone.
    const Vector2 pageNow = page.NormalizedPosition();
    data.pressPosition = {150, 300};
    data.position = data.pressPosition;
    list.HandleBeginDrag(data);
    data.position = {100, 340};
    list.HandleDrag(data);
    list.HandleEndDrag(data);
    EXPECT_EQ(page.NormalizedPosition().y, pageNow.y);
}

}  // namespace
