/*
 * Pins down the life cycle and structure of view objects: when component hooks run, how lookups
 * treat inactive or destroyed objects, how handles go stale and what reparenting keeps. Destroy
 * only marks a subtree, and FlushDestroyed later runs the hooks and frees it, so many tests check
 * the state both before and after the flush. Hook order is read from a journal that Recorder
 * components append to. The last test covers rectangles placed by anchors and pivot.
 */
#include "engine/core/Log.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Component;
using engine::ViewHandle;
using engine::ViewObject;
using engine::ViewTree;
using engine::log::Level;

// Writes "<name>:<hook>" for every hook it sees.
class Recorder : public Component {
public:
    // The journal is held by reference and also written from OnDestroyed, so it has to outlive the
    // component, even when the tree's destructor is what ends it.
    Recorder(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

protected:
    void OnCreated() override { journal_.push_back(name_ + ":created"); }
    void OnEnabled() override { journal_.push_back(name_ + ":enabled"); }
    void OnDisabled() override { journal_.push_back(name_ + ":disabled"); }
    void OnDestroyed() override { journal_.push_back(name_ + ":destroyed"); }

private:
    std::vector<std::string>& journal_;
    std::string name_;
};

class IMarker {
public:
    virtual ~IMarker() = default;
};
// IMarker is not a Component, so finding a Marked through it shows that lookups accept a plain
// interface as well.
class Marked : public Component, public IMarker {};

std::vector<std::string> Names(const ViewObject& parent) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < parent.ChildCount(); ++i) names.push_back(parent.GetChild(i).Name());
    return names;
}

// Compares each axis with a small tolerance, since turning and scaling positions leaves rounding
// errors.
bool Near(engine::Vector3 a, engine::Vector3 b) {
    return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
}

TEST(ViewObjectTest, HooksFollowActivationEnablingAndDestruction) {
    ViewTree tree;
    std::vector<std::string> journal;
    ViewObject& root = tree.CreateRoot("root");
    ViewObject& child = root.CreateChild("child");
    auto& recorder = child.AddComponent<Recorder>(journal, "c");
    // Without a ViewBuildScope both hooks run inside AddComponent.
    EXPECT_EQ(journal, (std::vector<std::string>{"c:created", "c:enabled"}));

    journal.clear();
    root.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    recorder.SetEnabled(false);  // already off: no hook
    root.SetActive(true);         // disabled component: no hook
    recorder.SetEnabled(true);
    // Four switches give two hooks: turning the root off disables the component, and only the last
    // SetEnabled finds both the object active and the component off.
    EXPECT_EQ(journal, (std::vector<std::string>{"c:disabled", "c:enabled"}));

    // Destruction is deferred to the flush; children go before their parent.
    journal.clear();
    root.AddComponent<Recorder>(journal, "r");
    // Drops the created and enabled entries that adding r has just written.
    journal.clear();
    root.Destroy();
    EXPECT_TRUE(journal.empty());
    // The mark reaches the descendants at once, while their hooks wait for the flush.
    EXPECT_TRUE(child.IsDestroyed());
    tree.FlushDestroyed();
    EXPECT_EQ(journal, (std::vector<std::string>{"c:disabled", "c:destroyed", "r:disabled", "r:destroyed"}));
    EXPECT_EQ(tree.RootCount(), 0u);
}

TEST(ViewObjectTest, AComponentStillReachesItsChildrensComponentsInItsDestroyedHook) {
    // A view that listens to a button on a child object stops listening when it is destroyed.
    struct Counter : Component {
        int listeners = 1;
    };
    struct View : Component {
        Counter* child = nullptr;
        int* seen = nullptr;
        // Stores the value from before the decrement, so a 1 in seen shows that the child's
        // Counter was still intact.
        void OnDestroyed() override { *seen = child->listeners--; }
    };
    // Declared outside the block because the hook writes to it while the tree is being destroyed.
    int seen = 0;
    {
        ViewTree tree;
        ViewObject& root = tree.CreateRoot("window");
        auto& view = root.AddComponent<View>();
        view.child = &root.CreateChild("button").AddComponent<Counter>();
        view.seen = &seen;
    }
    EXPECT_EQ(seen, 1);
}

