/*
 * Checks static helpers for grid conversion, scrolling, sprite fitting, bounds, object validity,
 * lists, strings and vectors against worked values. The layout tests build a small view tree, set
 * positions and sizes, call the helper and compare the offset, size or box that results. The grid
 * converter differs in that its start point is static state shared by the whole process, so its
 * fixture clears it once the test ends.
 */
#include "app/helpers/BoundsHelper.hpp"
#include "app/helpers/GameObjectExtensions.hpp"
#include "app/helpers/GridCoordinatesConverter.hpp"
#include "app/helpers/ImageToSpriteFitHelper.hpp"
#include "app/helpers/ListExtensions.hpp"
#include "app/helpers/RectTransformExtensions.hpp"
#include "app/helpers/ScrollRectExtensions.hpp"
#include "app/helpers/StringExtensions.hpp"
#include "app/helpers/Vector3Extensions.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/CellCoordinates.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::ViewObject;
using Helpers::GridCoordinatesConverter;

struct GridConverterTest : ::testing::Test {
    // The start point outlives the test. Resetting it in the destructor also covers a test that
    // fails midway, so later tests in the process don't get shifted indices.
    ~GridConverterTest() override { GridCoordinatesConverter::SetFieldSize({0, 0}); }
};

TEST_F(GridConverterTest, StartPointShiftsIndicesAndCellCoordinatesAgree) {
    EXPECT_EQ(GridCoordinatesConverter::GridCoordsToArrayIndices({4, 7, 0}), (engine::Vector2Int{4, 7}));  // before loading
    GridCoordinatesConverter::SetFieldSize({-3, 2});
    EXPECT_EQ(GridCoordinatesConverter::GridCoordsToArrayIndices({-3, 2, 0}), (engine::Vector2Int{0, 0}));
    EXPECT_EQ(GridCoordinatesConverter::ArrayIndicesToGridCoords(4, 1), (engine::Vector3Int{1, 3, 0}));
    // An index is the cell minus the start point on each axis: 5 - (-3) = 8 and -4 - 2 = -6. Cells
    // before the start point give negative indices; nothing is clamped to zero.
    EXPECT_EQ(GridCoordinatesConverter::GridCoordsToArrayIndices({5, -4, 9}), (engine::Vector2Int{8, -6}));  // z ignored
    // Runs through -5, 0 and 5 on both axes, so the two conversions are shown to undo each other
    // for negative, zero and positive cells while the start point is not zero.
    for (int x = -5; x <= 5; x += 5) {
        for (int y = -5; y <= 5; y += 5) {
            const auto indices = GridCoordinatesConverter::GridCoordsToArrayIndices({x, y, 0});
            EXPECT_EQ(GridCoordinatesConverter::ArrayIndicesToGridCoords(indices.x, indices.y), (engine::Vector3Int{x, y, 0}));
        }
    }
    EXPECT_EQ(Game::Map::CellCoordinates::FromGridCoordinates(-3, 2).ArrayIndices, (engine::Vector2Int{0, 0}));
}

// A scroll view 100 x 100 centred at (0, 0) whose content holds one child rectangle.
struct ScrollFixture {
    // The reference members are initialised from members declared above them, so tree, view,
    // content and child have to stay in this order.
    engine::ViewTree tree;
    ViewObject& view = tree.CreateRoot("view");
    engine::ui::ScrollView& scroll = view.AddComponent<engine::ui::ScrollView>();
    ViewObject& content = view.CreateChild("content");
    ViewObject& child = content.CreateChild("child");

    ScrollFixture(Vector2 childCenter, Vector2 childSize) {
        view.Rect()->sizeDelta = {100, 100};
        content.EnsureRectTransform().sizeDelta = {100, 1000};
        scroll.SetContent(&content);
        child.EnsureRectTransform().sizeDelta = childSize;
        child.SetLocalPosition({childCenter.x, childCenter.y, 0});
    }
    // The result is how far the content has to move, not where the child is: a child hanging out
    // below gives a positive y, one hanging out to the right a negative x.
    Vector3 Offset() { return Extensions::ScrollRectExtensions::GetMoveOffsetToBringChildIntoView(scroll, child); }
};

