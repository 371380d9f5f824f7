// Frames drawn offscreen by the SDL back end, written as PNG files into the build folder (kept
// for a look) and read back to check pixels.

#include "engine/sdl/BackendFactory.hpp"
#include "engine/sdl/PngImage.hpp"
#include "engine/sdl/SdlBackend.hpp"

#include "engine/backend/Camera2D.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Vector2;
using engine::ViewObject;
using engine::sdl::PixelImage;
using engine::sdl::Rgba8;

// Names the place only; nothing is created here.
std::filesystem::path Artifact(const std::string& name) { return testsupport::BinaryDir() / "render" / name; }

// Centre and size are in the canvas's reference units, measured from the parent's middle with y
// up. Children are drawn in the order they are added, so later calls paint over earlier ones.
engine::ui::Image& AddImage(ViewObject& parent, const std::string& name, Vector2 center, Vector2 size, Color color) {
    ViewObject& object = parent.CreateChild(name);
    auto& image = object.AddComponent<engine::ui::Image>();
    image.color = color;
    object.Rect()->sizeDelta = size;
    object.SetLocalPosition({center.x, center.y, 0});
    return image;
}

::testing::AssertionResult Near(Rgba8 actual, Rgba8 expected, int tolerance = 2) {
    // Each channel, alpha included, may differ by the tolerance. A half blend of 255 is 127.5,
    // which may end as 127 or 128.
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) || off(actual.a, expected.a)) {
        // The casts print numbers; an 8-bit channel would otherwise be streamed as a character.
        return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", "
                                             << int(actual.b) << ", " << int(actual.a) << ") expected ("
                                             << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b)
                                             << ", " << int(expected.a) << ")";
    }
    return ::testing::AssertionSuccess();
}

// A canvas with three coloured images (the green one half see-through over the red one) and a
// text, drawn at 360 x 640: reference units are halved.
class SmallSceneTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests may use the back end
    // without checking it again.
    void SetUp() override {
        engine::BackendOptions options;
        options.width = 360;
        options.height = 640;
        options.clearColor = {0, 0, 0, 1};
        backend = engine::MakeBackend(engine::BackendKind::Offscreen, options);
        ASSERT_NE(backend, nullptr);
        ViewObject& canvas = tree.CreateRoot("canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        // A reference point (x, y) lands at screen (180 + x / 2, 320 + y / 2), so (-200, 400)
        // gives (80, 520). Red covers x 30 to 130 and green 80 to 180, which leaves a shared strip
        // from 80 to 130.
        AddImage(canvas, "red", {-200, 400}, {200, 200}, {1, 0, 0, 1});        // screen (80, 520) ±50
        AddImage(canvas, "blue", {200, 400}, {200, 200}, {0, 0, 1, 1});        // screen (280, 520) ±50
        AddImage(canvas, "green", {-100, 400}, {200, 200}, {0, 1, 0, 0.5f});   // screen (130, 520) ±50
        ViewObject& label = canvas.CreateChild("label");
        auto& text = label.AddComponent<engine::ui::Text>();
        label.Rect()->sizeDelta = {600, 200};
        label.SetLocalPosition({0, -200, 0});  // screen (180, 220)
        text.color = {1, 1, 0, 1};
        // 120 reference units are 60 pixels at this scale, which fits the label's 100 pixels of
        // height.
        text.SetFontSize(120);
        text.SetText("<b>MERGE</b>");
    }

    // The tree is declared before the back end and so outlives it when the fixture is destroyed.
    engine::ViewTree tree{"Small"};
    std::unique_ptr<engine::IBackend> backend;
};

