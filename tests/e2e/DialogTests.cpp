// The start-up tutorial's first dialog, played by finger on the speech box: both characters
// stand on their sides, the speaker in front with its name ribbon, and the last line shows the
// item it thinks of in a bubble; a tap on the box goes on and the last one closes the dialog.

#include "e2e/GameRuns.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using nlohmann::json;

// The tutorial up to its first dialog: two merges and the two continue buttons.
constexpr const char* kToTheDialog =
    "wait-map\nwait 1.5\ntutorial follow\nwait 2\ntutorial follow\nwait 1.5\ntutorial continue\nwait 1\n"
    "tutorial continue\nwait 1\n";

const json* FindObject(const json& object, const std::function<bool(const json&)>& match) {
    if (!object.is_object()) return nullptr;
    if (match(object)) return &object;
    if (object.contains("children"))
        for (const auto& child : object["children"])
            if (const json* found = FindObject(child, match)) return found;
    return nullptr;
}

const json* Named(const json& root, const std::string& name) {
    return FindObject(root, [&](const json& o) { return o.value("name", "") == name; });
}

// The dialog popup's root in the dump's scenes; null when no dialog is open.
const json* DialogPopup(const json& state) {
    for (const auto& scene : state["scenes"])
        for (const auto& root : scene["views"])
            if (const json* popup = FindObject(root, [](const json& o) {
                    return o.contains("components") && o["components"].dump().find("DialogsView") != std::string::npos;
                }))
                return popup;
    return nullptr;
}

float ScaleOf(const json& object) { return object.contains("scale") ? object["scale"][0].get<float>() : 1.0f; }

TEST(DialogEndToEnd, TapsOnTheSpeechBoxGoThroughTheLinesWithTheSpeakersLookAndTheThoughtBubble) {
    testsupport::TempDir temp;
    const std::string speechBox = e2e::ClickUi(0.0f, -250.0f);
    // Two taps after the first line has typed out: the third line, spoken by the left character
    // again, thinking of the quest's item.
    const auto run = e2e::RunGame(temp, {}, "dialog",
                                  std::string(kToTheDialog) + "wait 2.5\n" + speechBox + "wait 2.5\n" + speechBox +
                                      "wait 2.5\nscreenshot @PNG\n",
                                  {.offscreen = true, .untilMap = false, .keepIn = e2e::ArtifactDir("dialog-screens")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json* popup = DialogPopup(run.state);
    ASSERT_NE(popup, nullptr) << "the dialog is open";
    const json* left = Named(*popup, "Left");
    const json* right = Named(*popup, "Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE((*left)["active"].get<bool>());
    EXPECT_TRUE((*right)["active"].get<bool>());
    EXPECT_FLOAT_EQ(ScaleOf(*left), 1.0f) << "the speaker";
    EXPECT_FLOAT_EQ(ScaleOf(*right), 0.88f) << "the listener";
    const json* leftRibbon = Named(*popup, "LeftRibbon");
    const json* rightRibbon = Named(*popup, "RightRibbon");
    ASSERT_NE(leftRibbon, nullptr);
    EXPECT_TRUE((*leftRibbon)["active"].get<bool>());
    EXPECT_FALSE((*rightRibbon)["active"].get<bool>());
    const json* bubble = Named(*left, "ThoughtBubble");
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE((*bubble)["active"].get<bool>()) << bubble->dump();
    const json* item = Named(*bubble, "Item");
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->value("sprite", "").find("20104"), std::string::npos) << item->dump();
    EXPECT_FALSE((*Named(*right, "ThoughtBubble"))["active"].get<bool>());
    ASSERT_TRUE(run.frame.has_value());

    // One more tap on the box closes the dialog, and the tutorial goes on.
    const auto closed = e2e::RunGame(temp, {}, "dialog-closed",
                                     std::string(kToTheDialog) + "wait 2.5\n" + speechBox + "wait 2.5\n" + speechBox + "wait 2.5\n" +
                                         speechBox + "wait 1.5\n",
                                     {.untilMap = false, .dataDir = temp.Path() / "closed"});
    ASSERT_EQ(closed.exitCode, 0) << closed.output;
    EXPECT_EQ(DialogPopup(closed.state), nullptr);
    // The step after the dialog: the first quest's receive window.
    EXPECT_NE(closed.state["scenes"].dump().find("QuestReceiveWindowView"), std::string::npos);
}

}  // namespace
