/*
 * Parses tagged text in one left-to-right pass into runs of equal style. Parser::Run offers each
 * bracketed piece to ApplyTag, which changes the open styles or adds a sprite run; all other
 * characters go to Append, which gives them the style built by Current. StripRichText joins the
 * text of the same runs, so it agrees with ParseRichText on what is a tag.
 */
#include "engine/ui/RichText.hpp"

#include <charconv>

namespace engine::ui {

namespace {

// The styles open at the current point. Counters let nested flags close one at a time, and the
// stacks bring back the outer colour or size. Alpha has no stack: a new value replaces the old
// one, and closing it clears it altogether.
struct Style {
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int superscript = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::optional<float> alpha;
};

std::optional<float> ParseNumber(std::string_view value) {
    float number = 0.0f;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The number must fill the whole value, so `12px` and an empty value are refused, as are
    // negative numbers.
    if (error != std::errc() || end != value.data() + value.size() || number < 0.0f) return std::nullopt;
    return number;
}

std::string_view Unquote(std::string_view value) {
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The value of `key=` in a tag body such as `sprite="atlas" name="x"`; empty when absent.
std::string_view Attribute(std::string_view body, std::string_view key) {
    std::size_t pos = 0;
    while ((pos = body.find(key, pos)) != std::string_view::npos) {
        // A match inside a longer word, such as `name` in `filename=`, is passed over and the
        // search goes on behind it.
        const bool startsWord = pos == 0 || body[pos - 1] == ' ';
        const std::size_t eq = pos + key.size();
        if (startsWord && eq < body.size() && body[eq] == '=') {
            std::size_t end = eq + 1;
            if (end < body.size() && (body[end] == '"' || body[end] == '\'')) {
                const std::size_t close = body.find(body[end], end + 1);
                // An unclosed quote reads as an absent attribute.
                if (close == std::string_view::npos) return {};
                return body.substr(end + 1, close - end - 1);
            }
            const std::size_t space = body.find(' ', end);
            return body.substr(end, space == std::string_view::npos ? std::string_view::npos : space - end);
        }
        pos = eq;
    }
    return {};
}

class Parser {
public:
    explicit Parser(float baseSize) : baseSize_(baseSize) {}

    std::vector<TextRun> Run(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                // A refused tag gives up only its `<` as text, and scanning resumes at the next
                // character. In `a < <b>x` the first `<` pairs with the only `>` and is refused,
                // yet `<b>` is still found.
                const std::size_t close = text.find('>', i + 1);
                if (close != std::string_view::npos && ApplyTag(text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            Append(text.substr(i, 1));
            ++i;
        }
        // A member is not moved implicitly on return. This leaves the parser without its runs, so
        // each parse uses a new one.
        return std::move(runs_);
    }

private:
    TextRun Current() const {
        TextRun run;
        run.bold = style_.bold > 0;
        run.italic = style_.italic > 0;
        run.underline = style_.underline > 0;
        run.superscript = style_.superscript > 0;
        if (!style_.colors.empty()) run.color = style_.colors.back();
        run.alpha = style_.alpha;
        run.size = style_.sizes.empty() ? baseSize_ : style_.sizes.back();
        return run;
    }

    void Append(std::string_view characters) {
        TextRun run = Current();
        // Text never joins a sprite run, even one of the same style, since a sprite run carries no
        // text.
        if (!runs_.empty() && !runs_.back().IsSprite()) {
            TextRun& last = runs_.back();
            TextRun probe = last;
            // Equality covers the text as well, so it is emptied here, and `run` receives its
            // characters only after the comparison.
            probe.text.clear();
            if (probe == run) {
                last.text.append(characters);
                return;
            }
        }
        run.text = std::string(characters);
        runs_.push_back(std::move(run));
    }

    // Reports success even when nothing is open, which makes a stray closing tag vanish instead of
    // showing as text.
    static bool Pop(int& counter) {
        if (counter > 0) --counter;
        return true;
    }
    template <typename T>
    static bool Pop(std::vector<T>& stack) {
        if (!stack.empty()) stack.pop_back();
        return true;
    }

    // True when the tag was understood (and applied); false keeps it as text.
    bool ApplyTag(std::string_view tag) {
        if (tag == "b") return ++style_.bold, true;
        if (tag == "i") return ++style_.italic, true;
        if (tag == "u") return ++style_.underline, true;
        if (tag == "sup") return ++style_.superscript, true;
        if (tag == "/b") return Pop(style_.bold);
        if (tag == "/i") return Pop(style_.italic);
        if (tag == "/u") return Pop(style_.underline);
        if (tag == "/sup") return Pop(style_.superscript);
        if (tag == "/color") return Pop(style_.colors);
        if (tag == "/size") return Pop(style_.sizes);
        if (tag == "/alpha") return style_.alpha.reset(), true;
        if (tag.starts_with("color=")) {
            const auto color = Color::FromHex(Unquote(tag.substr(6)));
            // The `#` is demanded separately, so a value without it stays text whatever FromHex
            // accepts.
            if (!color || Unquote(tag.substr(6)).front() != '#') return false;
            style_.colors.push_back(*color);
            return true;
        }
        if (tag.starts_with("alpha=")) {
            const std::string_view value = tag.substr(6);
            if (value.size() != 3 || value.front() != '#') return false;
            // Borrows the colour parser for two digits: `#80` is read as `#ffffff80` and only the
            // alpha is kept. The value is not unquoted, so a quoted one fails the length test
            // above.
            const auto color = Color::FromHex(std::string("#ffffff") + std::string(value.substr(1)));
            if (!color) return false;
            style_.alpha = color->a;
            return true;
        }
        if (tag.starts_with("size=")) {
            std::string_view value = Unquote(tag.substr(5));
            const bool percent = !value.empty() && value.back() == '%';
            if (percent) value.remove_suffix(1);
            const auto number = ParseNumber(value);
            if (!number) return false;
            // Percentages refer to the base size, not the enclosing tag: with base 40,
            // `<size=50%>` gives 20 even inside `<size=80>`.
            style_.sizes.push_back(percent ? baseSize_ * *number / 100.0f : *number);
            return true;
        }
        if (tag.starts_with("sprite")) return ApplySprite(tag);
        return false;
    }

    // Adds a run in the current style, which also ends the text run before it. A name wins over an
    // index, so `sprite="atlas" name="x"` yields the icon `x`.
    bool ApplySprite(std::string_view tag) {
        TextRun run = Current();
        const std::string_view name = Attribute(tag, "name");
        if (!name.empty()) {
            run.sprite = std::string(name);
        } else if (tag.starts_with("sprite=")) {
            const std::string_view value = Unquote(tag.substr(7));
            int index = -1;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
            // Negative indices are refused because IsSprite takes them to mean no sprite.
            if (error != std::errc() || end != value.data() + value.size() || index < 0) return false;
            run.spriteIndex = index;
        } else {
            return false;
        }
        runs_.push_back(std::move(run));
        return true;
    }

    float baseSize_;
    Style style_;
    std::vector<TextRun> runs_;
};

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, float baseSize) { return Parser(baseSize).Run(text); }

std::string StripRichText(std::string_view text) {
    std::string plain;
    // Base size 0 does no harm: sizes affect how the text is split into runs, not the characters
    // joined here.
    for (const TextRun& run : ParseRichText(text, 0.0f)) plain += run.text;
    return plain;
}

}  // namespace engine::ui
