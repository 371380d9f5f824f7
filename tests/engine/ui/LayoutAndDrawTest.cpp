/*
 * Checks where a grid layout puts its children and in which order, and with what opacity, a draw
 * list paints two view trees. The grid tests set the fields of a GridLayoutGroup, call SetLayout()
 * to apply them and compare the cells measured from the group's top-left corner. The draw list
 * test builds a world and a UI tree whose creation order deliberately differs from the drawing
 * order, then reads the resulting commands by index.
 */
#include "UiTestSupport.hpp"

#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/DrawList.hpp"
#include "engine/view/SpriteRenderer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vector2;
using engine::ViewObject;
using engine::ui::GridLayoutGroup;

struct GridFixture {
    // The group is made from the tree, and the grid is a component of the group, so the
    // declaration order of these members matters.
    engine::ViewTree tree;
    ViewObject& group = tree.CreateRoot("group");
    GridLayoutGroup& grid;
    std::vector<ViewObject*> children;

    GridFixture(Vector2 size, int count) : grid(group.AddComponent<GridLayoutGroup>()) {
        group.Rect()->sizeDelta = size;  // centred on the origin
        for (int i = 0; i < count; ++i) {
            ViewObject& child = group.CreateChild("c" + std::to_string(i));
            // A new child has no rect by itself, and Cell() needs one to read the corners.
            child.EnsureRectTransform();
            children.push_back(&child);
        }
    }
    // Top-left corner of a child relative to the group's top-left corner, y downwards.
    Vector2 Cell(int i) const {
        // Measured as a difference of world corners, so the result doesn't depend on where the
        // group stands. World y points up, hence the swapped subtraction for y.
        const Vector2 topLeft = children[static_cast<std::size_t>(i)]->Rect()->GetWorldCorners()[1];
        const Vector2 groupTopLeft = group.Rect()->GetWorldCorners()[1];
        return {topLeft.x - groupTopLeft.x, groupTopLeft.y - topLeft.y};
    }
};

TEST(GridLayoutGroupTest, FixedColumnsCentredPlacesFullRowsAndSkipsInactiveChildren) {
    GridFixture f({400, 300}, 8);
    f.children[3]->SetActive(false);  // not laid out
    f.grid.cellSize = {100, 50};
    f.grid.spacing = {10, 10};
    f.grid.constraint = engine::ui::Constraint::FixedColumnCount;
    f.grid.constraintCount = 3;
    f.grid.childAlignment = engine::ui::ChildAlignment::MiddleCenter;
    f.grid.SetLayout();

    // 7 laid-out children: rows of 3, 3 and 1; grid of 320 x 170 centred in 400 x 300.
    const std::vector<int> laidOut = {0, 1, 2, 4, 5, 6, 7};
    // The grid is 3 * 100 + 2 * 10 = 320 wide and 3 * 50 + 2 * 10 = 170 high, so it starts at (400
    // - 320) / 2 = 40 and (300 - 170) / 2 = 65. Columns follow every 110, rows every 60. Child 4
    // takes the slot child 3 would have had, and the single child in the last row stays in the
    // first column instead of being centred alone.
    const std::vector<Vector2> expected = {{40, 65}, {150, 65}, {260, 65}, {40, 125}, {150, 125}, {260, 125}, {40, 185}};
    for (std::size_t i = 0; i < laidOut.size(); ++i) EXPECT_EQ(f.Cell(laidOut[i]), expected[i]) << "child " << laidOut[i];
    EXPECT_EQ(f.children[0]->Rect()->Size(), (Vector2{100, 50}));
}

TEST(GridLayoutGroupTest, FlexibleCountFromWidthAndMirroredStartCorner) {
    // 300 / 100 gives three columns, so four children need two rows and fill the group's 300 x 200
    // exactly. Alignment then has no slack to shift anything, and only the start corner decides
    // the places.
    GridFixture f({300, 200}, 4);
    f.grid.cellSize = {100, 100};
    f.grid.startCorner = engine::ui::Corner::LowerRight;
    f.grid.SetLayout();
    // Three columns fit; filling from the lower right.
    EXPECT_EQ(f.Cell(0), (Vector2{200, 100}));
    EXPECT_EQ(f.Cell(2), (Vector2{0, 100}));
    EXPECT_EQ(f.Cell(3), (Vector2{200, 0}));

    // Filling down the columns, 200 / 100 gives two rows, so the third child opens the second
    // column.
    GridFixture vertical({300, 200}, 3);
    vertical.grid.cellSize = {100, 100};
    vertical.grid.startAxis = engine::ui::Axis::Vertical;
    vertical.grid.SetLayout();
    EXPECT_EQ(vertical.Cell(1), (Vector2{0, 100}));
    EXPECT_EQ(vertical.Cell(2), (Vector2{100, 0}));
}