TEST_F(SmallSceneTest, OffscreenFrameHasTheExpectedPixelsInThePng) {
    engine::ViewTree* trees[] = {&tree};
    backend->Render(trees);
    const auto path = Artifact("small_scene.png");
    ASSERT_TRUE(backend->CaptureFrame(path));
    // The checks read the written file, not the back end's memory, so drawing, capture and PNG
    // encoding are tested together.
    const std::optional<PixelImage> image = engine::sdl::LoadPng(path);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 360);
    ASSERT_EQ(image->height, 640);

    EXPECT_TRUE(Near(image->AtScreen(50, 520), {255, 0, 0, 255}));     // red alone
    EXPECT_TRUE(Near(image->AtScreen(280, 520), {0, 0, 255, 255}));    // blue
    // Half of green over full red leaves about 128 of each, and the frame itself stays opaque.
    EXPECT_TRUE(Near(image->AtScreen(110, 520), {128, 128, 0, 255}));  // green at half over red
    EXPECT_TRUE(Near(image->AtScreen(170, 520), {0, 128, 0, 255}));    // green at half over black
    EXPECT_TRUE(Near(image->AtScreen(10, 10), {0, 0, 0, 255}));        // the clear colour
    // Blue covers y 470 to 570. In a frame turned upside down it would lie near the bottom, and
    // the samples at 560 and 480 would be black.
    EXPECT_TRUE(Near(image->AtScreen(280, 560), {0, 0, 255, 255}));    // y up: the top half of blue
    EXPECT_TRUE(Near(image->AtScreen(280, 480), {0, 0, 255, 255}));
    // At y 430 the sample is 40 pixels below blue's lower edge.
    EXPECT_TRUE(Near(image->AtScreen(280, 450 - 20), {0, 0, 0, 255}));

    // The text is yellow and lies in its rectangle: some pixels there are, none far below.
    int yellow = 0, strayBelow = 0;
    // These bounds are the label's rectangle on screen: 300 by 100 pixels around (180, 220).
    for (int y = 170; y < 270; ++y) {
        for (int x = 30; x < 330; ++x) {
            const Rgba8 p = image->AtScreen(x, y);
            // Edge pixels are blended with the black behind them, so only nearly full yellow is
            // counted.
            if (p.r > 200 && p.g > 200 && p.b < 60) ++yellow;
        }
    }
    for (int y = 20; y < 120; ++y) {
        // Yellow ink has a red part, so the red channel alone is enough to find strays. The band
        // ends 50 pixels below the label's rectangle.
        for (int x = 0; x < 360; ++x) strayBelow += image->AtScreen(x, y).r > 0 ? 1 : 0;
    }
    EXPECT_GT(yellow, 200);
    EXPECT_EQ(strayBelow, 0);
}

