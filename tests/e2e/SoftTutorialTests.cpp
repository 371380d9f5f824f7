// The soft tutorials end to end: after the start-up tutorial the first soft tutorial unlocks (its
// condition is the start-up tutorial's last step), the driver follows its arrow to its end, the
// tutorial chained to it unlocks and is followed too, and a second start shows neither again.

#include "e2e/Process.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

using nlohmann::json;

struct Run {
    json state;
    std::string output;
    int exitCode = -1;
};

Run RunGame(const std::string& name, const std::string& script, const std::filesystem::path& dataDir) {
    const auto dir = std::filesystem::current_path() / "tutorial-screens";
    std::filesystem::create_directories(dir);
    const auto file = dir / (name + ".txt");
    const auto dump = dir / (name + ".json");
    std::filesystem::remove(dump);
    testsupport::WriteFile(file, script);
    const auto result = e2e::RunProgram(
        "merge-game", {"--headless", "--script", file.string(), "--dump-state", dump.string(), "--data-dir", dataDir.string()});
    Run run;
    run.exitCode = result.exitCode;
    run.output = result.output;
    if (std::filesystem::exists(dump)) run.state = json::parse(testsupport::ReadFile(dump));
    return run;
}

// The start-up tutorial followed to its end (as in the start-up tutorial's own test).
std::string StartupTutorial() {
    const std::string dialog = "wait 2.5\nclick 225 400\nwait 2.5\nclick 225 400\nwait 2.5\nclick 225 400\n";
    return std::string("wait-map\nwait 1.5\n"
                       "tutorial follow\nwait 2\n"
                       "tutorial follow\nwait 1.5\n"
                       "tutorial continue\nwait 1\n"
                       "tutorial continue\nwait 1\n") +
           dialog + "wait 1.5\nkey escape tap\nwait 1.5\n" + "tutorial follow\nwait 2\n" + "tutorial follow\nwait 2\n" +
           "key escape tap\nwait 1.5\n" + dialog + "wait 3\n" + dialog + "wait 1.5\nkey escape tap\nwait 1.5\n";
}

const json* Active(const json& soft, const std::string& id) {
    for (const auto& entry : soft["active"])
        if (entry["id"] == id) return &entry;
    return nullptr;
}

bool Lists(const json& array, const std::string& id) {
    for (const auto& entry : array)
        if (entry == id) return true;
    return false;
}

const json* Saved(const json& player, const std::string& id) {
    for (const auto& entry : player["tutorials"]["soft"])
        if (entry["id"] == id) return &entry;
    return nullptr;
}

TEST(SoftTutorialEndToEnd, ATutorialUnlocksByItsConditionIsFollowedToItsEndAndNotShownAgain) {
    testsupport::TempDir temp;
    const auto data = temp.Path() / "data";

    // Before the start-up tutorial ends, nothing is unlocked.
    const auto early = RunGame("soft-early", "wait-map\nwait 1.5\n", data / "early");
    ASSERT_EQ(early.exitCode, 0) << early.output;
    ASSERT_TRUE(early.state.contains("softTutorials")) << early.output;
    EXPECT_EQ(early.state["softTutorials"]["active"], json::array()) << early.state["softTutorials"].dump(1);

    // Once the start-up tutorial has ended, the first one points at the building it built.
    const auto shown = RunGame("soft-shown", StartupTutorial() + "wait 1\n", data / "shown");
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    const json* tap = Active(shown.state["softTutorials"], "building_tap");
    ASSERT_NE(tap, nullptr) << shown.state["softTutorials"].dump(1);
    EXPECT_EQ((*tap)["step"], 0);
    ASSERT_EQ((*tap)["handler"]["arrows"].size(), 1u) << tap->dump(1);
    const std::string building = (*tap)["handler"]["arrows"][0]["target"].get<std::string>();
    bool drawn = false;
    for (const auto& arrow : shown.state["pointerArrows"]) drawn = drawn || arrow["target"] == building;
    EXPECT_TRUE(drawn) << shown.state["pointerArrows"].dump(1);

    const auto first = RunGame("soft-tutorial",
                               StartupTutorial() + "wait 1\n"
                                                   // the building tapped, then the characters' button
                                                   "tutorial soft building_tap\nwait 1\n"
                                                   "tutorial soft characters_button\nwait 1.5\nkey escape tap\nwait 1\n",
                               data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const json& soft = first.state["softTutorials"];
    EXPECT_TRUE(Lists(soft["completed"], "building_tap")) << soft.dump(1);
    EXPECT_TRUE(Lists(soft["completed"], "characters_button")) << soft.dump(1);
    EXPECT_EQ(Active(soft, "building_tap"), nullptr) << soft.dump(1);
    const json& player = first.state["player"];
    ASSERT_NE(Saved(player, "building_tap"), nullptr) << player["tutorials"].dump();
    EXPECT_EQ((*Saved(player, "building_tap"))["complete"], true);

    // A second start: the completed tutorials stay completed, nothing points anywhere for them.
    const auto second = RunGame("soft-tutorial-again", "wait-map\nwait 2\n", data);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const json& again = second.state["softTutorials"];
    EXPECT_EQ(Active(again, "building_tap"), nullptr) << again.dump(1);
    EXPECT_EQ(Active(again, "characters_button"), nullptr) << again.dump(1);
    EXPECT_TRUE(Lists(again["completed"], "building_tap")) << again.dump(1);
    EXPECT_TRUE(Lists(again["completed"], "characters_button")) << again.dump(1);
}

}  // namespace
