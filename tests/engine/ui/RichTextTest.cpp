#include "engine/ui/RichText.hpp"
#include "engine/ui/Text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::ui::ParseRichText;
using engine::ui::TextRun;

// A compact description of a run: text or [sprite], then the style flags that are set.
std::string Describe(const TextRun& run) {
    std::string out = run.IsSprite() ? "[" + (run.sprite.empty() ? std::to_string(run.spriteIndex) : run.sprite) + "]" : run.text;
    if (run.bold) out += " b";
    if (run.italic) out += " i";
    if (run.underline) out += " u";
    if (run.superscript) out += " sup";
    if (run.color) out += " color";
    if (run.alpha) out += " alpha=" + std::to_string(static_cast<int>(*run.alpha * 255.0f + 0.5f));
    if (run.size != 10.0f) out += " size=" + std::to_string(static_cast<int>(run.size));
    return out;
}

std::vector<std::string> Parse(const std::string& text) {
    std::vector<std::string> runs;
    for (const TextRun& run : ParseRichText(text, 10.0f)) runs.push_back(Describe(run));
    return runs;
}

TEST(RichTextTest, ParsesTheSubsetIntoRuns) {
    struct Case {
        std::string input;
        std::vector<std::string> runs;
    };
    const std::vector<Case> cases = {
        {"plain", {"plain"}},
        {"", {}},
        {"a<b>bold</b>c", {"a", "bold b", "c"}},
        {"<b><i>both</i> bold</b>", {"both b i", " bold b"}},
        {"<color=#BB0821>red</color> x", {"red color", " x"}},
        {"<color=#ff000080>half</color>", {"half color"}},
        {"<size=80>big</size><size=50%>half</size>", {"big size=80", "half size=5"}},
        {"<sup><u><size=120%>99</size></u></sup>", {"99 u sup size=12"}},
        {"x<alpha=#00>hidden", {"x", "hidden alpha=0"}},
        {"<alpha=#80>a</alpha>b", {"a alpha=128", "b"}},
        {"Get <sprite name=\"coin\"> now", {"Get ", "[coin]", " now"}},
        {"<sprite name=gem><sprite=3>", {"[gem]", "[3]"}},
        {"<b><sprite name=\"x\"></b>", {"[x] b"}},
        // Not ours, or malformed: kept as text.
        {"a<unknown>b", {"a<unknown>b"}},
        {"<color=red>r</color>", {"<color=red>r"}},
        {"<size=big>x", {"<size=big>x"}},
        {"1 < 2", {"1 < 2"}},
        {"<b", {"<b"}},
        // A closing tag with nothing open is dropped.
        {"</b>x</color>", {"x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.input), c.runs) << c.input;
}

TEST(RichTextTest, ColoursAndNestingRestoreTheOuterStyle) {
    const auto runs = ParseRichText("<color=#4CD964>g<color=#000000>k</color>g</color>w", 10.0f);
    ASSERT_EQ(runs.size(), 4u);
    const Color green = *Color::FromHex("#4CD964");
    EXPECT_EQ(runs[0].color, green);
    EXPECT_EQ(runs[1].color, Color::Black());
    EXPECT_EQ(runs[2].color, green);
    EXPECT_FALSE(runs[3].color.has_value());
}

TEST(RichTextTest, TextComponentCachesRunsAndHonoursTheRichTextFlag) {
    engine::ui::Text text;
    text.SetFontSize(20.0f);
    text.SetText("<b>Hi</b> there");
    EXPECT_EQ(text.PlainText(), "Hi there");
    ASSERT_EQ(text.Runs().size(), 2u);
    EXPECT_EQ(text.Runs()[0].size, 20.0f);
    text.SetRichText(false);
    ASSERT_EQ(text.Runs().size(), 1u);
    EXPECT_EQ(text.Runs()[0].text, "<b>Hi</b> there");
    EXPECT_EQ(engine::ui::StripRichText("<size=50%>a</size><sprite=1>b"), "ab");
}

}  // namespace

namespace {

TEST(TextWarpTest, CharactersRiseWithTheCurveAndTurnWithItsSlope) {
    const engine::ui::TextWarp wave{engine::ui::KeyCurve({{0.0f, 0.0f}, {0.25f, 2.0f}, {0.5f, 0.0f}, {0.75f, 2.0f}, {1.0f, 0.0f}}), 10.0f};
    struct Case {
        float middle;  // in a text from 100 to 200
        float lift;
        float fromAngle, toAngle;  // counter-clockwise from, to (through 0 when from > to)
    };
    const Case cases[] = {
        {100.0f, 0.0f, 359.9f, 0.1f},     // the start: a flat key
        {125.0f, 20.0f, 359.9f, 0.1f},    // the crest of the first wave: level, at the top
        {112.5f, 10.0f, 1.0f, 90.0f},     // rising: turned counter-clockwise
        {137.5f, 10.0f, 270.0f, 359.0f},  // falling: turned the other way
        {200.0f, 0.0f, 359.9f, 0.1f},     // the end
        {250.0f, 0.0f, 359.9f, 0.1f},     // past the end the curve holds its last value
    };
    for (const Case& c : cases) {
        const auto bend = engine::ui::WarpCharacter(wave, 100.0f, 200.0f, c.middle);
        EXPECT_NEAR(bend.lift, c.lift, 1e-3f) << c.middle;
        const float a = bend.angleDegrees;
        EXPECT_TRUE(a >= 0.0f && a < 360.0f) << c.middle << ": " << a;
        const bool within = c.fromAngle <= c.toAngle ? (a >= c.fromAngle && a <= c.toAngle) : (a >= c.fromAngle || a <= c.toAngle);
        EXPECT_TRUE(within) << c.middle << ": " << a;
    }
    // A text with no width is left as it is.
    const auto none = engine::ui::WarpCharacter(wave, 100.0f, 100.0f, 100.0f);
    EXPECT_EQ(none.lift, 0.0f);
    EXPECT_EQ(none.angleDegrees, 0.0f);
}

}  // namespace
