// The layout passes skip the parts of a tree without canvases or layout controllers; the counts
// they rely on follow every way a tree changes.

#include "engine/backend/ScreenLayout.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/view/Layout.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

namespace {

using engine::ViewObject;

// Counts its SetLayout calls, so a test can tell whether a layout pass reached it and how many
// times.
class CountingLayout final : public engine::Component, public engine::ILayoutController {
public:
    void SetLayout() override { ++calls; }
    int calls = 0;
};

TEST(LayoutPartsTest, CountsFollowAddingMovingAndDestroying) {
    engine::ViewTree tree;
    ViewObject& a = tree.CreateRoot("a");
    ViewObject& b = tree.CreateRoot("b");
    ViewObject& plain = a.CreateChild("plain");
    ViewObject& deep = plain.CreateChild("deep");
    deep.AddComponent<CountingLayout>();
    // The count covers the whole subtree: the controller sits two levels below a and still shows
    // up there.
    EXPECT_EQ(a.LayoutPartsInSubtree(), 1u);
    EXPECT_EQ(plain.LayoutPartsInSubtree(), 1u);
    // A canvas is a layout part too, so a now counts two: this one and the controller on deep.
    plain.AddComponent<engine::ui::Canvas>();
    EXPECT_EQ(a.LayoutPartsInSubtree(), 2u);

    // The move carries the canvas and the controller below it, so a drops from 2 to 0 and b rises
    // from 0 to 2.
    ASSERT_TRUE(plain.SetParent(&b));
    EXPECT_EQ(a.LayoutPartsInSubtree(), 0u);
    EXPECT_EQ(b.LayoutPartsInSubtree(), 2u);
    ASSERT_TRUE(deep.SetParent(nullptr));  // to the roots
    EXPECT_EQ(b.LayoutPartsInSubtree(), 1u);
    EXPECT_EQ(deep.LayoutPartsInSubtree(), 1u);
    ASSERT_TRUE(deep.SetParent(&a));
    EXPECT_EQ(a.LayoutPartsInSubtree(), 1u);

    deep.Destroy();  // pending: still counted until it is freed
    tree.FlushDestroyed();
    EXPECT_EQ(a.LayoutPartsInSubtree(), 0u);
    // No flush is needed here: the canvas leaves b's count before the call returns.
    plain.DestroyImmediate();
    EXPECT_EQ(b.LayoutPartsInSubtree(), 0u);
}

TEST(LayoutPartsTest, LayoutPassReachesControllersUnderPlainObjectsWhereverTheyMove) {
    engine::ViewTree tree;
    ViewObject& map = tree.CreateRoot("map");
    // None of these hundred objects holds a layout part, so the pass has to find the one branch
    // that does.
    for (int i = 0; i < 50; ++i) map.CreateChild("item").CreateChild("sprite");
    ViewObject& holder = map.GetChild(20).CreateChild("holder");
    auto& layout = holder.AddComponent<CountingLayout>();
    tree.UpdateLayouts();
    EXPECT_EQ(layout.calls, 1);

    ViewObject& other = tree.CreateRoot("other");
    // Both new ancestors start without parts; the count has to climb through slot to other, or a
    // pass from the roots would miss holder.
    ASSERT_TRUE(holder.SetParent(&other.CreateChild("slot")));
    tree.UpdateLayouts();
    EXPECT_EQ(layout.calls, 2);
    // A controller added below an object already placed counts at once.
    auto& late = map.GetChild(3).GetChild(0).AddComponent<CountingLayout>();
    tree.UpdateLayouts();
    EXPECT_EQ(late.calls, 1);
    EXPECT_EQ(layout.calls, 3);
}

TEST(LayoutPartsTest, CanvasesUnderPlainObjectsAreStillPlaced) {
    engine::ViewTree tree;
    ViewObject& world = tree.CreateRoot("world");
    for (int i = 0; i < 10; ++i) world.CreateChild("item");
    ViewObject& panel = world.GetChild(7).CreateChild("panel");
    panel.AddComponent<engine::ui::Canvas>();
    engine::ViewTree* trees[] = {&tree};
    // The result is the number of canvases placed. The panel lands in the middle of the 450 wide
    // screen, at x = 225.
    EXPECT_EQ(engine::ScreenLayout::LayoutCanvases(trees, {450, 800}, {720, 1280}), 1);
    ASSERT_NE(panel.Rect(), nullptr);
    EXPECT_FLOAT_EQ(panel.Position().x, 225.0f);
}

}  // namespace
