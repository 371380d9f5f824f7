#pragma once
// A UI text: the string (with the rich-text subset when `richText`), a base size, a colour and
// an alignment in its rectangle. Texts do not take pointer input unless `raycastTarget` is set.

#include "engine/ui/Graphic.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/TextSpriteAsset.hpp"
#include "engine/ui/TextWarp.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);

    float FontSize() const { return fontSize_; }
    void SetFontSize(float size);
    bool RichText() const { return richText_; }
    void SetRichText(bool enabled);

    TextAlignment alignment = TextAlignment::Center;
    // Where <sprite> tags take their icons from; without one (or for a name it lacks) the back
    // end draws a placeholder.
    std::shared_ptr<const TextSpriteAsset> spriteAsset;
    // Set, the characters follow this curve across the text (drawn by the window back end).
    std::optional<TextWarp> warp;

    // The parsed runs (one plain run without rich text); kept until the text or size changes.
    const std::vector<TextRun>& Runs() const;
    // The text without tags.
    std::string PlainText() const;

private:
    std::string text_;
    float fontSize_ = 36.0f;
    bool richText_ = true;
    mutable std::vector<TextRun> runs_;
    mutable bool parsed_ = false;
};

}  // namespace engine::ui