TEST(ViewObjectTest, BuildScopeRunsCreationHooksOnceTheObjectIsComplete) {
    // A view that looks up a sibling component at creation and hides its object, as window
    // views do: it must see the component added after it, and never be enabled.
    struct Animation : Component {};
    struct View : Component {
        Animation* found = nullptr;
        int enabledCount = 0;
        void OnCreated() override {
            found = Object().GetComponent<Animation>();
            Object().SetActive(false);
        }
        void OnEnabled() override { ++enabledCount; }
    };
    ViewTree tree;
    ViewObject& root = tree.CreateRoot("window");
    View* view = nullptr;
    {
        // Holds back creation hooks until the scope closes, so the order in which components are
        // added stops mattering to them.
        engine::ViewBuildScope scope;
        view = &root.AddComponent<View>();
        root.AddComponent<Animation>();
        EXPECT_EQ(view->found, nullptr);  // not created yet
    }
    EXPECT_NE(view->found, nullptr);
    EXPECT_FALSE(root.ActiveSelf());
    // OnCreated hid the object before the enabling step, so that step was left out; the first
    // activation below makes up for it.
    EXPECT_EQ(view->enabledCount, 0);
    root.SetActive(true);
    EXPECT_EQ(view->enabledCount, 1);
}

TEST(ViewObjectTest, ComponentLookupInChildrenWithAndWithoutInactive) {
    ViewTree tree;
    ViewObject& root = tree.CreateRoot("root");
    ViewObject& a = root.CreateChild("a");
    ViewObject& hidden = root.CreateChild("hidden");
    ViewObject& deep = hidden.CreateChild("deep");
    auto& inA = a.AddComponent<Marked>();
    auto& inDeep = deep.AddComponent<Marked>();
    hidden.SetActive(false);

    // GetComponent looks at the object alone, while the InChildren forms go down the tree.
    EXPECT_EQ(root.GetComponent<IMarker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<IMarker>(), &inA);
    EXPECT_EQ(root.GetComponentsInChildren<Marked>(), (std::vector<Marked*>{&inA}));
    EXPECT_EQ(root.GetComponentsInChildren<Marked>(true), (std::vector<Marked*>{&inA, &inDeep}));
    EXPECT_EQ(hidden.GetComponentInChildren<Marked>(), nullptr);      // inactive start
    EXPECT_EQ(hidden.GetComponentInChildren<Marked>(true), &inDeep);
    // The upward search starts at the object itself, and finds its component although hidden,
    // above it, is off.
    EXPECT_EQ(deep.GetComponentInParent<Marked>(), &inDeep);

    a.Destroy();  // pending destruction already hides it from lookups
    EXPECT_EQ(root.GetComponentInChildren<Marked>(true), &inDeep);
}

TEST(ViewObjectTest, DestroyWhileIteratingIsSafeAndHooksMayDestroyMore) {
    ViewTree tree;
    std::vector<std::string> journal;
    ViewObject& root = tree.CreateRoot("root");
    ViewObject& other = tree.CreateRoot("other");
    other.AddComponent<Recorder>(journal, "o");
    // Destroys another object from within a flush. It keeps a handle instead of a pointer, so a
    // target that is already gone reads as null.
    struct DestroysOther : Component {
        ViewHandle target;
        void OnDestroyed() override {
            if (ViewObject* object = target.Get()) object->Destroy();
        }
    };
    for (int i = 0; i < 4; ++i) root.CreateChild("c" + std::to_string(i));
    root.GetChild(2).AddComponent<DestroysOther>().target = other.Handle();

    // This index loop relies on Destroy leaving the list alone. If children were removed at once,
    // each step would skip one: of four, only the first and third would be destroyed.
    for (std::size_t i = 0; i < root.ChildCount(); ++i) root.GetChild(i).Destroy();
    EXPECT_EQ(root.ChildCount(), 4u);  // still there until the flush
    journal.clear();
    tree.FlushDestroyed();
    EXPECT_EQ(root.ChildCount(), 0u);
    // The target was not marked when the flush began; the hook marks it midway and the same flush
    // still frees it.
    EXPECT_EQ(journal, (std::vector<std::string>{"o:disabled", "o:destroyed"}));
    EXPECT_EQ(tree.RootCount(), 1u);
}

