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
    EXPECT_DOUBLE_EQ(DialogsPresenter::TypingDuration(40), 1.25);
}

}  // namespace