TEST(DrawListTest, OrdersWorldThenCanvasesAndMultipliesGroupAlpha) {
    engine::ViewTree map("Map");
    ViewObject& world = map.CreateRoot("world");
    auto& front = world.CreateChild("front").AddComponent<engine::SpriteRenderer>();
    front.sprite = "front";
    front.sortingOrder = 5;
    auto& back = world.CreateChild("back").AddComponent<engine::SpriteRenderer>();
    back.sprite = "back";
    // A disabled renderer must produce no command, just like the inactive image at the end of the
    // UI tree.
    world.CreateChild("off").AddComponent<engine::SpriteRenderer>().SetEnabled(false);

    engine::ViewTree ui("Ui");
    ViewObject& top = uitest::MakeCanvas(ui, "top", 10);  // earlier in the tree, higher order
    uitest::MakeImage(top, "popup", {400, 300}, {100, 100}).sprite = "popup";
    ViewObject& hud = uitest::MakeCanvas(ui, "hud", 0);
    auto& panel = uitest::MakeImage(hud, "panel", {400, 300}, {200, 200});
    panel.sprite = "panel";
    panel.Object().AddComponent<engine::ui::CanvasGroup>().alpha = 0.5f;
    ViewObject& inner = uitest::MakeRect(panel.Object(), "inner", {0, 0}, {50, 50});
    // Group alphas multiply down the tree: 0.5 from the panel times 0.5 here gives 0.25 for the
    // label.
    inner.AddComponent<engine::ui::CanvasGroup>().alpha = 0.5f;
    auto& label = inner.AddComponent<engine::ui::Text>();
    label.SetText("hi");
    ViewObject& solo = uitest::MakeRect(panel.Object(), "solo", {0, 0}, {10, 10});
    auto& soloGroup = solo.AddComponent<engine::ui::CanvasGroup>();
    soloGroup.alpha = 0.8f;
    // Cuts the chain above this group, so the image is drawn with 0.8 and not with 0.5 * 0.8 =
    // 0.4.
    soloGroup.ignoreParentGroups = true;
    solo.AddComponent<engine::ui::Image>().sprite = "solo";
    uitest::MakeImage(hud, "hidden", {0, 0}, {10, 10}).Object().SetActive(false);

    engine::ViewTree* trees[] = {&map, &ui};
    const auto commands = engine::BuildDrawList(trees);
    std::vector<std::string> order;
    // Text commands are listed by kind, the others by sprite name, so one list of strings shows
    // the whole order.
    for (const auto& command : commands) order.push_back(command.kind == engine::DrawKind::Text ? "text" : command.sprite);
    // Back precedes front because of its lower sorting order, although it was created later. For
    // the same reason the popup canvas with order 10 comes after everything on the HUD.
    EXPECT_EQ(order, (std::vector<std::string>{"back", "front", "panel", "text", "solo", "popup"}));
    EXPECT_FLOAT_EQ(commands[2].color.a, 0.5f);
    EXPECT_FLOAT_EQ(commands[3].color.a, 0.25f);
    // The command points at the Text component itself, so the tree must outlive the list.
    EXPECT_EQ(commands[3].text, &label);
    EXPECT_FLOAT_EQ(commands[4].color.a, 0.8f);
    EXPECT_EQ(commands[2].layer, engine::DrawLayer::Ui);
    EXPECT_EQ(commands[0].layer, engine::DrawLayer::World);
    // Corner 0 is the lower left one: (400, 300) less half of the 100 x 100 size.
    EXPECT_EQ(commands[5].corners[0], (Vector2{350, 250}));
    EXPECT_FLOAT_EQ(engine::ui::CanvasGroup::AlphaInHierarchy(inner), 0.25f);
}

}  // namespace