TEST(ViewObjectTest, StaleHandlesAndPointersAreDetected) {
    ViewTree tree;
    ViewObject& first = tree.CreateRoot("first");
    const ViewHandle handle = first.Handle();
    const ViewObject* pointer = &first;
    EXPECT_EQ(handle.Get(), &first);

    first.Destroy();
    EXPECT_EQ(handle.Get(), nullptr);  // gone at once for callers
    // Still before the flush, so the pointer refers to an object that is marked but not yet freed.
    EXPECT_FALSE(ViewObject::IsAlive(pointer));
    tree.FlushDestroyed();
    ViewObject& second = tree.CreateRoot("second");  // may reuse the slot
    // The old handle must not resolve to the new object, even if that one sits in the same slot.
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_FALSE(handle == second.Handle());
    EXPECT_TRUE(second.Handle().IsAlive());
    EXPECT_TRUE(ViewHandle{}.IsNull());
    EXPECT_EQ(ViewHandle{}.Get(), nullptr);
}

TEST(ViewObjectTest, ReparentingKeepsWorldOrLocalPlacement) {
    ViewTree tree;
    ViewObject& a = tree.CreateRoot("a");
    a.SetLocalPosition({10, 0, 0});
    a.SetLocalRotation(90);
    a.SetLocalScale({2, 2, 1});
    ViewObject& b = tree.CreateRoot("b");
    ViewObject& item = b.CreateChild("item");
    item.SetLocalPosition({0, 4, 0});

    // Keeping the world placement means new local values: a is turned by 90 and doubled, so the
    // item gets the opposite turn and half the scale in x and y.
    ASSERT_TRUE(item.SetParent(&a, true));
    EXPECT_TRUE(Near(item.Position(), {0, 4, 0}));
    EXPECT_TRUE(Near(item.LocalPosition(), {2, 5, 0}));  // (0,4) - (10,0) rotated back by 90 and halved
    EXPECT_NEAR(item.WorldRotation(), 0.0f, 1e-4f);
    EXPECT_TRUE(Near(item.LossyScale(), {1, 1, 1}));

    // With false the local values stay and the world placement follows the new parent.
    ASSERT_TRUE(item.SetParent(&b, false));
    EXPECT_TRUE(Near(item.LocalPosition(), {2, 5, 0}));
    ASSERT_TRUE(item.SetParent(nullptr));
    EXPECT_EQ(item.Parent(), nullptr);
    // A null parent makes the item a root, next to a and b.
    EXPECT_EQ(tree.RootCount(), 3u);

    // Moving into another tree takes the subtree along.
    ViewTree other("Other");
    ViewObject& host = other.CreateRoot("host");
    item.CreateChild("sub");
    ASSERT_TRUE(item.SetParent(&host));
    // The child has to report the new tree too, not just the object that was moved.
    EXPECT_EQ(&item.GetChild(0).Tree(), &other);
    EXPECT_EQ(tree.RootCount(), 2u);
}

TEST(ViewObjectTest, BadReparentingIsRefusedAndChangesNothing) {
    ViewTree tree;
    ViewObject& root = tree.CreateRoot("root");
    ViewObject& child = root.CreateChild("child");
    ViewObject& grandchild = child.CreateChild("grandchild");
    ViewObject& dead = tree.CreateRoot("dead");
    // Marked but not flushed, so the pointers to it in the cases below stay valid.
    dead.Destroy();

    struct Case {
        const char* label;
        ViewObject* object;
        ViewObject* parent;
    };
    const Case cases[] = {{"itself", &child, &child}, {"own descendant", &child, &grandchild}, {"destroyed parent", &child, &dead},
                          {"destroyed object", &dead, &root}};
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the count of one error from adding up over the loop.
        engine::log::LogCapture capture;
        ViewObject* before = c.object->Parent();
        EXPECT_FALSE(c.object->SetParent(c.parent)) << c.label;
        EXPECT_EQ(c.object->Parent(), before) << c.label;
        EXPECT_EQ(capture.Count(Level::Error, "ViewObject: cannot move"), 1) << c.label;
    }
    EXPECT_EQ(Names(root), (std::vector<std::string>{"child"}));
}