TEST_F(SmallSceneTest, CanvasGroupAlphaAndDrawOrderShowInThePixels) {
    ViewObject* canvas = tree.Find("canvas");
    ViewObject* blue = canvas->Find("blue");
    blue->AddComponent<engine::ui::CanvasGroup>().alpha = 0.0f;  // hidden blue
    // Sibling order is draw order, so red is now painted after green and, being opaque, hides it
    // where they overlap.
    canvas->Find("red")->SetAsLastSibling();                       // red now over green
    engine::ViewTree* trees[] = {&tree};
    backend->Render(trees);
    ASSERT_TRUE(backend->CaptureFrame(Artifact("small_scene_reordered.png")));
    const auto image = engine::sdl::LoadPng(Artifact("small_scene_reordered.png"));
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(Near(image->AtScreen(280, 520), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(image->AtScreen(110, 520), {255, 0, 0, 255}));
    // Green beyond red's right edge at x 130 is untouched by the new order and still blends with
    // black.
    EXPECT_TRUE(Near(image->AtScreen(170, 520), {0, 128, 0, 255}));
}

// A window's dim is a translucent image on the object that also takes the taps beside the
// window (a button): it darkens what lies under it like any other translucent image, offscreen
// and in a window (SDL's dummy video driver), on the first frame and on a frame drawn again in part.
TEST(SdlBackendTest, ATranslucentImageBlendsAlsoWhenItsObjectCarriesAButton) {
    // The variable is set for the whole process and has to be in place before SDL opens its video
    // driver.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const engine::BackendKind kind : {engine::BackendKind::Offscreen, engine::BackendKind::Window}) {
        const bool window = kind == engine::BackendKind::Window;
        SCOPED_TRACE(window ? "window" : "offscreen");
        engine::BackendOptions options;
        options.width = 360;
        options.height = 640;
        options.clearColor = {0, 0, 0, 1};
        auto backend = engine::MakeBackend(kind, options);
        // A missing window back end skips that round, while a missing offscreen one fails the
        // test.
        if (backend == nullptr) {
            ASSERT_TRUE(window) << "the offscreen back end always opens";
            continue;  // no video driver at all
        }
        engine::ViewTree tree{"Dim"};
        ViewObject& canvas = tree.CreateRoot("canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        // 720 by 1280 reference units fill the whole 360 by 640 frame.
        AddImage(canvas, "red", {0, 0}, {720, 1280}, {1, 0, 0, 1});
        // Stands at screen (30, 70) with 10 pixels to each side, far from both sampled points, so
        // moving it must not change them.
        engine::ui::Image& mover = AddImage(canvas, "mover", {-300, -500}, {40, 40}, {0, 1, 0, 1});
        auto& dim = AddImage(canvas, "dim", {0, 0}, {720, 1280}, {0, 0, 0, 0.5f});
        dim.Object().AddComponent<engine::ui::Button>();
        // Covers screen x 130 to 230 and y 470 to 570. The sample at (180, 520) is thus dimmed
        // twice and the one at (300, 100) once.
        AddImage(canvas, "plain", {0, 400}, {200, 200}, {0, 0, 0, 0.5f});  // a plain dim over the button's
        engine::ViewTree* trees[] = {&tree};
        const auto frame = [&](const std::string& name) {
            engine::InputFrame input;
            backend->PollInput(input);
            backend->Render(trees);
            const auto path = Artifact(name);
            // EXPECT is used because ASSERT returns without a value, which a lambda that returns
            // an image does not allow.
            EXPECT_TRUE(backend->CaptureFrame(path));
            return engine::sdl::LoadPng(path);
        };
        const auto check = [&](const std::optional<PixelImage>& image) {
            // A failed assertion leaves only this lambda; the test goes on with the next frame.
            ASSERT_TRUE(image.has_value());
            // Each dim halves what is under it: 255 becomes about 128, and a second dim makes that
            // 64.
            EXPECT_TRUE(Near(image->AtScreen(300, 100), {128, 0, 0, 255})) << "red under the button's dim";
            EXPECT_TRUE(Near(image->AtScreen(180, 520), {64, 0, 0, 255})) << "red under both dims";
        };
        check(frame(window ? "dim_window.png" : "dim_offscreen.png"));
        // A small quad moves: a window draws only the area it covers again, under the same dims.
        mover.Object().SetLocalPosition({-250, -500, 0});
        // The same values must come out again. A dim laid once more over the last frame's pixels
        // would turn 128 into 64.
        check(frame(window ? "dim_window_again.png" : "dim_offscreen_again.png"));
        // The back end is closed before the next round opens one of the other kind.
        backend->Shutdown();
    }
}

TEST(SdlBackendTest, RichTextRunsKeepTheirColoursAndLongTextWraps) {
    engine::BackendOptions options;
    options.width = 360;
    options.height = 640;
    options.clearColor = {0, 0, 0, 1};
    auto backend = engine::MakeBackend(engine::BackendKind::Offscreen, options);
    ASSERT_NE(backend, nullptr);
    engine::ViewTree tree;
    ViewObject& canvas = tree.CreateRoot("canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    // Text is left aligned, and its font size of 80 is 40 pixels on this screen.
    auto addText = [&](const std::string& name, Vector2 center, Vector2 size, const std::string& content) {
        ViewObject& object = canvas.CreateChild(name);
        auto& text = object.AddComponent<engine::ui::Text>();
        object.Rect()->sizeDelta = size;
        object.SetLocalPosition({center.x, center.y, 0});
        text.SetFontSize(80);
        text.alignment = engine::ui::TextAlignment::Left;
        text.SetText(content);
        return &text;
    };
    // Screen: x 0..360, y 440..540 for the first; the second wraps inside x 80..280.
    addText("runs", {0, 360}, {720, 200}, "<color=#ff0000>RRRR</color> <i><color=#00ff00>GGGG</color></i>");
    // The rectangle spans y 20 to 320 on screen, below the first text's band, so the two can be
    // scanned apart.
    addText("wrap", {0, -300}, {400, 600}, "AAAA BBBB CCCC");
    engine::ViewTree* trees[] = {&tree};
    backend->Render(trees);
    ASSERT_TRUE(backend->CaptureFrame(Artifact("rich_text.png")));
    const auto image = engine::sdl::LoadPng(Artifact("rich_text.png"));
    ASSERT_TRUE(image.has_value());

    // Red ink first, then green ink, each of some size, on the line's band.
    int red = 0, green = 0, lastRed = -1, firstGreen = 360;
    for (int y = 440; y < 540; ++y) {
        for (int x = 0; x < 360; ++x) {
            const Rgba8 p = image->AtScreen(x, y);
            // The thresholds keep strong ink and pass over blended edges, which could otherwise
            // count for the wrong run.
            if (p.r > 200 && p.g < 60) {
                ++red;
                lastRed = std::max(lastRed, x);
            }
            if (p.g > 200 && p.r < 60) {
                ++green;
                firstGreen = std::min(firstGreen, x);
            }
        }
    }
    // The counts matter for the order check too: with no ink at all, the start values -1 and 360
    // would satisfy it.
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 100);
    // The rightmost red pixel lies left of the leftmost green one, so the runs neither overlap nor
    // swap places.
    EXPECT_LT(lastRed, firstGreen);

    // Three words that do not fit on one line of 200 pixels: three bands of ink.
    std::vector<bool> inked(640, false);
    for (int y = 0; y < 640; ++y) {
        for (int x = 0; x < 360; ++x) {
            // Rows from 400 up are left out because the coloured line is drawn there.
            if (y < 400 && image->AtScreen(x, y).r > 128) inked[static_cast<std::size_t>(y)] = true;
        }
    }
    int bands = 0;
    // A band starts where a row has ink and the row below it has none. Capital letters have ink on
    // each row of their height, so one line of text gives one band.
    for (int y = 1; y < 640; ++y) bands += inked[static_cast<std::size_t>(y)] && !inked[static_cast<std::size_t>(y - 1)] ? 1 : 0;
    EXPECT_EQ(bands, 3);
    for (int y = 0; y < 400; ++y) {
        // Columns 0 and 70 lie left of the rectangle's edge at 80, columns 290 and 359 right of
        // its edge at 280; ink there would mean a line was not wrapped.
        for (int x : {0, 70, 290, 359}) EXPECT_EQ(image->AtScreen(x, y).r, 0) << x << "," << y;
    }
}

TEST(SdlBackendTest, SpritesDrawCachedPlaceholdersThroughTheCamera) {
    engine::BackendOptions options;
    options.width = 200;
    options.height = 200;
    options.clearColor = {0, 0, 0, 1};
    auto backend = engine::sdl::SdlBackend::Create(engine::BackendKind::Offscreen, options);
    ASSERT_NE(backend, nullptr);
    engine::Camera2D camera;
    camera.SetPosition({10, 10});
    // The size is half the visible height: 4 units over 200 pixels. The camera's point (10, 10) is
    // drawn at screen (100, 100).
    camera.SetOrthographicSize(2);  // 50 pixels per unit
    backend->SetCamera(&camera);

    engine::ViewTree tree;
    for (int i = 0; i < 3; ++i) {
        ViewObject& object = tree.CreateRoot("coin" + std::to_string(i));
        auto& sprite = object.AddComponent<engine::SpriteRenderer>();
        // The sprites land at screen x 50, 100 and 150. The first two share a key and the third
        // has its own.
        sprite.sprite = i < 2 ? "Items/Coin_1" : "Items/EnergyIcon";
        object.SetLocalPosition({9.0f + static_cast<float>(i), 10, 0});
    }
    engine::ViewTree* trees[] = {&tree};
    backend->Render(trees);
    // Drawing the frame twice shows that the cache is reused: six sprite draws still leave two
    // textures.
    backend->Render(trees);
    EXPECT_EQ(backend->CachedSpriteCount(), 2u);  // one texture per key

    ASSERT_TRUE(backend->CaptureFrame(Artifact("sprites.png")));
    const auto image = engine::sdl::LoadPng(Artifact("sprites.png"));
    ASSERT_TRUE(image.has_value());
    // The middle sprite sits at the camera's centre; a corner of its square is cut by the
    // rounding and shows the clear colour.
    const Color c = engine::sdl::SdlBackend::PlaceholderColor("Items/Coin_1");
    // 20 pixels below the centre, still inside the middle sprite. It is only checked to differ
    // from the clear colour.
    const Rgba8 inner = image->AtScreen(100, 100 - 20);
    EXPECT_FALSE(Near(inner, {0, 0, 0, 255}, 10));
    const Rgba8 near = image->AtScreen(78, 100);
    // Adding 0.5 before the cast rounds to the nearest value instead of cutting off the fraction.
    // The sample sits 22 pixels left of the centre.
    EXPECT_TRUE(Near(near, {static_cast<std::uint8_t>(c.r * 255 + 0.5f), static_cast<std::uint8_t>(c.g * 255 + 0.5f),
                            static_cast<std::uint8_t>(c.b * 255 + 0.5f), 255}, 3));
    EXPECT_TRUE(Near(image->AtScreen(76, 124), {0, 0, 0, 255}));
}

TEST(SdlBackendTest, PlaceholderLabelsAreShortAndStable) {
    struct Case {
        const char* key;
        const char* label;
    };
    // Labels come from the last part of the path, without extension. Several words give their
    // initials and a single word its first two letters, with digits kept at the end:
    // big-old_tree-02 becomes BOT02 and Coin_1 becomes Co1. A key with no name in it gives a
    // question mark.
    const Case cases[] = {{"Items/Coin_1", "Co1"},          {"UI/Icons/EnergyIcon.png", "EI"}, {"gem", "Ge"},
                          {"Map/big-old_tree-02", "BOT02"}, {"", "?"},                          {"///", "?"},
                          {"x", "X"}};
    for (const Case& c : cases) EXPECT_EQ(engine::sdl::SdlBackend::PlaceholderLabel(c.key), c.label) << c.key;
    // The colour depends on the key alone, so two calls agree.
    EXPECT_EQ(engine::sdl::SdlBackend::PlaceholderColor("a"), engine::sdl::SdlBackend::PlaceholderColor("a"));
    EXPECT_NE(engine::sdl::SdlBackend::PlaceholderColor("a"), engine::sdl::SdlBackend::PlaceholderColor("b"));
}

TEST(SdlBackendTest, CaptureFailsCleanlyBeforeAFrameAndAfterShutdown) {
    engine::log::LogCapture capture;
    auto backend = engine::MakeBackend(engine::BackendKind::Offscreen, {});
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->ScreenSize(), (Vector2{450, 800}));
    // Nothing has been rendered yet, so there is no frame to write and the first such error is
    // logged.
    EXPECT_FALSE(backend->CaptureFrame(Artifact("never.png")));
    engine::ViewTree tree;
    engine::ViewTree* trees[] = {&tree};
    // An empty tree still yields a frame, so the next failure comes from the path and not from a
    // missing frame.
    backend->Render(trees);
    // A folder that cannot be made: a file stands where it would go.
    testsupport::WriteFile(Artifact("blocker"), "not a folder");
    EXPECT_FALSE(backend->CaptureFrame(Artifact("blocker") / "frame.png"));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "cannot write the frame"), 1);
    backend->Shutdown();
    // Rendering after the shutdown has to be harmless and must not leave a frame to capture, which
    // gives the second error of that kind.
    backend->Render(trees);
    EXPECT_FALSE(backend->CaptureFrame(Artifact("after.png")));
    EXPECT_GE(capture.Count(engine::log::Level::Error, "no frame to write"), 2);
    EXPECT_FALSE(std::filesystem::exists(Artifact("never.png")));
}

