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