TEST(ScrollRectExtensionsTest, OffsetIsTheLargerOverhangPerScrollingAxis) {
    struct Case {
        const char* label;
        Vector2 center, size;
        bool horizontal, vertical;
        Vector3 offset;
    };
    // The view spans -50 to 50 on both axes. "below" puts the child at -70..-50, so the content
    // must rise by 20. "taller, more below" spans -80..60, which is 30 too low and 10 too high;
    // the larger overhang wins and gives 30. "right" spans 60..80 and gives -30, even though the
    // content is no wider than the view, so the offset is not limited to the content's own range.
    const Case cases[] = {
        {"inside", {0, 0}, {20, 20}, true, true, {}},
        {"inside, not scrolling", {0, 0}, {20, 20}, false, false, {}},
        {"below", {0, -60}, {20, 20}, false, true, {0, 20, 0}},
        {"above", {0, 60}, {20, 20}, false, true, {0, -20, 0}},
        {"taller, more below", {0, -10}, {20, 140}, false, true, {0, 30, 0}},
        {"taller, more above", {0, 10}, {20, 140}, false, true, {0, -30, 0}},
        {"right, horizontal off: inside vertically stays put", {70, 0}, {20, 20}, false, true, {0, 0, 0}},
        {"right", {70, 0}, {20, 20}, true, false, {-30, 0, 0}},
    };
    for (const Case& c : cases) {
        ScrollFixture f(c.center, c.size);
        f.scroll.horizontal = c.horizontal;
        f.scroll.vertical = c.vertical;
        const Vector3 offset = f.Offset();
        EXPECT_FLOAT_EQ(offset.x, c.offset.x) << c.label;
        EXPECT_FLOAT_EQ(offset.y, c.offset.y) << c.label;
    }

    ScrollFixture f({0, -60}, {20, 20});
    f.scroll.horizontal = false;
    // The child starts at -70..-50. Raising the content by 20 brings its lower edge to the view's
    // edge at -50, and asking for the offset again gives zero, so a repeated call would not move
    // it further.
    Extensions::ScrollRectExtensions::BringChildIntoView(f.scroll, f.child);
    EXPECT_EQ(f.Offset(), (Vector3{}));
    EXPECT_FLOAT_EQ(Extensions::RectTransformExtensions::GetBounds(*f.child.Rect()).Min().y, -50.0f);
}

TEST(ImageToSpriteFitHelperTest, FitsToTheSpriteProportions) {
    engine::ViewTree tree;
    engine::RectTransform& rect = tree.CreateRoot("icon").EnsureRectTransform();
    struct Case {
        Vector2 rect, sprite, expected;
    };
    // The wide sprite keeps the width of 100 and gets the height 100 * 100 / 200 = 50. The tall
    // one would need a height of 200 at full width, so it keeps the height and gets the width 100
    // * 50 / 100 = 50.
    const Case cases[] = {
        {{100, 100}, {200, 100}, {100, 50}},  // wide sprite: shrunk to the width
        {{100, 100}, {50, 100}, {50, 100}},   // tall sprite: narrowed at full height
        {{100, 100}, {100, 100}, {100, 100}},
    };
    for (const Case& c : cases) {
        // The cases share one rectangle and the fit overwrites its size, so the starting size has
        // to be set again before each call.
        rect.SetSize(c.rect);
        Helpers::ImageToSpriteFitHelper::FitToImageWidth(rect, c.sprite);
        EXPECT_EQ(rect.Size(), c.expected);
    }
    // With three arguments the fit starts from the size passed in, not from the rectangle's
    // present one: width 10 from {10, 20}, then height 10 * 100 / 200 = 5.
    Helpers::ImageToSpriteFitHelper::FitToImageWidth(rect, {10, 20}, {200, 100});
    EXPECT_EQ(rect.Size(), (Vector2{10, 5}));

    // The capture has to exist before the call whose error it counts. A sprite of zero height has
    // no usable proportions, so the rectangle keeps its size and one error is logged.
    engine::log::LogCapture capture;
    rect.SetSize({100, 100});
    Helpers::ImageToSpriteFitHelper::FitToImageWidth(rect, {100, 0});
    EXPECT_EQ(rect.Size(), (Vector2{100, 100}));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "ImageToSpriteFitHelper"), 1);
}