TEST(SdlBackendTest, MissingFontLogsOnceAndStillDrawsTheRest) {
    engine::log::LogCapture capture;
    engine::BackendOptions options;
    options.width = 100;
    options.height = 100;
    // The path leads nowhere, so the label cannot be drawn while the box does not need a font.
    options.fontPath = "/nonexistent/font.ttf";
    options.clearColor = {0, 0, 0, 1};
    auto backend = engine::MakeBackend(engine::BackendKind::Offscreen, options);
    ASSERT_NE(backend, nullptr);
    engine::ViewTree tree;
    ViewObject& canvas = tree.CreateRoot("canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    AddImage(canvas, "box", {0, 0}, {1000, 1000}, {0, 1, 0, 1});
    ViewObject& label = canvas.CreateChild("label");
    label.AddComponent<engine::ui::Text>().SetText("a <sprite name=\"Coin\"> b");
    engine::ViewTree* trees[] = {&tree};
    backend->Render(trees);
    // The second frame needs the font again; the count below shows that the failure is logged once
    // and not per frame.
    backend->Render(trees);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "cannot open the font"), 1);
    ASSERT_TRUE(backend->CaptureFrame(Artifact("no_font.png")));
    const auto image = engine::sdl::LoadPng(Artifact("no_font.png"));
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(Near(image->AtScreen(50 - 14, 50), {0, 255, 0, 255}));
}