TEST(ViewObjectTest, SiblingOrderAndFind) {
    ViewTree tree;
    ViewObject& root = tree.CreateRoot("root");
    for (const char* name : {"a", "b", "c"}) root.CreateChild(name);
    root.GetChild(2).SetAsFirstSibling();
    EXPECT_EQ(Names(root), (std::vector<std::string>{"c", "a", "b"}));
    // An index past the end means the last place: c goes from the front to the back.
    root.GetChild(0).SetSiblingIndex(99);  // clamped
    EXPECT_EQ(Names(root), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(root.GetChild(1).GetSiblingIndex(), 1u);
    root.GetChild(1).CreateChild("x");
    EXPECT_EQ(root.Find("b/x"), &root.GetChild(1).GetChild(0));
    // A path on an object starts with the name of a child, a path on the tree with the name of a
    // root.
    EXPECT_EQ(tree.Find("root/b/x"), root.Find("b/x"));
    EXPECT_EQ(root.Find("b/y"), nullptr);
}

TEST(ViewObjectTest, TreeDestructionRunsEveryHook) {
    std::vector<std::string> journal;
    {
        // The tree ends with this block while the journal lives on, so the hooks run by its
        // destructor can still be read.
        ViewTree tree;
        ViewObject& root = tree.CreateRoot("root");
        root.CreateChild("child").AddComponent<Recorder>(journal, "c");
        root.SetActive(false);
        // Removes the created, enabled and disabled entries, leaving just what the destructor
        // causes.
        journal.clear();
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"c:destroyed"}));  // was not enabled
}

TEST(RectTransformTest, AnchorsPivotAndCornersFollowTheParent) {
    ViewTree tree;
    ViewObject& canvas = tree.CreateRoot("canvas");
    auto& canvasRect = canvas.EnsureRectTransform();
    canvasRect.sizeDelta = {200, 100};
    canvas.SetLocalPosition({100, 50, 0});  // rectangle (0,0)-(200,100) in world

    // Stretched over the right half with 10 units of inset.
    ViewObject& panel = canvas.CreateChild("panel");
    auto& rect = panel.EnsureRectTransform();
    rect.anchorMin = {0.5f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {-20, -20};
    rect.anchoredPosition = {};
    // The anchors span 100 x 100 of the canvas, and the size delta is added to that: 100 - 20 = 80
    // each way.
    EXPECT_EQ(rect.Size(), (engine::Vector2{80, 80}));
    const auto corners = rect.GetWorldCorners();
    // The corners start at the bottom-left and go clockwise, so 0 and 2 are opposite. The anchored
    // area (100,0)-(200,100) shrinks by 10 on each side.
    EXPECT_EQ(corners[0], (engine::Vector2{110, 10}));
    EXPECT_EQ(corners[2], (engine::Vector2{190, 90}));
    EXPECT_TRUE(rect.ContainsWorldPoint({150, 50}));
    EXPECT_FALSE(rect.ContainsWorldPoint({50, 50}));

    // A fixed-size child at the top-left corner with a top-left pivot.
    ViewObject& icon = canvas.CreateChild("icon");
    auto& iconRect = icon.EnsureRectTransform();
    // Equal anchors span no area, so the size no longer depends on the canvas.
    iconRect.anchorMin = iconRect.anchorMax = {0, 1};
    iconRect.pivot = {0, 1};
    iconRect.SetSize({30, 20});
    iconRect.anchoredPosition = {5, -5};
    // The canvas's top-left corner is (0,100) in the world, and the offset (5,-5) leads to (5,95).
    // With a top-left pivot, the object's position is that same corner.
    EXPECT_EQ(iconRect.GetWorldCorners()[1], (engine::Vector2{5, 95}));
    EXPECT_TRUE(Near(icon.Position(), {5, 95, 0}));
}

}  // namespace
