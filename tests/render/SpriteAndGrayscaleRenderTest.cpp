// Sprite assets (texture regions), the grayscale shader, a text's inline icons, upright quads as
// blits and the picture kept while nothing on the screen changes, drawn offscreen by the SDL back
// end and checked pixel by pixel.

#include "engine/sdl/PngImage.hpp"
#include "engine/sdl/SdlBackend.hpp"

#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextSpriteAsset.hpp"
#include "engine/view/Grayscale.hpp"
#include "engine/view/Texture.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using engine::Color32;
using engine::ViewObject;
using engine::sdl::Rgba8;

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

::testing::AssertionResult Near(Rgba8 actual, Rgba8 expected, int tolerance = 3) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
        return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                             << ") expected (" << int(expected.r) << ", " << int(expected.g) << ", "
                                             << int(expected.b) << ")";
    }
    return ::testing::AssertionSuccess();
}

Rgba8 Gray(int value) { return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value), 255}; }

// A 4 x 4 texture in quadrants: red bottom-left, green bottom-right, blue top-left, white top-right.
std::shared_ptr<engine::Texture> Quadrants() {
    auto texture = std::make_shared<engine::Texture>(4, 4, "Quadrants");
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite));
    }
    texture->Apply();
    return texture;
}

std::shared_ptr<engine::Sprite> Region(std::shared_ptr<engine::Texture> texture, engine::Rect rect, std::string name = "Region") {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = std::move(name);
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    return sprite;
}

std::shared_ptr<engine::Material> Grayscale(float power) {
    auto material = std::make_shared<engine::Material>(engine::MakeGrayscaleMaterial());
    material->SetFloat(engine::GrayscaleIds().power, power);
    return material;
}

// 360 x 640 pixels for a 720 x 1280 canvas: local (x, y) lands on screen (180 + x/2, 320 + y/2).
class SpriteRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::BackendOptions options;
        options.width = 360;
        options.height = 640;
        options.clearColor = {0, 0, 0, 1};
        backend = engine::sdl::SdlBackend::Create(engine::BackendKind::Offscreen, options);
        ASSERT_NE(backend, nullptr);
        canvas = &tree.CreateRoot("canvas");
        canvas->AddComponent<engine::ui::Canvas>();
    }

    engine::ui::Image& AddImage(const std::string& name, engine::Vector2 center, engine::Vector2 size) {
        ViewObject& object = canvas->CreateChild(name);
        auto& image = object.AddComponent<engine::ui::Image>();
        object.Rect()->sizeDelta = size;
        object.SetLocalPosition({center.x, center.y, 0});
        return image;
    }

    engine::sdl::PixelImage Draw(const std::string& file) {
        engine::ViewTree* trees[] = {&tree};
        backend->Render(trees);
        const auto path = testsupport::BinaryDir() / "render" / file;
        EXPECT_TRUE(backend->CaptureFrame(path));
        auto image = engine::sdl::LoadPng(path);
        EXPECT_TRUE(image.has_value());
        return image.value_or(engine::sdl::PixelImage{});
    }

    std::unique_ptr<engine::sdl::SdlBackend> backend;
    engine::ViewTree tree{"Sprites"};
    ViewObject* canvas = nullptr;
};

