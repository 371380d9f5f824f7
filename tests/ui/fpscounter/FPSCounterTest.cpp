// The frame-rate counter's measurement and its coloured lines.

#include "ui/fpscounter/FPSCounter.hpp"

#include "engine/core/FrameLoop.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/view/ViewTree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Torvane::FPSCounter;

// Feeds frame durations and timestamps by hand, so no real time passes. Frame returns true on the
// call that renews the text, and DynamicText then holds the lines of the options set.
TEST(FPSCounter, RefreshesEachIntervalWithTheLinesOfItsOptions) {
    FPSCounterSettings settings;
    settings._options = FPSCounterOptions::FPS;
    FPSCounterMeasure measure(settings, 0.0);
    double now = 0;
    bool refreshed = false;
    // At 60 frames a second a half-second interval fills after about 30 frames; the limit of 40
    // leaves room for rounding and still ends the loop if no refresh comes.
    for (int i = 0; i < 40 && !refreshed; ++i) {
        now += 1.0 / 60.0;
        refreshed = measure.Frame(1.0f / 60.0f, now);
    }
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(measure.DynamicText(),
              "<color=#80FF00>60.0</color> FPS <color=#80FF00>16.7</color> ms <color=#80FF00>\u03A3</color>\n");

    settings._options = FPSCounterOptions::FPS | FPSCounterOptions::MaxFPS | FPSCounterOptions::FlutuationFPS;
    FPSCounterMeasure zero(settings, 0.0);
    // This first call only feeds the extremes. The second, at 0.6 s, is past the interval and
    // refreshes, and the maximum must then still remember the zero-length frame: 1 / 1e-9 s gives
    // 1e9 frames a second.
    zero.Frame(0.0f, 0.1);  // a frame of no duration counts as 1e-9 s for the extremes
    ASSERT_TRUE(zero.Frame(0.5f, 0.6));
    const auto at = zero.DynamicText().find("<color=#00A0FF>");
    ASSERT_NE(at, std::string::npos) << zero.DynamicText();
    // The opening tag is 15 characters long, so the number starts at at + 15, and stod stops at
    // the closing tag. The bound sits 1% under 1e9 to allow for rounding.
    EXPECT_GT(std::stod(zero.DynamicText().substr(at + 15)), 0.99e9) << zero.DynamicText();
    EXPECT_EQ(std::count(zero.DynamicText().begin(), zero.DynamicText().end(), '\n'), 3);
    // A colour that cannot be parsed falls back to white instead of failing.
    EXPECT_EQ(ColorText("x", "not a colour"), "<color=#FFFFFF>x</color>");
}

}  // namespace

