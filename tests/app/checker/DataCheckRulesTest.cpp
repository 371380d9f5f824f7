// `--check-data` over the shipped design folder with one fault each: every rule the game's loader
// or the backend applies is reported, naming the file and the member. Also run under ASan.

#include "app/checker/DataCheck.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <sstream>

namespace {

using nlohmann::json;

// One way of spoiling the data: the change is applied to the text of a single file, and the check
// must then print the expected words.
struct Fault {
    const char* what;
    // Written relative to the temporary copy, so it begins with Configs or Server.
    const char* file;  // under the assets folder
    // Works on raw text rather than on a parsed document, because some faults cannot be made
    // through one: 1e400 overflows a double, and the JSON library throws when it parses such a
    // number.
    std::function<void(std::string&)> change;
    // Searched for as a substring, so an entry may stop short of the full message, as "is too far
    // out" does.
    const char* reported;
};

// A member of a JSON text changed through the parsed document.
std::function<void(std::string&)> Edit(std::function<void(json&)> change) {
    // The change is moved into the returned function, so it lives as long as the table entry that
    // holds it.
    return [change = std::move(change)](std::string& text) {
        // Throws if the text is not JSON, so this suits files that are valid before the change.
        // Writing the document back loses the file's layout, which the check does not depend on.
        json doc = json::parse(text);
        change(doc);
        text = doc.dump();
    };
}

// Works on a private copy of both folders, so a spoiled file never touches the shipped ones. Whole
// folders are copied because some rules compare files with each other, such as a character's quest
// count or the obstacles on the map.
class DataCheckRulesTest : public ::testing::Test {
protected:
    DataCheckRulesTest() {
        const auto source = testsupport::SourceDir() / "assets";
        for (const char* folder : {"Configs", "Server"})
            std::filesystem::copy(source / folder, assets_.Path() / folder, std::filesystem::copy_options::recursive);
    }
    // Runs the check over the copy and gives its exit code: 0 for sound data, 1 when something is
    // reported. The output is replaced on each call, so it holds the latest run's messages and
    // nothing from earlier ones.
    int Check(std::string& output) {
        std::ostringstream out;
        const int code = App::Checker::RunDataCheck(assets_.Path(), out);
        output = out.str();
        return code;
    }
    testsupport::TempDir assets_;
};

// Checks the untouched copy first, then brings in the faults one at a time. Each must turn the
// exit code to 1 and be named in the output.
TEST_F(DataCheckRulesTest, TheShippedDataIsSoundAndEachFaultIsNamed) {
    std::string output;
    // Fatal on purpose: if the untouched data already failed, an exit code of 1 further down would
    // prove nothing about the fault brought in.
    ASSERT_EQ(Check(output), 0) << output;

    // Indexes in the expected paths count from 0, while levels count from 1: LevelInfos[2] is
    // reported as level 3, and an experience equal to the one before is already a fault. The first
    // entry expects RewardsItems[1], so it relies on the first shipped reward holding exactly one
    // item.
    const std::vector<Fault> faults = {
        {"null reward entry", "Configs/GameRewards.json", Edit([](json& j) { j["Rewards"][0]["RewardsItems"].push_back(nullptr); }),
         "GameRewards.json: Rewards[0].RewardsItems[1]: a null entry in a list"},
        {"number beyond double", "Configs/EnergyConfiguration.json",
         [](std::string& t) { t = R"({"MaxEnergy":1e400,"RestoreTime":60,"RestoreEnergyCount":1})"; },
         "EnergyConfiguration.json: not valid JSON"},
        {"number beyond int", "Configs/Locations.json", Edit([](json& j) { j["Locations"][0]["UnlockPrice"] = 1e30; }),
         "Locations.json: Locations[0].UnlockPrice: number out of range"},
        {"text for a number", "Configs/Buildings.json", Edit([](json& j) { j["Buildings"][0]["Xp"] = "2"; }),
         "Buildings.json: Buildings[0].Xp: expected a number"},
        {"zero max energy", "Configs/EnergyConfiguration.json", Edit([](json& j) { j["MaxEnergy"] = 0; }),
         "EnergyConfiguration.json: MaxEnergy: 0 is below 1"},
        {"zero restore time", "Configs/EnergyConfiguration.json", Edit([](json& j) { j["RestoreTime"] = 0; }),
         "EnergyConfiguration.json: RestoreTime: 0 is below 1"},
        {"levels not increasing", "Configs/LevelConfiguration.json",
         Edit([](json& j) { j["LevelInfos"][2]["Experience"] = j["LevelInfos"][1]["Experience"]; }),
         "LevelConfiguration.json: the experience of level 3 is not above the one before"},
        {"cell far outside", "Configs/MapData.json", Edit([](json& j) { j["Cells"][0]["crd"]["X"] = 100000; }),
         "is too far out"},
        {"negative price", "Configs/StoreData.json", Edit([](json& j) { j["Packs"][0]["Price"]["Amount"] = -5; }),
         "StoreData.json: Packs[0].Price.Amount: -5 is below 0"},
        {"negative unlock level", "Configs/Locations.json", Edit([](json& j) { j["Locations"][0]["UnlockLevel"] = -1; }),
         "Locations.json: Locations[0].UnlockLevel: -1 is below 0"},
        {"item of size 0x0", "Configs/Chests.json", Edit([](json& j) { j["Chests"][0]["ObjectSize"] = {{"X", 0}, {"Y", 0}}; }),
         "Chests.json: Chests[0].ObjectSize"},
        {"absurdly large item", "Configs/Buildings.json",
         Edit([](json& j) { j["Buildings"][0]["ObjectSize"] = {{"X", 1}, {"Y", 5000}}; }), "Buildings.json: Buildings[0].ObjectSize"},
        {"negative bonus amount", "Configs/GameRewards.json",
         Edit([](json& j) {
             // The outer reward and its amount of 1 are valid, so the complaint has to come from
             // the reward nested inside it.
             j["Rewards"][0]["RewardsItems"].push_back(
                 {{"$type", "Services.Rewards.RewardTypes.HardCurrencyBonusReward, Game"},
                  {"Amount", 1},
                  {"BonusReward", {{"$type", "Services.Rewards.RewardTypes.SoftCurrencyReward, Game"}, {"Amount", -3}}}});
         }),
         "BonusReward.Amount -3 is negative"},
        {"wheel stop sector outside", "Configs/StoreData.json",
         Edit([](json& j) {
             // Two rewards make two sectors, numbered 0 and 1, so 2 is the first value outside.
             j["Packs"].push_back({{"$type", "ConfigsData.Store.Packs.EnergyBonusShopPackData, Game"},
                                   {"Id", "wheel-test"},
                                   {"Rewards", {"a", "b"}},
                                   {"StopSector", 2}});
         }),
         "StopSector: 2 is outside the wheel's 2 sectors"},
        {"server options", "Server/server.json", [](std::string& t) { t = R"({"sessionIdleHours":0})"; },
         "Server/server.json: \"sessionIdleHours\" must be positive"},
        {"start field outside the map", "Server/StartField.json",
         Edit([](json& j) { j["cells"][0]["x"] = 4000; }), "Server/StartField.json: cell (4000"},
        {"store pack of another file", "Server/Store.json", Edit([](json& j) { j["soft"]["defaultPacks"] = {"no-such-pack"}; }),
         "Server/Store.json"},
        {"unreachable character count", "Configs/StoryQuests.json",
         Edit([](json& j) {
             // Raises the count wherever a condition names a character, so the test does not
             // depend on which quest holds such a condition.
             for (auto& q : j["Quests"])
                 for (auto& c : q["QuestCompletionConditions"])
                     if (c.contains("CharacterId")) c["RequiredEventsCount"] = 9;
         }),
         "needs 9 completed quests of character"},
        {"obstacles used up", "Configs/CharactersQuests.json",
         Edit([](json& j) {
             // With the story quests' own, more bushes and stones than the map has.
             j["Quests"][0]["QuestCompletionConditions"].push_back(
                 {{"$type", "ConfigsData.Quests.ObstacleDestroyQuestCondition, Game"},
                  {"RequiredEventsCount", 2},
                  {"ObstacleIds", {"80001", "80002"}}});
         }),
         "together need"},
    };
    // Non-fatal expectations keep the loop going, so one unreported fault does not hide the
    // results for the rest.
    for (const Fault& fault : faults) {
        const auto path = assets_.Path() / fault.file;
        // Kept to be written back at the end of the pass; otherwise the faults would pile up and a
        // later one could pass on an earlier one's exit code.
        const std::string original = testsupport::ReadFile(path);
        std::string text = original;
        fault.change(text);
        testsupport::WriteFile(path, text);
        EXPECT_EQ(Check(output), 1) << fault.what << ":\n" << output;
        EXPECT_NE(output.find(fault.reported), std::string::npos) << fault.what << ":\n" << output;
        testsupport::WriteFile(path, original);
    }
}

}  // namespace