TEST(SdlBackendTest, WindowOpensOnTheDummyVideoDriverAndCaptures) {
    // No display in CI: SDL's dummy video driver gives a window without one.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::BackendOptions options;
    options.clearColor = {0, 0, 1, 1};
    auto backend = engine::MakeBackend(engine::BackendKind::Window, options);
    // Without a usable driver the test is skipped, not failed.
    if (backend == nullptr) GTEST_SKIP() << "no SDL video driver available";
    EXPECT_EQ(backend->Kind(), engine::BackendKind::Window);
    // The options leave the size unset, so this is the default one.
    EXPECT_EQ(backend->ScreenSize(), (Vector2{450, 800}));
    engine::ViewTree tree;
    engine::ViewTree* trees[] = {&tree};
    engine::InputFrame input;
    backend->PollInput(input);
    backend->Render(trees);
    ASSERT_TRUE(backend->CaptureFrame(Artifact("window.png")));
    const auto image = engine::sdl::LoadPng(Artifact("window.png"));
    ASSERT_TRUE(image.has_value());
    // The empty tree leaves the frame one flat blue, so it does not matter from which corner the
    // point is counted.
    EXPECT_TRUE(Near(image->At(5, 5), {0, 0, 255, 255}));
    backend->Shutdown();
}

}  // namespace