TEST_F(SpriteRenderTest, TextureRegionsDrawUprightAndGrayscalePowerZeroAndOneShowInThePixels) {
    auto texture = Quadrants();
    AddImage("whole", {-200, 300}, {200, 200}).spriteAsset = Region(texture, {0, 0, 4, 4});   // screen (80, 470)
    auto& grayed = AddImage("grayed", {200, 300}, {200, 200});                                // screen (280, 470)
    grayed.spriteAsset = Region(texture, {0, 0, 4, 4});
    grayed.material = Grayscale(1.0f);
    auto& plainGray = AddImage("plainGray", {-200, -100}, {100, 100});                         // screen (80, 270)
    plainGray.color = {1, 0, 0, 1};
    plainGray.material = Grayscale(1.0f);
    auto& plainColour = AddImage("plainColour", {0, -100}, {100, 100});                        // screen (180, 270)
    plainColour.color = {1, 0, 0, 1};
    plainColour.material = Grayscale(0.0f);
    AddImage("green", {200, -100}, {100, 100}).spriteAsset = Region(texture, {2, 0, 2, 2});   // screen (280, 270)

    const auto image = Draw("sprite_regions.png");
    EXPECT_TRUE(Near(image.AtScreen(55, 445), {255, 0, 0, 255}));     // bottom-left of the texture
    EXPECT_TRUE(Near(image.AtScreen(105, 445), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(image.AtScreen(55, 495), {0, 0, 255, 255}));     // its top rows on top
    EXPECT_TRUE(Near(image.AtScreen(105, 495), {255, 255, 255, 255}));
    // Power 1, saturation 0: each colour becomes its luminance.
    EXPECT_TRUE(Near(image.AtScreen(255, 445), Gray(76)));
    EXPECT_TRUE(Near(image.AtScreen(305, 445), Gray(150)));
    EXPECT_TRUE(Near(image.AtScreen(255, 495), Gray(29)));
    EXPECT_TRUE(Near(image.AtScreen(305, 495), Gray(255)));
    EXPECT_TRUE(Near(image.AtScreen(80, 270), Gray(76)));             // a plain rectangle grays too
    EXPECT_TRUE(Near(image.AtScreen(180, 270), {255, 0, 0, 255}));    // power 0 leaves the colour
    EXPECT_TRUE(Near(image.AtScreen(280, 270), {0, 255, 0, 255}));    // one region of the texture
}

TEST_F(SpriteRenderTest, PixelsChangedAndAppliedAreDrawnAgainAndPowerStepsShareCopies) {
    auto texture = Quadrants();
    AddImage("a", {-200, 300}, {200, 200}).spriteAsset = Region(texture, {0, 0, 2, 2});
    auto& b = AddImage("b", {200, 300}, {200, 200});
    b.spriteAsset = Region(texture, {0, 0, 2, 2});
    b.material = Grayscale(0.5f);
    auto& c = AddImage("c", {200, -300}, {200, 200});
    c.spriteAsset = Region(texture, {2, 0, 2, 2});
    c.material = Grayscale(0.51f);  // the same 1/20 step as 0.5: one grayed copy serves both
    Draw("sprite_before.png");
    EXPECT_EQ(backend->CachedTextureCount(), 2u);

    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) texture->SetPixel(x, y, kBlue);
    }
    texture->Apply();
    const auto image = Draw("sprite_after.png");
    EXPECT_TRUE(Near(image.AtScreen(80, 470), {0, 0, 255, 255}));
    EXPECT_EQ(backend->CachedTextureCount(), 2u);
}

TEST_F(SpriteRenderTest, ASpriteWithoutPixelsShowsAPlaceholderAndInlineIconsComeFromTheTextsAsset) {
    auto missing = std::make_shared<engine::Sprite>();
    missing->name = "Icon_404";  // no texture: the placeholder of its name
    AddImage("missing", {0, 300}, {200, 200}).spriteAsset = missing;

    auto sheet = std::make_shared<engine::Texture>(8, 8, "Sheet");
    for (auto& pixel : sheet->MutablePixels()) pixel = kGreen;
    auto asset = std::make_shared<engine::ui::TextSpriteAsset>();
    asset->spriteSheet = sheet;
    engine::ui::TextSpriteInfo info;
    info.name = "Leaf";
    info.sprite = Region(sheet, {0, 0, 8, 8}, "Leaf");
    asset->spriteInfoList.push_back(info);
    asset->UpdateLookupTables();
    ViewObject& label = canvas->CreateChild("label");
    auto& text = label.AddComponent<engine::ui::Text>();
    label.Rect()->sizeDelta = {600, 200};
    label.SetLocalPosition({0, -400, 0});  // screen (180, 120)
    text.SetFontSize(120);
    text.spriteAsset = asset;
    text.SetText("<sprite name=\"Leaf\">");

    const auto image = Draw("sprite_placeholder_and_icon.png");
    const Rgba8 placeholder = image.AtScreen(180, 470);
    EXPECT_GT(int(placeholder.r) + placeholder.g + placeholder.b, 100);  // something shows where the picture is missing
    int green = 0;
    for (int y = 70; y < 170; ++y) {
        for (int x = 30; x < 330; ++x) {
            const Rgba8 p = image.AtScreen(x, y);
            if (p.g > 240 && p.r < 15 && p.b < 15) ++green;
        }
    }
    EXPECT_GT(green, 2000);  // a 60-pixel icon in the sheet's colour
}

