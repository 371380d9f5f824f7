#pragma once
// The rich-text subset the game's texts use, parsed into runs of equal style:
//   <b> <i> <u> <sup>           bold, italic, underline, superscript (nestable, closed by </b> ...)
//   <color=#rrggbb[aa]>         colour until </color> (nestable)
//   <alpha=#aa>                 alpha of the following text until </alpha> or the next <alpha>
//   <size=n> <size=n%>          absolute size or percent of the base size until </size> (nestable)
//   <sprite name="x">           an inline icon from the text sprite asset (also name=x, and
//   <sprite=n>                  by index)
// Anything else that looks like a tag, and a tag with a bad value, is kept as literal text; a
// closing tag with nothing open is dropped.

#include "engine/view/Color.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

struct TextRun {
    std::string text;          // empty for a sprite run
    std::string sprite;        // inline icon name (sprite runs)
    int spriteIndex = -1;      // <sprite=n>
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool superscript = false;
    std::optional<Color> color;  // none: the text component's colour
    std::optional<float> alpha;  // none: the colour's alpha
    float size = 0.0f;

    bool IsSprite() const { return !sprite.empty() || spriteIndex >= 0; }
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

std::vector<TextRun> ParseRichText(std::string_view text, float baseSize);

// The characters a reader sees, tags removed (sprites count as nothing).
std::string StripRichText(std::string_view text);

}  // namespace engine::ui
