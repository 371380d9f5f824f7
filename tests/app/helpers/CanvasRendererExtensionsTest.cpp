// A fade of a UI element through the tween manager.

#include "app/helpers/CanvasRendererExtensions.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

namespace {

TEST(CanvasRendererExtensions, DoAlphaFadesFromTheCurrentAlpha) {
    engine::ViewTree tree;
    auto& object = tree.CreateRoot("Hint");
    auto& image = object.AddComponent<engine::ui::Image>();
    image.color.a = 0.2f;
    engine::TweenManager tweens;
    auto handle = Extensions::CanvasRendererExtensions::DoAlpha(tweens, image, 1.0f, 1.0f);
    ASSERT_TRUE(handle.IsValid());
    // Each update moves 0.5 s through a fade of one second, so the first leaves alpha strictly
    // between 0.2 and 1.0 and the second reaches the end. The halfway checks are bounds, not an
    // exact value tied to one easing curve.
    engine::FrameTime frame;
    frame.deltaTime = frame.unscaledDeltaTime = 0.5f;
    tweens.Update(frame);
    EXPECT_GT(image.color.a, 0.2f);
    EXPECT_LT(image.color.a, 1.0f);
    tweens.Update(frame);
    EXPECT_FLOAT_EQ(image.color.a, 1.0f);
}

}  // namespace
