// The frame-rate counter's measurement and its coloured lines.

#include "ui/fpscounter/FPSCounter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace Torvane::FPSCounter;

TEST(FPSCounter, RefreshesEachIntervalWithTheLinesOfItsOptions) {
    FPSCounterSettings settings;
    settings._options = FPSCounterOptions::FPS;
    FPSCounterMeasure measure(settings, 0.0);
    double now = 0;
    bool refreshed = false;
    for (int i = 0; i < 40 && !refreshed; ++i) {
        now += 1.0 / 60.0;
        refreshed = measure.Frame(1.0f / 60.0f, now);
    }
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(measure.DynamicText(),
              "<color=#80FF00>60.0</color> FPS <color=#80FF00>16.7</color> ms <color=#80FF00>\u03A3</color>\n");

    settings._options = FPSCounterOptions::FPS | FPSCounterOptions::MaxFPS | FPSCounterOptions::FlutuationFPS;
    FPSCounterMeasure zero(settings, 0.0);
    zero.Frame(0.0f, 0.1);  // a frame of no duration counts as 1e-9 s for the extremes
    ASSERT_TRUE(zero.Frame(0.5f, 0.6));
    const auto at = zero.DynamicText().find("<color=#00A0FF>");
    ASSERT_NE(at, std::string::npos) << zero.DynamicText();
    EXPECT_GT(std::stod(zero.DynamicText().substr(at + 15)), 0.99e9) << zero.DynamicText();
    EXPECT_EQ(std::count(zero.DynamicText().begin(), zero.DynamicText().end(), '\n'), 3);
    EXPECT_EQ(ColorText("x", "not a colour"), "<color=#FFFFFF>x</color>");
}

}  // namespace

namespace {

using namespace Torvane::FPSCounter;
using engine::ui::TextAlignment;

TEST(FPSCounter, TheStaticTextHasOneColouredLinePerOptionInItsOrder) {
    const ApplicationFacts facts{"Merge Town", "1.2.3", "456", "x86_64", "Soft GL", "OpenGL 3.3", "Linux 6.1", 16000, 512};
    EXPECT_EQ(StaticText(FPSCounterOptions::None, facts), "");
    EXPECT_EQ(StaticText(FPSCounterOptions::OS | FPSCounterOptions::GameName, facts),
              "<color=#00A0FF>Merge Town</color>\n<color=#DCEC00>Linux 6.1</color>\n");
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

TEST(FPSCounter, EachPositionPlacesTheTextsTenUnitsInPlusTheOffset) {
    struct Case {
        FPSCounterPosition position;
        engine::Vector2 anchor, at;
        TextAlignment alignment;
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
    FPSCounterSettings settings;
    EXPECT_EQ(settings.Offset().x, 0.0f);
    EXPECT_EQ(settings.Offset().y, 0.0f);
}

}  // namespace
