/*
 * Exercises three adapters that put a grayscale effect on UI graphics and sprite renderers, and
 * the engine functions that resolve and apply that effect. A fixture builds one tree with a canvas
 * button and a sprite item; the adapter tests attach adapters to these objects, write values
 * through them and then look at the material, the renderer's property block or the draw list. A
 * graphic is grayed through a material of its own, a sprite through overrides on its renderer,
 * which leave the shared material at its defaults. The last test needs no tree and checks the
 * colour arithmetic directly.
 */
#include "app/graphics/GrayscaleShaderAdapters.hpp"

#include "engine/ui/Canvas.hpp"
#include "engine/view/DrawList.hpp"
#include "engine/view/Grayscale.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Torvane::SpriteShaders::Adapters;

// The renderer sits on the child "body" and not on "item" itself, so an adapter added to "item"
// finds no renderer beside it and has to look among the children. Keep this layout: one of the
// tests depends on it.
class GrayscaleAdaptersTest : public ::testing::Test {
protected:
    GrayscaleAdaptersTest() {
        engine::ViewObject& canvas = tree.CreateRoot("canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        button = &canvas.CreateChild("button");
        image = &button->AddComponent<engine::ui::Image>();
        item = &tree.CreateRoot("item");
        body = &item->CreateChild("body").AddComponent<engine::SpriteRenderer>();
        body->sprite = "Icon_60001";
    }

    // The pointers below don't own anything; they refer to objects that were created through this
    // tree and are used only while it lives.
    engine::ViewTree tree{"Graphics"};
    engine::ViewObject* button = nullptr;
    engine::ui::Image* image = nullptr;
    engine::ViewObject* item = nullptr;
    engine::SpriteRenderer* body = nullptr;
};

TEST_F(GrayscaleAdaptersTest, FloatsAreClampedAndColoursStoredAsGivenByEveryAdapter) {
    auto& graphic = button->AddComponent<GraphicGrayscaleShaderAdapter>();
    auto& renderer = item->Find("body")->AddComponent<RendererGrayscaleShaderAdapter>();
    auto& sprite = item->AddComponent<SpriteGrayscaleShaderAdapter>();
    // The checks go through the base class, so the three adapters must agree on one contract for
    // clamping and for reading back.
    GrayscaleShaderAdapter* adapters[] = {&graphic, &renderer, &sprite};
    for (GrayscaleShaderAdapter* adapter : adapters) {
        SCOPED_TRACE(typeid(*adapter).name());
        adapter->Power(1.5f);
        adapter->Saturation(-0.2f);
        adapter->Alpha(0.4f);
        // Clamping gives the bound itself, so exact equality is enough: 1.5 reads back as 1 and
        // -0.2 as 0. The 0.4 is in range and comes back unchanged.
        EXPECT_EQ(adapter->Power(), 1.0f);
        EXPECT_EQ(adapter->Saturation(), 0.0f);
        EXPECT_FLOAT_EQ(adapter->Alpha(), 0.4f);
        // Colour components get no clamping: 2 and -1 lie outside 0 to 1 and still have to survive
        // the round trip.
        adapter->Color({2.0f, -1.0f, 0.5f, 1.0f});
        EXPECT_EQ(adapter->Color(), (engine::Color{2.0f, -1.0f, 0.5f, 1.0f}));
    }
}

TEST_F(GrayscaleAdaptersTest, AGraphicGetsAGrayscaleMaterialOfItsOwnAndTheDrawListCarriesIt) {
    // Both images start with the same material pointer. That lets the test tell a private material
    // from a change made in place, which would gray the other image too.
    auto shared = std::make_shared<engine::Material>("UI/Default");
    image->material = shared;
    engine::ViewObject& other = tree.Find("canvas")->CreateChild("other");
    other.AddComponent<engine::ui::Image>().material = shared;

    auto& adapter = button->AddComponent<GraphicGrayscaleShaderAdapter>();
    EXPECT_EQ(adapter.Power(), 0.0f);  // nothing written yet: the shader's defaults
    EXPECT_EQ(adapter.Alpha(), 1.0f);
    adapter.Power(0.7f);
    ASSERT_NE(image->material, shared);
    EXPECT_EQ(image->material->shader, engine::kGrayscaleShaderName);
    EXPECT_EQ(other.GetComponent<engine::ui::Image>()->material, shared);  // the other graphic is untouched

    const auto commands = engine::BuildDrawList(tree);
    int grayed = 0;
    // The other graphic's commands must carry no effect at all, and the counter proves that the
    // button was really drawn; without it, an empty list would pass.
    for (const auto& command : commands) {
        if (command.source == button->Handle()) {
            ASSERT_TRUE(command.grayscale.has_value());
            EXPECT_FLOAT_EQ(command.grayscale->power, 0.7f);
            ++grayed;
        } else {
            EXPECT_FALSE(command.grayscale.has_value());
        }
    }
    EXPECT_EQ(grayed, 1);
}

TEST_F(GrayscaleAdaptersTest, ASpriteAdapterWithoutARendererDrivesTheFirstAmongItsChildren) {
    auto& adapter = item->AddComponent<SpriteGrayscaleShaderAdapter>();
    adapter.Power(0.7f);
    adapter.Saturation(0.2f);
    adapter.Alpha(0.8f);
    EXPECT_EQ(adapter.Target(), body);
    ASSERT_NE(body->sharedMaterial, nullptr);
    // The effect is resolved from both sources: the material supplies the shader and its defaults,
    // and the renderer's block overrides them. The later call without the block shows the defaults
    // alone.
    const auto effect = engine::ResolveGrayscale(body->sharedMaterial.get(), &body->PropertyBlock());
    ASSERT_TRUE(effect.has_value());
    EXPECT_FLOAT_EQ(effect->power, 0.7f);
    EXPECT_FLOAT_EQ(effect->saturation, 0.2f);
    EXPECT_FLOAT_EQ(effect->alpha, 0.8f);
    // The shared material keeps its defaults: another item drawn with it stays in colour.
    EXPECT_EQ(engine::ResolveGrayscale(body->sharedMaterial.get())->power, 0.0f);
}

TEST_F(GrayscaleAdaptersTest, ReadsAfterAWriteFetchTheRenderersOverridesAgain) {
    const int power = engine::GrayscaleIds().power, alpha = engine::GrayscaleIds().alpha;
    auto& rendererAdapter = item->Find("body")->AddComponent<RendererGrayscaleShaderAdapter>();
    // The renderer is passed in explicitly, so both adapters drive the same one and the test can
    // watch each of them react to the other's writes.
    auto& spriteAdapter = item->AddComponent<SpriteGrayscaleShaderAdapter>(body);

    // Someone else overrides the alpha; the sprite adapter writes on top of it and keeps it.
    engine::MaterialPropertyBlock external;
    external.SetFloat(alpha, 0.3f);
    body->SetPropertyBlock(external);
    spriteAdapter.Power(0.5f);
    EXPECT_FLOAT_EQ(body->PropertyBlock().FindFloat(alpha).value_or(-1), 0.3f);

    // The renderer adapter's write replaces every override with its own.
    rendererAdapter.Power(0.9f);
    EXPECT_FALSE(body->PropertyBlock().FindFloat(alpha).has_value());
    EXPECT_FLOAT_EQ(spriteAdapter.Power(), 0.9f);  // its first read after its write fetches them again
    EXPECT_FLOAT_EQ(spriteAdapter.Alpha(), 1.0f);

    // A change made elsewhere after a read shows at the next read only after a write.
    EXPECT_FLOAT_EQ(rendererAdapter.Power(), 0.9f);
    external.Clear();
    external.SetFloat(power, 0.1f);
    // The block now says 0.1, but the adapter has read since its last write and so answers from
    // its cache.
    body->SetPropertyBlock(external);
    EXPECT_FLOAT_EQ(rendererAdapter.Power(), 0.9f);  // cached since the last read
    // The adapter's own block still holds power 0.9 from its earlier write. Writing alpha sends
    // both values, so the external 0.1 is lost and 0.9 is read again.
    rendererAdapter.Alpha(0.6f);
    EXPECT_FLOAT_EQ(rendererAdapter.Power(), 0.9f);  // its own block went over the renderer again
    EXPECT_FLOAT_EQ(rendererAdapter.Alpha(), 0.6f);
}

TEST(GrayscaleEffectTest, PowerZeroKeepsTheColourAndPowerOneGraysIt) {
    const engine::Color red{1, 0, 0, 1};
    EXPECT_EQ(engine::ApplyGrayscale(red, {}), red);
    // With full power and no saturation, pure red turns into its luma weight, 0.299, in all three
    // channels. The effect's alpha of 0.5 shows up in the result's alpha.
    const engine::Color gray = engine::ApplyGrayscale(red, {engine::Color::White(), 1.0f, 0.0f, 0.5f});
    EXPECT_FLOAT_EQ(gray.r, 0.299f);
    EXPECT_FLOAT_EQ(gray.g, 0.299f);
    EXPECT_FLOAT_EQ(gray.b, 0.299f);
    EXPECT_FLOAT_EQ(gray.a, 0.5f);
    // Saturation 0.5 stops halfway between the gray and the original channel: 0.299 + 0.701 * 0.5
    // = 0.6495 for red.
    const engine::Color half = engine::ApplyGrayscale(red, {engine::Color::White(), 1.0f, 0.5f, 1.0f});
    EXPECT_FLOAT_EQ(half.r, 0.299f + 0.701f * 0.5f);
    // Out-of-range values in a material are clamped when the effect is read.
    engine::Material material = engine::MakeGrayscaleMaterial();
    material.SetFloat(engine::GrayscaleIds().power, 7.0f);
    EXPECT_EQ(engine::ResolveGrayscale(&material)->power, 1.0f);
    // No material and a material with another shader both mean "no effect", which is an empty
    // result and not an effect with power 0.
    EXPECT_FALSE(engine::ResolveGrayscale(nullptr).has_value());
    engine::Material other("UI/Default");
    EXPECT_FALSE(engine::ResolveGrayscale(&other).has_value());
}

}  // namespace
