/*
 * Checks how canvases are fitted to a screen and how a camera converts between world units and
 * pixels. The layout tests build small view trees, run LayoutCanvases over them and read the
 * result back as world corners, which are screen pixels here. The camera test does its sums
 * against a fixed screen first, then against a HeadlessBackend whose size changes.
 */
#include "engine/backend/Camera2D.hpp"
#include "engine/backend/HeadlessBackend.hpp"
#include "engine/backend/ScreenLayout.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::ScreenLayout;
using engine::Vector2;
using engine::ViewObject;

constexpr Vector2 kReference{720, 1280};

TEST(ScreenLayoutTest, RootCanvasesCoverTheScreenAtTheFittingScale) {
    struct Case {
        Vector2 screen;
        float scale;
    };
    // The scale is the smaller of the two ratios to the reference, so the whole reference area
    // fits. For 1280 x 720 these are 1280/720 = 1.78 and 720/1280 = 0.5625, and the height
    // decides; for 1080 x 1280 it decides again, with 1.
    const Case cases[] = {{{720, 1280}, 1.0f}, {{360, 640}, 0.5f}, {{450, 800}, 0.625f},
                          {{1280, 720}, 720.0f / 1280.0f}, {{1080, 1280}, 1.0f}, {{1, 1}, 1.0f / 1280.0f}};
    for (const Case& c : cases) {
        engine::ViewTree tree;
        ViewObject& canvas = tree.CreateRoot("canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        canvas.Rect()->pivot = {0, 0};  // whatever the builder set is replaced
        canvas.SetLocalPosition({-50, 70, 0});
        ViewObject& centre = canvas.CreateChild("centre");
        centre.AddComponent<engine::ui::Image>().Object().Rect()->sizeDelta = {100, 100};
        centre.Rect()->anchoredPosition = {0, 0};
        engine::ViewTree* trees[] = {&tree};
        EXPECT_EQ(ScreenLayout::LayoutCanvases(trees, c.screen, kReference), 1);

        EXPECT_FLOAT_EQ(ScreenLayout::ScaleToFit(c.screen, kReference), c.scale);
        const auto corners = canvas.Rect()->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, 0.0f, 1e-3f);
        EXPECT_NEAR(corners[0].y, 0.0f, 1e-3f);
        // The canvas fills the screen even when the shapes differ: at 1280 x 720 it must be about
        // 2276 units wide, because 2276 * 0.5625 is 1280.
        EXPECT_NEAR(corners[2].x, c.screen.x, 1e-3f);
        EXPECT_NEAR(corners[2].y, c.screen.y, 1e-3f);
        // A 100-unit child in the middle spans 100 * scale pixels around the screen's centre.
        const auto inner = centre.Rect()->GetWorldCorners();
        EXPECT_NEAR(inner[2].x - inner[0].x, 100.0f * c.scale, 1e-3f);
        EXPECT_NEAR((inner[0].x + inner[2].x) * 0.5f, c.screen.x * 0.5f, 1e-3f);
    }
}

TEST(ScreenLayoutTest, OnlyActiveRootCanvasesAreLaidOutAndNestedOnesKeepTheirPlace) {
    engine::ViewTree tree;
    ViewObject& root = tree.CreateRoot("ui");
    ViewObject& canvas = root.CreateChild("canvas");  // under a plain object: still a root canvas
    canvas.AddComponent<engine::ui::Canvas>();
    ViewObject& nested = canvas.CreateChild("nested");
    // A canvas below another canvas is not a root, and overriding the sorting does not make it
    // one.
    auto& nestedCanvas = nested.AddComponent<engine::ui::Canvas>();
    nestedCanvas.overrideSorting = true;
    nested.Rect()->sizeDelta = {10, 10};
    ViewObject& hidden = tree.CreateRoot("hidden");
    hidden.AddComponent<engine::ui::Canvas>();
    hidden.SetActive(false);
    // The null entry has to be skipped, not followed.
    engine::ViewTree* trees[] = {&tree, nullptr};
    // One is the count of canvases laid out: neither the nested nor the inactive one adds to it.
    EXPECT_EQ(ScreenLayout::LayoutCanvases(trees, {360, 640}, kReference), 1);
    EXPECT_EQ(nested.Rect()->sizeDelta, (Vector2{10, 10}));
    EXPECT_NEAR(canvas.Rect()->GetWorldCorners()[2].x, 360.0f, 1e-3f);
}

TEST(ScreenLayoutTest, DegenerateSizesScaleByOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN fails every ordered comparison, so a plain "<= 0" test would let it through; it has its
    // own case for that reason.
    for (Vector2 screen : {Vector2{0, 640}, Vector2{360, -1}, Vector2{nan, 640}}) {
        EXPECT_FLOAT_EQ(ScreenLayout::ScaleToFit(screen, kReference), 1.0f);
    }
    EXPECT_FLOAT_EQ(ScreenLayout::ScaleToFit({360, 640}, {0, 0}), 1.0f);
}

TEST(Camera2DTest, WorldAndScreenRoundTripAndBadSizesAreRefused) {
    engine::Camera2D camera;
    camera.SetPosition({10, -4});
    ASSERT_TRUE(camera.SetOrthographicSize(8));
    const Vector2 screen{360, 640};
    // The view is 2 * 8 = 16 units high, and 640 / 16 gives 40 pixels per unit.
    EXPECT_FLOAT_EQ(camera.PixelsPerUnit(screen), 40.0f);
    const Vector2 centre = camera.WorldToScreen({10, -4}, screen);
    EXPECT_FLOAT_EQ(centre.x, 180.0f);
    EXPECT_FLOAT_EQ(centre.y, 320.0f);
    const Vector2 top = camera.WorldToScreen({10, 4}, screen);
    EXPECT_FLOAT_EQ(top.y, 640.0f);  // the orthographic size is half the view's height
    // This point lies off the screen, at x = (3.5 - 10) * 40 + 180 = -80 and y = 770, so the round
    // trip also shows that neither conversion clamps.
    const Vector2 back = camera.ScreenToWorld(camera.WorldToScreen({3.5f, 7.25f}, screen), screen);
    EXPECT_NEAR(back.x, 3.5f, 1e-4f);
    EXPECT_NEAR(back.y, 7.25f, 1e-4f);

    engine::log::LogCapture capture;
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(camera.SetOrthographicSize(bad));
    }
    camera.SetPosition({std::numeric_limits<float>::infinity(), 0});
    // Four refused sizes and one refused position; the values set before them stay.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Camera2D: refused"), 5);
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 8.0f);
    EXPECT_EQ(camera.Position(), (Vector2{10, -4}));

    // The router's conversion follows the back end's screen as it is resized.
    engine::HeadlessBackend backend;
    // The function reads the screen size at each call, so the back end must outlive it.
    auto convert = camera.ScreenToWorldFunction(backend);
    EXPECT_NEAR(convert({225, 400}).x, 10.0f, 1e-4f);  // 450 x 800: the centre
    backend.InjectEvent(engine::RawEvent::Resize(900, 1600));
    engine::InputFrame input;
    // The poll comes before the next conversion so that the injected resize has been taken in.
    backend.PollInput(input);
    // 800 is the middle of the new height. Against the old 800-pixel height it would be the top
    // edge, at y = 4.
    EXPECT_NEAR(convert({450, 800}).y, -4.0f, 1e-4f);
}

}  // namespace