namespace {

// A row of letters bent into an arch: the middle letters stand higher than those at the ends,
// and the same row unbent stays level.
TEST(SdlBackendTest, AWarpedTextFollowsItsCurve) {
    // Draws the same row with or without the warp on its own back end, and returns the height of
    // the ink at the left end, the middle and the right end.
    auto topOfInk = [](bool warped) {
        engine::BackendOptions options;
        options.width = 360;
        options.height = 640;
        options.clearColor = {0, 0, 0, 1};
        auto backend = engine::MakeBackend(engine::BackendKind::Offscreen, options);
        engine::ViewTree tree;
        ViewObject& canvas = tree.CreateRoot("canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        ViewObject& object = canvas.CreateChild("title");
        auto& text = object.AddComponent<engine::ui::Text>();
        object.Rect()->sizeDelta = {680, 300};
        text.SetFontSize(60);
        text.SetText("HHHHHHHHHHHH");
        // The curve runs from 0 up to 1 at the middle and back to 0, and is scaled by 80 reference
        // units, which are 40 pixels here.
        if (warped) text.warp = engine::ui::TextWarp{engine::ui::KeyCurve({{0, 0}, {0.5f, 1}, {1, 0}}), 80.0f};
        engine::ViewTree* trees[] = {&tree};
        backend->Render(trees);
        const auto file = Artifact(warped ? "warped_text.png" : "level_text.png");
        EXPECT_TRUE(backend->CaptureFrame(file));
        const auto image = engine::sdl::LoadPng(file);
        // The highest inked row at the text's two ends and at its middle (a tenth of its width each).
        std::vector<int> column(360, -1);
        // Rows count upwards, so the largest inked row in a column is its top. Columns without ink
        // keep -1.
        for (int x = 0; image && x < 360; ++x)
            for (int y = 0; y < 640; ++y)
                if (image->AtScreen(x, y).r > 128) column[static_cast<std::size_t>(x)] = std::max(column[static_cast<std::size_t>(x)], y);
        // The ends are found from the ink itself, because the width of the row depends on the
        // font.
        int first = 0, last = 359;
        while (first < 359 && column[static_cast<std::size_t>(first)] < 0) ++first;
        while (last > 0 && column[static_cast<std::size_t>(last)] < 0) --last;
        auto highest = [&](float from) {
            // With ink from 60 to 300, a start of 0 covers columns 60 to 84. Taking the highest of
            // a tenth of the width steps over the gaps between letters.
            const int a = first + static_cast<int>((last - first) * from), b = first + static_cast<int>((last - first) * (from + 0.1f));
            return *std::max_element(column.begin() + a, column.begin() + b + 1);
        };
        return std::vector<int>{highest(0.0f), highest(0.45f), highest(0.9f)};
    };
    const auto level = topOfInk(false);
    const auto arch = topOfInk(true);
    // A value of -1 would mean no ink, and the level checks after it would then pass on an empty
    // picture.
    ASSERT_GE(level[0], 0);
    EXPECT_NEAR(level[1], level[0], 2);
    EXPECT_NEAR(level[2], level[0], 2);
    // The margin is half of the lift, which leaves room for the little that the curve already
    // raises inside the end tenths.
    EXPECT_GT(arch[1], arch[0] + 20) << "the middle is lifted by 40 pixels, the ends by little";
    EXPECT_GT(arch[1], arch[2] + 20);
}

}  // namespace
