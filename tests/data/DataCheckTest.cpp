/*
 * Runs the data check over a temporary copy of the sample configs and compares its exit code and
 * report with what each test expects. The fixture fills a new folder for each test, Edit rewrites
 * one JSON file in it, and Check runs the checker and captures its text. The parameterised cases
 * break a single reference or value at a time and look for the message that names it. The last
 * test reads the game's own assets in place instead of the sample.
 */
#include "ConfigTestSupport.hpp"

#include "app/checker/DataCheck.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Replaces whatever output held with the complete report, so a failing expectation can print it.
// The code comes back unchanged: these tests expect 0 for sound data and 1 for broken data.
int Check(const std::filesystem::path& assets, std::string& output) {
    std::ostringstream out;
    const int code = App::Checker::RunDataCheck(assets, out);
    output = out.str();
    return code;
}

class DataCheckTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so an edit made in one case cannot
    // reach the next.
    DataCheckTest() {
        // The folder has to exist first, because copy_file does not create parent directories.
        // copy_file also throws on anything but a regular file, so the sample folder must stay
        // flat.
        std::filesystem::create_directories(assets_.Path() / "Configs");
        for (const auto& entry : std::filesystem::directory_iterator(configtest::SampleDir()))
            std::filesystem::copy_file(entry.path(), assets_.Path() / "Configs" / entry.path().filename());
    }
    // Parses the file, lets the callback alter the document in place and writes it back whole. The
    // callback gets a mutable document, where operator[] adds a null member for an unknown key
    // instead of failing. A mistyped key in a case therefore adds something new and leaves the
    // intended member as it was.
    void Edit(const std::string& file, const std::function<void(nlohmann::json&)>& change) {
        const auto path = assets_.Path() / "Configs" / file;
        auto json = nlohmann::json::parse(testsupport::ReadFile(path));
        change(json);
        testsupport::WriteFile(path, json.dump());
    }
    testsupport::TempDir assets_;
};

// This is the baseline for the broken cases: only if the untouched sample gives 0 does a later 1
// come from the edit.
TEST_F(DataCheckTest, TheSampleIsSound) {
    std::string output;
    EXPECT_EQ(Check(assets_.Path(), output), 0) << output;
    EXPECT_NE(output.find("every reference is sound"), std::string::npos) << output;
}

// One way to break the sample. The name becomes the test's suffix, so it must be unique and hold
// only letters, digits and underscores. The file is relative to Configs, and reported is a
// fragment of the report, not the whole of it.
struct BrokenCase {
    const char* name;
    const char* file;
    std::function<void(nlohmann::json&)> change;
    const char* reported;
};

// DataCheckTest already derives from testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class DataCheckBroken : public DataCheckTest, public ::testing::WithParamInterface<BrokenCase> {};

// The edit must reach the disk before Check runs, since the checker is given only the folder path.
// Both the code and the text are tested, so a failure for some other reason does not pass.
TEST_P(DataCheckBroken, FailsNamingTheReference) {
    Edit(GetParam().file, GetParam().change);
    std::string output;
    EXPECT_EQ(Check(assets_.Path(), output), 1) << output;
    EXPECT_NE(output.find(GetParam().reported), std::string::npos) << output;
}