namespace {

using namespace Torvane::FPSCounter;
using engine::ui::TextAlignment;

// The order of the lines is fixed by StaticText, not by the order in which the flags are combined:
// OS | GameName still puts the game name first.
TEST(FPSCounter, TheStaticTextHasOneColouredLinePerOptionInItsOrder) {
    const ApplicationFacts facts{"Merge Town", "1.2.3", "456", "x86_64", "Soft GL", "OpenGL 3.3", "Linux 6.1", 16000, 512};
    EXPECT_EQ(StaticText(FPSCounterOptions::None, facts), "");
    EXPECT_EQ(StaticText(FPSCounterOptions::OS | FPSCounterOptions::GameName, facts),
              "<color=#00A0FF>Merge Town</color>\n<color=#DCEC00>Linux 6.1</color>\n");
    // FPS is among the flags but adds no line here, since the frame rate belongs to the dynamic
    // text. Version and GPU each put two facts on one line, so seven options give seven lines.
    const std::string all = StaticText(FPSCounterOptions::GameName | FPSCounterOptions::Version | FPSCounterOptions::CPU |
                                           FPSCounterOptions::RAM | FPSCounterOptions::GPU | FPSCounterOptions::VRAM |
                                           FPSCounterOptions::OS | FPSCounterOptions::FPS,
                                       facts);
    EXPECT_EQ(all,
              "<color=#00A0FF>Merge Town</color>\n"
              "<color=#DCEC00>1.2.3</color> (<color=#DCEC00>456</color>)\n"
              "<color=#0090CB>x86_64</color>\n"
              "<color=#0090CB>16000</color> MB RAM\n"
              "<color=#FF5020>Soft GL</color> (<color=#FF3379>OpenGL 3.3</color>)\n"
              "<color=#FF5020>512</color> MB VRAM\n"
              "<color=#DCEC00>Linux 6.1</color>\n");
}

// With the offset (3, -4) the top right corner gives -10 + 3 = -7 and -10 - 4 = -14. At the bottom
// the height depends on the column: the right one gives 10 - 4 = 6, the left and centre ones 0 - 4
// = -4.
TEST(FPSCounter, EachPositionPlacesTheTextsTenUnitsInPlusTheOffset) {
    struct Case {
        FPSCounterPosition position;
        engine::Vector2 anchor, at;
        TextAlignment alignment;
        // The static text is moved only for the bottom positions, to the top of the same column.
        // In the top rows the two static fields after this one are fillers that the loop does not
        // compare.
        bool staticPlaced;
        engine::Vector2 staticAnchor;
        TextAlignment staticAlignment;
    };
    const engine::Vector2 offset{3.0f, -4.0f};
    for (const Case& c : {Case{FPSCounterPosition::TopRight, {1, 1}, {-7, -14}, TextAlignment::TopRight, false, {}, TextAlignment::TopLeft},
                          Case{FPSCounterPosition::TopLeft, {0, 1}, {13, -14}, TextAlignment::TopLeft, false, {}, TextAlignment::TopLeft},
                          Case{FPSCounterPosition::TopCenter, {0.5f, 1}, {3, -14}, TextAlignment::Top, false, {}, TextAlignment::TopLeft},
                          Case{FPSCounterPosition::BottomRight, {1, 0}, {-7, 6}, TextAlignment::BottomRight, true, {1, 1}, TextAlignment::BottomRight},
                          Case{FPSCounterPosition::BottomLeft, {0, 0}, {13, -4}, TextAlignment::TopLeft, true, {0, 1}, TextAlignment::BottomLeft},
                          Case{FPSCounterPosition::BottomCenter, {0.5f, 0}, {3, -4}, TextAlignment::Bottom, true, {0.5f, 1}, TextAlignment::Bottom}}) {
        const TextPlacement placed = PlaceTexts(c.position, offset);
        // The enum's number goes into each failure message, to tell which row of the table broke.
        const int row = static_cast<int>(c.position);
        ASSERT_TRUE(placed.placed) << row;
        EXPECT_EQ(placed.dynamicAnchor.x, c.anchor.x) << row;
        EXPECT_EQ(placed.dynamicAnchor.y, c.anchor.y) << row;
        EXPECT_EQ(placed.dynamicPosition.x, c.at.x) << row;
        EXPECT_EQ(placed.dynamicPosition.y, c.at.y) << row;
        EXPECT_EQ(placed.alignment, c.alignment) << row;
        EXPECT_EQ(placed.staticPlaced, c.staticPlaced) << row;
        if (c.staticPlaced) {
            EXPECT_EQ(placed.staticAnchor.x, c.staticAnchor.x) << row;
            EXPECT_EQ(placed.staticAnchor.y, c.staticAnchor.y) << row;
            EXPECT_EQ(placed.staticAlignment, c.staticAlignment) << row;
        }
    }
    // The template's own placement stays for the default.
    EXPECT_FALSE(PlaceTexts(FPSCounterPosition::Default, offset).placed);
    // Untouched settings carry no offset, so the texts then sit at the bare inset.
    FPSCounterSettings settings;
    EXPECT_EQ(settings.Offset().x, 0.0f);
    EXPECT_EQ(settings.Offset().y, 0.0f);
}

// A development build starts the overlay over everything, in the tree that outlives scene loads,
// with the frame rate at the bottom left, refreshed every half second of real time and left as it
// is between refreshes; any other build binds only the settings that show nothing.
TEST(FPSCounter, TheStarterShowsTheOverlayOnlyInADevelopmentBuild) {
    for (const bool development : {true, false}) {
        engine::ManualClock clock;
        engine::FrameLoop loop(clock);
        engine::di::Container container;
        // The loop and the scene manager are locals of this pass; the container gets them unowned
        // and must not delete them.
        container.Bind<engine::FrameLoop>().FromInstance(engine::di::Unowned(&loop));
        engine::SceneManager scenes(container);
        container.Bind<engine::SceneManager>().FromInstance(engine::di::Unowned(&scenes));
        // Installed after the loop and the scene manager are bound and before Build; the checks
        // that follow expect the overlay to exist without any further call.
        Installers::InstallFPSCounter(container, development);
        container.Build();

        ASSERT_NE(container.TryResolve<IFPSCounterSettings>(), nullptr) << development;
        engine::ViewTree& views = scenes.PersistentViews();
        if (!development) {
            EXPECT_EQ(container.TryResolve<FPSCounterInitier>(), nullptr);
            EXPECT_EQ(views.RootCount(), 0u);
            EXPECT_EQ(container.Resolve<IFPSCounterSettings>()->Options(), FPSCounterOptions::None);
            continue;
        }
        ASSERT_EQ(views.RootCount(), 1u);
        engine::ViewObject& root = views.GetRoot(0);
        EXPECT_EQ(root.Name(), "FPSCounter");
        const auto* canvas = root.GetComponent<engine::ui::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->sortingOrder, FPSCounterInitier::kSortingOrder);
        engine::ViewObject* dynamicObject = root.Find("DynamicInfo");
        ASSERT_NE(dynamicObject, nullptr);
        const auto* rect = dynamicObject->Rect();
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->pivot.x, 0.0f);
        EXPECT_EQ(rect->pivot.y, 0.0f);
        // The inset of ten units with no offset added, measured from the left edge because the
        // pivot's x is 0.
        EXPECT_EQ(rect->anchoredPosition.x, 10.0f);
        const auto* text = dynamicObject->GetComponent<engine::ui::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->raycastTarget) << "the overlay takes no touch from the game under it";

        std::vector<std::string> seen;
        // A text is recorded only when it differs from the last one. At a steady 60 frames a
        // second successive refreshes can give equal texts, so the list may stop at the empty text
        // and one reading.
        for (int frame = 0; frame < 90; ++frame) {
            clock.Advance(1.0 / 60.0);
            loop.Step();
            container.Tick();
            if (seen.empty() || seen.back() != text->GetText()) seen.push_back(text->GetText());
        }
        // Empty, then a new text at most at each refresh: 1.5 s of 90 frames give three.
        ASSERT_GE(seen.size(), 2u) << ::testing::PrintToString(seen);
        ASSERT_LE(seen.size(), 4u) << ::testing::PrintToString(seen);
        EXPECT_EQ(seen.back(),
                  "<color=#80FF00>60.0</color> FPS <color=#80FF00>16.7</color> ms <color=#80FF00>\u03A3</color>\n");
        // The canvas is still the same object after 90 frames, so refreshing the text did not
        // replace it.
        EXPECT_EQ(root.GetComponent<engine::ui::Canvas>(), canvas);
        // scenes is declared after the container and so is destroyed before it; this call comes
        // while the scene manager and the loop still exist.
        container.Dispose();
    }
}

}  // namespace
