/*
 * Holds a text's string, size and rich-text switch, and parses them into runs only when asked. The
 * setters just mark the cached runs stale; the next Runs call rebuilds them, and PlainText reads
 * through it too.
 */
#include "engine/ui/Text.hpp"

namespace engine::ui {

void Text::SetText(std::string text) {
    // Countdowns write their text every frame: the same text keeps its parsed runs.
    if (text == text_) return;
    text_ = std::move(text);
    parsed_ = false;
}

void Text::SetFontSize(float size) {
    fontSize_ = size;
    parsed_ = false;
}

void Text::SetRichText(bool enabled) {
    richText_ = enabled;
    parsed_ = false;
}

const std::vector<TextRun>& Text::Runs() const {
    if (!parsed_) {
        if (richText_) {
            runs_ = ParseRichText(text_, fontSize_);
        } else {
            runs_.clear();
            // An empty text gives no runs at all, not one empty run.
            if (!text_.empty()) {
                TextRun run;
                run.text = text_;
                run.size = fontSize_;
                runs_.push_back(std::move(run));
            }
        }
        parsed_ = true;
    }
    return runs_;
}

std::string Text::PlainText() const {
    std::string plain;
    for (const TextRun& run : Runs()) plain += run.text;
    return plain;
}

}  // namespace engine::ui