TEST(BoundsHelperTest, EnclosesEnabledRenderersAndImagesOfTheActiveTree) {
    engine::ViewTree tree;
    ViewObject& root = tree.CreateRoot("root");
    root.SetLocalPosition({100, 100, 0});
    // With nothing to enclose, the result is the default box, not an empty box at the root's
    // position (100, 100).
    EXPECT_EQ(Helpers::BoundsHelper::CalculateSceneObjectTotalBounds(&root), engine::Bounds{});
    ViewObject& a = root.CreateChild("a");
    a.AddComponent<engine::SpriteRenderer>().size = {2, 2};  // (99..101, 99..101)
    ViewObject& b = root.CreateChild("b");
    b.SetLocalPosition({10, 0, 0});
    b.AddComponent<engine::SpriteRenderer>().size = {2, 4};  // (109..111, 98..102)
    ViewObject& off = root.CreateChild("off");
    // This puts the inactive child at x = 50 in the scene. If it were counted, the minimum below
    // would lie far left of 99.
    off.SetLocalPosition({-50, 0, 0});
    off.AddComponent<engine::SpriteRenderer>();
    off.SetActive(false);
    const engine::Bounds scene = Helpers::BoundsHelper::CalculateSceneObjectTotalBounds(&root);
    // The left edge comes from a and the other three from b, so the box is a true union and not
    // the bounds of a single child.
    EXPECT_EQ(scene.Min(), (Vector3{99, 98, 0}));
    EXPECT_EQ(scene.Max(), (Vector3{111, 102, 0}));

    // UI: the box starts at the parent's position.
    ViewObject& panel = root.CreateChild("panel");
    panel.SetLocalPosition({20, 20, 0});
    panel.AddComponent<engine::ui::Image>();
    panel.Rect()->sizeDelta = {10, 10};
    // The image covers 115..125 on both axes, and starting from the parent at (100, 100) stretches
    // the box to 100..125. The sprite renderers are left out: b reaches down to y = 98, which
    // would otherwise lower the minimum.
    const engine::Bounds ui = Helpers::BoundsHelper::CalculateUIObjectTotalBounds(&root);
    EXPECT_EQ(ui.Min(), (Vector3{100, 100, 0}));
    EXPECT_EQ(ui.Max(), (Vector3{125, 125, 0}));
    EXPECT_EQ(Helpers::BoundsHelper::CalculateUIObjectTotalBounds(nullptr), engine::Bounds{});
}

TEST(GameObjectExtensionsTest, SafeIsNullOrInvalid) {
    auto tree = std::make_unique<engine::ViewTree>("Map");
    ViewObject* object = &tree->CreateRoot("hud");
    // The handle is taken while the object is alive, so that it can still be asked about after the
    // tree has been freed.
    const engine::ViewHandle handle = object->Handle();
    EXPECT_FALSE(Utility::GameObjectExtensions::SafeIsNullOrInvalid(object));
    EXPECT_TRUE(Utility::GameObjectExtensions::SafeIsNullOrInvalid(static_cast<ViewObject*>(nullptr)));
    // Invalidating the tree is enough to make its objects count as invalid, although their memory
    // is only released by the reset further down.
    tree->Invalidate();  // the scene is being unloaded
    EXPECT_TRUE(Utility::GameObjectExtensions::SafeIsNullOrInvalid(object));
    tree.reset();  // the object is freed with its scene
    EXPECT_TRUE(Utility::GameObjectExtensions::SafeIsNullOrInvalid(object));
    EXPECT_TRUE(Utility::GameObjectExtensions::SafeIsNullOrInvalid(handle));
}

TEST(SmallExtensionsTest, CollectionTextAndVectorHelpers) {
    std::vector<std::string> list = {"a", "b"};
    // Union changes the first list in place and keeps its order. "b" is already there and is
    // skipped, and the repeated "c" is added once.
    Extensions::ListExtensions::Union(list, std::vector<std::string>{"b", "c", "c"});
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c"}));
    // A bare nullptr carries no element type to deduce, so int has to be written out here.
    EXPECT_TRUE(Extensions::ListExtensions::IsNullOrEmpty<int>(nullptr));
    const std::vector<int> none;
    EXPECT_TRUE(Extensions::ListExtensions::IsNullOrEmpty(&none));
    EXPECT_FALSE(Extensions::ListExtensions::IsNullOrEmpty(&list));

    EXPECT_TRUE(Extensions::StringExtensions::IsNullOrEmpty(nullptr));
    EXPECT_TRUE(Extensions::StringExtensions::IsNullOrEmpty(std::string()));
    EXPECT_FALSE(Extensions::StringExtensions::IsNullOrEmpty("x"));

    EXPECT_EQ(Vector3Extensions::WithX({1, 2, 3}, 9), (Vector3{9, 2, 3}));
    EXPECT_EQ(Vector3Extensions::WithY({1, 2, 3}, 9), (Vector3{1, 9, 3}));
    EXPECT_EQ(Vector3Extensions::WithZ({1, 2, 3}, 9), (Vector3{1, 2, 9}));
}

}  // namespace