// An interface image whose picture is missing shows a plain shape: stretched over a button, the
// initials a placeholder carries became white blocks behind the button's own label.
TEST_F(SpriteRenderTest, AnInterfaceImageWithoutItsPictureShowsNoLetters) {
    auto& button = AddImage("button", {0, 0}, {500, 120});  // screen 125..235 x 290..350
    button.sprite = "Sprites/UI/Button";
    button.color = {1, 1, 1, 1};  // the placeholder's own colour (not near white) and white letters
    const auto image = Draw("ui_placeholder.png");
    int coloured = 0, white = 0;
    for (int y = 300; y < 340; ++y) {
        for (int x = 140; x < 220; ++x) {
            const Rgba8 p = image.AtScreen(x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
            if (int(p.r) + p.g + p.b > 100) ++coloured;
        }
    }
    EXPECT_GT(coloured, 2000);  // the shape shows
    EXPECT_EQ(white, 0);        // and carries no letters
}


// Upright quads are blits: a scaled picture comes from one kept copy per size, tints modulate,
// mirrored quads flip and turned ones stay turned; and a picture is kept while nothing that
// changed is on the screen.

std::uint64_t Counter(const engine::IBackend& backend, const std::string& name) {
    for (const auto& [key, value] : backend.DrawCounters()) {
        if (key == name) return value;
    }
    ADD_FAILURE() << "no counter " << name;
    return 0;
}

TEST_F(SpriteRenderTest, AScaledPictureIsBlitFromOneKeptCopyPerSizeWithSharpEdges) {
    const auto quadrants = Region(Quadrants(), {0, 0, 4, 4});
    auto& big = AddImage("big", {0, 0}, {200, 200});  // screen 130..230 x 270..370: 25 pixels a texel
    big.spriteAsset = quadrants;
    const auto image = Draw("blit_scaled.png");
    EXPECT_TRUE(Near(image.AtScreen(131, 271), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(image.AtScreen(229, 369), {255, 255, 255, 255}));
    // Nearest pixels: the texel edge is one pixel wide, nothing blurred across it, nothing shifted.
    EXPECT_TRUE(Near(image.AtScreen(179, 300), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(image.AtScreen(180, 300), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(image.AtScreen(150, 319), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(image.AtScreen(150, 320), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(image.AtScreen(129, 300), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(image.AtScreen(230, 300), {0, 0, 0, 255}));
    EXPECT_EQ(backend->CachedScaledCount(), 1u);

    // Moved, the same size: the same copy. Another size: a copy of its own.
    canvas->GetChild(0).SetLocalPosition({-100, 0, 0});
    Draw("blit_scaled_moved.png");
    EXPECT_EQ(backend->CachedScaledCount(), 1u);
    AddImage("small", {200, 300}, {100, 100}).spriteAsset = quadrants;
    const auto both = Draw("blit_scaled_two.png");
    EXPECT_EQ(backend->CachedScaledCount(), 2u);
    EXPECT_TRUE(Near(both.AtScreen(256, 446), {255, 0, 0, 255}));  // the small one's bottom-left
}

TEST_F(SpriteRenderTest, TintsModulateMirroredQuadsFlipAndTurnedQuadsStayTurned) {
    const auto quadrants = Region(Quadrants(), {0, 0, 4, 4});
    auto& tinted = AddImage("tinted", {-200, 300}, {200, 200});  // screen 30..130 x 420..520
    tinted.spriteAsset = quadrants;
    tinted.color = {1, 0, 0, 0.5f};
    auto& plain = AddImage("plain", {200, 300}, {200, 200});  // screen 230..330 x 420..520
    plain.color = {0, 0, 1, 0.5f};
    auto& mirrored = AddImage("mirrored", {-200, -200}, {200, 200});  // screen 30..130 x 170..270
    mirrored.spriteAsset = quadrants;
    canvas->GetChild(2).SetLocalScale({-1, 1, 1});
    auto& turned = AddImage("turned", {200, -200}, {200, 200});  // centre (280, 220)
    turned.spriteAsset = quadrants;
    canvas->GetChild(3).SetLocalRotation(45.0f);

    const auto image = Draw("blit_tints_and_turns.png");
    EXPECT_TRUE(Near(image.AtScreen(40, 430), {128, 0, 0, 255}));     // red at half alpha over black
    EXPECT_TRUE(Near(image.AtScreen(120, 510), {128, 0, 0, 255}));    // white tinted red, half alpha
    EXPECT_TRUE(Near(image.AtScreen(100, 430), {0, 0, 0, 255}));      // green tinted red: nothing
    EXPECT_TRUE(Near(image.AtScreen(280, 470), {0, 0, 128, 255}));    // a plain rectangle blends
    EXPECT_TRUE(Near(image.AtScreen(40, 180), {0, 255, 0, 255}));     // mirrored: green bottom-left
    EXPECT_TRUE(Near(image.AtScreen(120, 180), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(image.AtScreen(40, 260), {255, 255, 255, 255}));
    // A quarter turn's half: the corners of the upright square are empty, its middle is drawn.
    EXPECT_TRUE(Near(image.AtScreen(233, 173), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(image.AtScreen(327, 267), {0, 0, 0, 255}));
    const Rgba8 middle = image.AtScreen(280, 200);
    EXPECT_GT(int(middle.r) + middle.g + middle.b, 200);
}

// A zoom asks for new sizes every frame: the copies kept stay within their budget.
TEST_F(SpriteRenderTest, ScaledCopiesStayWithinTheirBudgetWhileTheSizeChangesEveryFrame) {
    auto& image = AddImage("zooming", {0, 0}, {1000, 1000});
    image.spriteAsset = Region(Quadrants(), {0, 0, 4, 4});
    engine::ViewTree* trees[] = {&tree};
    for (int i = 0; i < 120; ++i) {
        canvas->GetChild(0).Rect()->sizeDelta = {1000.0f + 6.0f * static_cast<float>(i), 1000.0f};
        backend->Render(trees);
    }
    EXPECT_GT(backend->CachedScaledCount(), 0u);
    EXPECT_LT(backend->CachedScaledCount(), 120u);
    EXPECT_LE(backend->CachedScaledBytes(), engine::sdl::SdlBackend::ScaledCopyBudget());
}

// A quad that moves draws again where it was and where it is; once it has left the screen, its
// moves draw nothing, and nor does a frame like the one kept. Offscreen and in a window alike.
TEST(SdlBackendKeepTest, MovesOffTheScreenDrawNothingAndTheKeptPictureIsRight) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const engine::BackendKind kind : {engine::BackendKind::Offscreen, engine::BackendKind::Window}) {
        SCOPED_TRACE(kind == engine::BackendKind::Window ? "window" : "offscreen");
        engine::BackendOptions options;
        options.width = 360;
        options.height = 640;
        options.clearColor = {0, 0, 0, 1};
        auto backend = engine::sdl::SdlBackend::Create(kind, options);
        if (backend == nullptr) {
            ASSERT_EQ(kind, engine::BackendKind::Window) << "the offscreen renderer is always there";
            continue;  // no video driver at all
        }
        engine::ViewTree tree;
        ViewObject& root = tree.CreateRoot("canvas");
        root.AddComponent<engine::ui::Canvas>();
        ViewObject& still = root.CreateChild("still");
        still.AddComponent<engine::ui::Image>().color = {0, 1, 0, 1};
        still.Rect()->sizeDelta = {100, 100};
        still.SetLocalPosition({-200, 0, 0});  // screen (80, 320)
        ViewObject& moving = root.CreateChild("moving");
        moving.AddComponent<engine::ui::Image>().color = {1, 0, 0, 1};
        moving.Rect()->sizeDelta = {100, 100};
        engine::ViewTree* trees[] = {&tree};
        engine::InputFrame input;
        const auto frame = [&](float x) {
            moving.SetLocalPosition({x, 0, 0});
            backend->PollInput(input);
            backend->Render(trees);
        };

        frame(0);
        EXPECT_EQ(Counter(*backend, "framesDrawn"), 1u);
        frame(0);  // nothing changed
        EXPECT_EQ(Counter(*backend, "framesDrawn"), 1u);
        frame(100);  // moved on the screen: the part it covered and covers
        frame(1000);  // left the screen: drawn again without it
        EXPECT_EQ(Counter(*backend, "framesDrawn"), 3u);
        EXPECT_EQ(Counter(*backend, "framesInPart"), 1u);  // leaving, it made the list shorter: all of it
        const auto keptBefore = Counter(*backend, "framesKept");
        for (float x = 1100; x < 2000; x += 100) frame(x);  // moves off the screen
        EXPECT_EQ(Counter(*backend, "framesDrawn"), 3u);
        EXPECT_EQ(Counter(*backend, "framesKept"), keptBefore + 9);

        const auto path = testsupport::BinaryDir() / "render" / (kind == engine::BackendKind::Window ? "kept_window.png" : "kept_offscreen.png");
        ASSERT_TRUE(backend->CaptureFrame(path));
        const auto image = engine::sdl::LoadPng(path);
        ASSERT_TRUE(image.has_value());
        EXPECT_TRUE(Near(image->AtScreen(80, 320), {0, 255, 0, 255}));
        EXPECT_TRUE(Near(image->AtScreen(180, 320), {0, 0, 0, 255}));  // where it stood first
        EXPECT_TRUE(Near(image->AtScreen(230, 320), {0, 0, 0, 255}));  // and next
        backend->Shutdown();
    }
}

}  // namespace

