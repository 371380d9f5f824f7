/*
 * Checks the text arithmetic behind typed dialog lines, calling static functions of the dialogs
 * presenter without any scene. One function hides the part not typed yet behind a transparent tag,
 * one gives the typing time, and one splits a long line into pages. All of them have to measure
 * what the player sees, so rich text tags and multi-byte letters are the main cases.
 */
#include "ui/windows/quests/QuestWindows.hpp"

#include <gtest/gtest.h>

namespace {

using UI::Windows::Quests::DialogsPresenter;

TEST(DialogsTypingTest, TheHiddenRestStartsAtAVisibleCharacterNeverInsideATagOrALetter) {
    const struct {
        std::string text;
        std::size_t shown;
        std::string expected;
    } cases[] = {
        {"Hello", 0, "<alpha=#00>Hello"},
        {"Hello", 2, "He<alpha=#00>llo"},
        {"Hello", 5, "Hello"},
        {"Hello", 9, "Hello"},
        {"<b>Hi</b> you", 1, "<b>H<alpha=#00>i</b> you"},
        {"<b>Hi</b> you", 2, "<b>Hi</b><alpha=#00> you"},
        {"Grüße", 3, "Grü<alpha=#00>ße"},
        {"a < b", 2, "a <alpha=#00>< b"},
    };
    for (const auto& c : cases) EXPECT_EQ(DialogsPresenter::PartlyShown(c.text, c.shown), c.expected) << c.text << " " << c.shown;
    // 40 characters in 1.25 s is 32 characters per second.
    EXPECT_DOUBLE_EQ(DialogsPresenter::TypingDuration(40), 1.25);
}

}  // namespace

namespace {

// A line longer than the speech box holds goes in pages broken between words; each page types
// from its own first character.
TEST(DialogsTypingTest, ALongLineIsSplitIntoPagesBetweenWords) {
    using UI::Windows::Quests::DialogsPresenter;
    EXPECT_EQ(DialogsPresenter::Pages("short line", 20), std::vector<std::string>{"short line"});
    // The limit is inclusive: "four five" has exactly 9 characters and fits, while "three four"
    // has 10 and breaks.
    EXPECT_EQ(DialogsPresenter::Pages("one two three four five", 9),
              (std::vector<std::string>{"one two", "three", "four five"}));
    EXPECT_EQ(DialogsPresenter::Pages("Grüße aus Köln", 9), (std::vector<std::string>{"Grüße aus", "Köln"}));
    // The visible "bold word" is 9 characters; the seven in the tags are not counted.
    EXPECT_EQ(DialogsPresenter::Pages("<b>bold</b> word here", 9), (std::vector<std::string>{"<b>bold</b> word", "here"}));
    // A word longer than the page stays whole on a page of its own. In the next check, a limit of
    // 0 means no splitting.
    EXPECT_EQ(DialogsPresenter::Pages("abcdefghijkl xy", 5), (std::vector<std::string>{"abcdefghijkl", "xy"}));
    EXPECT_EQ(DialogsPresenter::Pages("anything", 0), std::vector<std::string>{"anything"});
}

}  // namespace