// The indexes and ids here follow the sample data, so changing the sample can break a case. In
// Chain, for example, the pushed "59999" is reported as ItemIds[3] because the chain already lists
// three items. In LockIcon only X becomes 40, so the report shows (40; 1) with the sample's own Y.
INSTANTIATE_TEST_SUITE_P(
    References, DataCheckBroken,
    ::testing::Values(
        BrokenCase{"Chain", "ItemTypesData.json", [](auto& j) { j["ItemTypes"][0]["ItemIds"].push_back("59999"); },
                   "ItemTypesData.json: chain \"500\" ItemIds[3]: map item \"59999\" does not exist"},
        BrokenCase{"ChainOrder", "Collectables.json", [](auto& j) { j["Collectables"][0]["MergeResultId"] = "50003"; },
                   "\"50001\" merges into \"50003\", but the chain's next stage is \"50002\""},
        BrokenCase{"MergeResult", "Buildings.json", [](auto& j) { j["Buildings"][2]["MergeResultId"] = "20199"; },
                   "Buildings.json: \"20104\" MergeResultId: map item \"20199\" does not exist"},
        BrokenCase{"Generation", "Obstacles.json",
                   [](auto& j) { j["Obstacles"][0]["ObstacleStates"][0]["GeneratedItems"]["GenerationParams"][0]["Id"] = "x"; },
                   "Obstacles.json: \"30001\" ObstacleStates[0] GenerationParams[0]: map item \"x\" does not exist"},
        BrokenCase{"RewardItem", "GameRewards.json", [](auto& j) { j["Rewards"][2]["RewardsItems"][0]["BonusReward"]["MapItemId"] = "q"; },
                   "reward \"bonus\" RewardsItems[0] BonusReward: map item \"q\" does not exist"},
        BrokenCase{"QuestReward", "StoryQuests.json", [](auto& j) { j["Quests"][0]["RewardsId"] = "gone"; },
                   "StoryQuests.json: quest \"sq1\" RewardsId: reward \"gone\" does not exist"},
        BrokenCase{"QuestDialog", "StoryQuests.json", [](auto& j) { j["Quests"][0]["ReceiveDialogId"] = "7"; },
                   "ReceiveDialogId: dialog \"7\" does not exist"},
        BrokenCase{"QuestCondition", "StoryQuests.json",
                   [](auto& j) { j["Quests"][1]["QuestUnlockCondition"]["RequiredQuestId"] = "sq9"; },
                   "QuestUnlockCondition: quest \"sq9\" does not exist"},
        BrokenCase{"CellLocation", "MapData.json", [](auto& j) { j["Cells"][0]["lid"] = "3"; },
                   "MapData.json: Cells[0] (-1; 0): location \"3\" does not exist"},
        BrokenCase{"CellBounds", "MapData.json", [](auto& j) { j["Cells"].push_back({{"crd", {{"X", -2}, {"Y", 0}}}, {"lid", "1"}, {"p", true}}); },
                   "(-2; 0): the cell lies outside the map bounds"},
        BrokenCase{"LockIcon", "MapData.json", [](auto& j) { j["LockIconsPositions"]["2"]["X"] = 40; },
                   "LockIconsPositions \"2\": cell (40; 1) is not a map cell"},
        BrokenCase{"DialogSpeaker", "DialogsData.json", [](auto& j) { j["DialogsData"][0]["DialogSequence"][0]["ActorId"] = "z"; },
                   "speaker \"z\" is not an acting character"},
        BrokenCase{"AdPlacement", "StoreData.json", [](auto& j) { j["Packs"][1]["Placement"] = "nowhere"; },
                   "pack \"ad1\" (ConfigsData.Store.Packs.AdPurchasePack): ad placement \"nowhere\" is not in AdPlacements.json"},
        BrokenCase{"DailyTask", "DailyTasks.json", [](auto& j) { j["DailyTasks"][0]["RequirementData"].erase("$type"); },
                   "DailyTasks.json: task \"d1\": RequirementData names no requirement kind"},
        BrokenCase{"SoftTutorial", "SoftTutorials.json", [](auto& j) { j["SoftTutorials"][0]["UnlockCondition"]["LocationId"] = "5"; },
                   "SoftTutorials.json: tutorial \"st1\": location \"5\" does not exist"},
        BrokenCase{"SoftTutorialStep", "SoftTutorials.json",
                   [](auto& j) {
                       // Replaces the whole condition, not one member, because a different
                       // condition kind is needed to refer to a step.
                       j["SoftTutorials"][0]["UnlockCondition"] = {
                           {"$type", "ConfigsData.Tutorial.HardTutorialStepCompleteUnlockCondition, Game"}, {"StepId", "Soft_st2"}};
                   },
                   "SoftTutorials.json: tutorial \"st1\": step \"Soft_st2\" is no tutorial step"},
        BrokenCase{"EmptyHouseStage", "Houses.json",
                   [](auto& j) { j["Houses"][0]["GenerationStages"][0]["ItemsGenerationRules"]["Count"] = 0; },
                   "Houses.json: \"32001\" GenerationStages[0]: the stage gives no items"},
        BrokenCase{"UnknownType", "GameRewards.json", [](auto& j) { j["Rewards"][0]["RewardsItems"][0]["$type"] = "Gold, Game"; },
                   "GameRewards.json: Rewards[0].RewardsItems[0].$type: \"Gold, Game\" is not a kind of"}),
    [](const auto& info) { return std::string(info.param.name); });

// An absent file has to come back as a normal report line with code 1, not as an exception out of
// the checker.
TEST_F(DataCheckTest, AMissingFileIsReported) {
    std::filesystem::remove(assets_.Path() / "Configs" / "VfxData.json");
    std::string output;
    EXPECT_EQ(Check(assets_.Path(), output), 1);
    EXPECT_NE(output.find("broken: VfxData.json: the file is missing"), std::string::npos) << output;
}

// The game's own design data must pass once it is complete.
TEST(DataCheckAssetsTest, TheShippedAssetsAreSound) {
    const auto assets = testsupport::SourceDir() / "assets";
    // GTEST_SKIP returns from the test at the first missing file, so incomplete data counts as
    // skipped and the check below runs only when each file in the table exists.
    for (const ConfigsData::ConfigFileRow& row : ConfigsData::ConfigFileTable())
        if (!std::filesystem::exists(assets / "Configs" / row.fileName))
            GTEST_SKIP() << "assets/Configs is not complete yet (" << row.fileName << " missing)";
    std::string output;
    EXPECT_EQ(Check(assets, output), 0) << output;
}

}  // namespace
