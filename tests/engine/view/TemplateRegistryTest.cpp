/*
 * Checks how a registry turns a path and a builder function into view objects, below a parent or
 * as a root of a tree. Builders fill in the object they are given, and the creation hooks of its
 * components wait until the builder has returned. Refused requests and failed builds show up as a
 * null result and a logged error, which the tests count through a LogCapture.
 */
#include "engine/core/Log.hpp"
#include "engine/view/TemplateRegistry.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using engine::ViewObject;
using engine::log::Level;

// Records whether Body existed when the creation hook ran. The builder adds this component before
// the child, so a hook run at once would leave it false.
struct Probe : engine::Component {
    bool sawChild = false;
    void OnCreated() override { sawChild = Object().Find("Body") != nullptr; }
};

TEST(TemplateRegistryTest, InstantiatesNamedObjectsUnderTheParentAfterTheWholeBuild) {
    engine::TemplateRegistry registry;
    ASSERT_TRUE(registry.Register("UI/Windows/SettingsWindow", [](ViewObject& root) {
        root.AddComponent<Probe>();
        root.CreateChild("Body");
    }));
    engine::ViewTree tree;
    ViewObject& layer = tree.CreateRoot("Layer");

    // The .prefab ending is ignored in the lookup, and the object is named after the last part of
    // the path.
    ViewObject* window = registry.Instantiate("UI/Windows/SettingsWindow.prefab", layer);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Name(), "SettingsWindow");
    EXPECT_EQ(window->Parent(), &layer);
    EXPECT_TRUE(window->GetComponent<Probe>()->sawChild);

    ViewObject* root = registry.Instantiate("UI/Windows/SettingsWindow", tree);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_NE(root, window);
}

TEST(TemplateRegistryTest, BadRegistrationsAndRequestsAreLoggedAndRefused) {
    engine::TemplateRegistry registry;
    engine::log::LogCapture capture;
    ASSERT_TRUE(registry.Register("A", [](ViewObject&) {}));
    EXPECT_FALSE(registry.Register("A.prefab", [](ViewObject&) {}));  // the same template
    EXPECT_FALSE(registry.Register("", [](ViewObject&) {}));
    EXPECT_FALSE(registry.Register("B", nullptr));
    // One error each for the duplicate, the empty path and the null builder.
    EXPECT_EQ(capture.Count(Level::Error, "TemplateRegistry:"), 3);

    engine::ViewTree tree;
    ViewObject& parent = tree.CreateRoot("parent");
    // Drops those three errors, so the counts below belong to the two requests alone.
    capture.Clear();
    EXPECT_EQ(registry.Instantiate("Missing", parent), nullptr);
    EXPECT_EQ(registry.Instantiate("A", static_cast<ViewObject*>(nullptr)), nullptr);
    EXPECT_EQ(capture.Count(Level::Error, "TemplateRegistry: no template at 'Missing'"), 1);
    EXPECT_EQ(capture.Count(Level::Error, "needs a parent"), 1);
    EXPECT_EQ(parent.ChildCount(), 0u);
}

TEST(TemplateRegistryTest, AFailingBuilderLeavesNothingAndRunsNoHooks) {
    struct Counter : engine::Component {
        int* created;
        explicit Counter(int* c) : created(c) {}
        void OnCreated() override { ++*created; }
    };
    int created = 0;
    engine::TemplateRegistry registry;
    registry.Register("Broken", [&created](ViewObject& root) {
        root.AddComponent<Counter>(&created);
        root.CreateChild("part");
        // Thrown when the object already has a component and a child, so there is a half-built
        // object to remove.
        throw std::runtime_error("missing sprite");
    });
    engine::ViewTree tree;
    ViewObject& parent = tree.CreateRoot("parent");
    engine::log::LogCapture capture;
    // The exception stays inside Instantiate; its text reaches the caller only through the log.
    EXPECT_EQ(registry.Instantiate("Broken", parent), nullptr);
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(capture.Count(Level::Error, "building 'Broken' failed: missing sprite"), 1);
}

}  // namespace
