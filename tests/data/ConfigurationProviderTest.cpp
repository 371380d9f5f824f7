/*
 * Runs ConfigurationProvider over a private copy of the sample files and checks loading,
 * reloading, lookups and the copies kept in the data folder. A load first copies the asset files
 * to the data folder, then waits for its delay, and then reads and stores the configurations. The
 * tests change files on either side between loads and compare configuration pointers, file times
 * and captured errors. A successful load also sets the field size in GridCoordinatesConverter,
 * which is static state shared by the tests, so it is put back afterwards.
 */
#include "ConfigTestSupport.hpp"

#include <chrono>
#include "data/config/MapConfigs.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "app/helpers/GridCoordinatesConverter.hpp"

#include <gtest/gtest.h>

namespace {

using namespace ConfigsData;
using engine::log::Level;
using engine::log::LogCapture;

// GoogleTest builds a new fixture object for each test, so each one starts with its own temporary
// folders and a provider that has loaded nothing.
class ConfigurationProviderTest : public ::testing::Test {
protected:
    // The converter's value is static and outlives the fixture. Without this reset, one test's map
    // would leak into the next.
    void TearDown() override { Helpers::GridCoordinatesConverter::SetFieldSize({0, 0}); }
    configtest::SampleConfigs configs;
};

TEST_F(ConfigurationProviderTest, LoadsEveryTableFileThroughTheDataFolder) {
    // Starts from a known value, so that the field start checked at the end can only come from
    // this load.
    Helpers::GridCoordinatesConverter::SetFieldSize({0, 0});
    LogCapture capture;
    ASSERT_TRUE(configs.Load()) << configs.provider.LastError();
    EXPECT_EQ(capture.Count(Level::Error), 0);
    // One line is expected for each of the 39 rows of the file table. Adding a row means changing
    // this number and the table size below, and adding a sample file.
    EXPECT_EQ(capture.Count(Level::Info, "Deserializing config: "), 39);
    for (const ConfigFileRow& row : ConfigFileTable())
        EXPECT_TRUE(std::filesystem::exists(configs.dataDir.Path() / row.fileName)) << row.fileName;
    EXPECT_EQ(ConfigFileTable().size(), 39U);
    ASSERT_NE(configs.provider.GetConfiguration<MapData>(), nullptr);
    EXPECT_NE(configs.provider.GetConfiguration<Models::Timers::TimerConfiguration>(), nullptr);
    EXPECT_EQ(Helpers::GridCoordinatesConverter::FieldStartPoint(), (engine::Vector2Int{-1, 0}));
}

TEST_F(ConfigurationProviderTest, ObjectLookupPrefersTitleDataForItsFamiliesOnly) {
    ASSERT_TRUE(configs.Load());
    // Before title data: local records.
    auto local = configs.provider.GetObjectDataById("20102");
    // Fatal, because the next line uses the record.
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->Name, "B1");

    nlohmann::json buildings = configs.Json("Buildings.json");
    // Renames the building in the title data only; the sample file still says "B1". The name
    // returned later thus shows which source answered.
    buildings["Buildings"][0]["Name"] = "FromServer";
    nlohmann::json houses = configs.Json("Houses.json");
    houses["Houses"][0]["ID"] = "32999";  // a house only the title data has
    configs.SetTitleData({{"buildingsConfiguration", buildings}, {"housesConfiguration", houses}});

    EXPECT_EQ(configs.provider.GetObjectDataById("20102")->Name, "FromServer");
    LogCapture capture;
    // Houses are not looked up in title data, so an id that exists only there is not found and is
    // logged once.
    EXPECT_EQ(configs.provider.GetObjectDataById("32999"), nullptr);
    EXPECT_EQ(capture.Count(Level::Error, "Object with id 32999 was not found in configs"), 1);
    EXPECT_NE(configs.provider.GetObjectDataById("32001"), nullptr);  // houses: local copy
    EXPECT_NE(configs.provider.GetObjectDataById("81001"), nullptr);  // mirror booster, local only
}

TEST_F(ConfigurationProviderTest, LookedUpRecordsOutliveAReload) {
    ASSERT_TRUE(configs.Load());
    // Holds shared ownership, which is what allows the record to be read after the reload has
    // replaced the configuration it came from.
    const auto record = configs.provider.GetObjectDataById("40001");
    ASSERT_TRUE(configs.Load());
    EXPECT_EQ(record->ID, "40001");  // the old configuration is kept alive by the record
    // Compares addresses, not contents. As the old record is still alive, the new one cannot reuse
    // its address, so a difference proves that the reload built a new record.
    EXPECT_NE(configs.provider.GetObjectDataById("40001"), record);
}

TEST_F(ConfigurationProviderTest, GenerationRulesByStateFollowTheFamily) {
    ASSERT_TRUE(configs.Load());
    struct Case {
        const char* id;
        int state;
        bool found;
    };
    // For 20104 the state plays no part: -1 and 99 both give rules. For 30001 and 32001 it selects
    // a state, so state 0 has rules, while state 1 and, for 30001, the negative state give null.
    // The other ids have no rules or, like "nope", no record, and those are null as well.
    for (const Case c : {Case{"20104", -1, true}, Case{"20104", 99, true}, Case{"40001", 5, true}, Case{"30001", 0, true},
                         Case{"30001", 1, false}, Case{"30001", -1, false}, Case{"32001", 0, true}, Case{"32001", 1, false},
                         Case{"31001", 0, false}, Case{"70001", 0, false}, Case{"50001", 0, false}, Case{"nope", 0, false}}) {
        const auto rules = configs.provider.GetGenerationRulesById(c.id, c.state);
        // The id and state are printed because the loop would otherwise not show which case
        // failed.
        EXPECT_EQ(rules != nullptr, c.found) << c.id << " state " << c.state;
    }
    EXPECT_EQ(configs.provider.GetGenerationRulesById("20104", 0)->Count, 2);
}

TEST_F(ConfigurationProviderTest, GeneratorSearchAndMergeChains) {
    ASSERT_TRUE(configs.Load());
    EXPECT_EQ(configs.provider.GetGeneratorDesignId("50002", false), "20103");
    // With true as the second argument obstacles are left out of the search, so this item has no
    // generator. With false, on the next line, the obstacle 30001 is found.
    EXPECT_EQ(configs.provider.GetGeneratorDesignId("90001", true), std::nullopt);   // only an obstacle makes it
    EXPECT_EQ(configs.provider.GetGeneratorDesignId("90001", false), "30001");
    EXPECT_EQ(configs.provider.GetGeneratorDesignId("90002", false), "32001");       // a house
    EXPECT_EQ(configs.provider.GetGeneratorDesignId("70001", false), std::nullopt);

    // Filled beforehand to show that a failed attempt clears the output, so that a caller cannot
    // take an old id for a new result.
    std::string dataId = "stale";
    EXPECT_FALSE(ConfigurationProvider::TryToGenerate({}, "50001", dataId));
    EXPECT_EQ(dataId, "");

    std::vector<std::string> chain;
    // The whole chain is returned in order, not just the part from the given item on: asking for
    // the middle item 50002 also gives 50001 before it.
    EXPECT_TRUE(configs.provider.TryGetItemProgression("50002", chain));
    EXPECT_EQ(chain, (std::vector<std::string>{"50001", "50002", "50003"}));
    LogCapture capture;
    // The vector still holds three ids from the call above, and the failed call has to empty it.
    EXPECT_FALSE(configs.provider.TryGetItemProgression("30001", chain));
    EXPECT_TRUE(chain.empty());
    EXPECT_EQ(capture.Count(Level::Error, "Can't find item's progression! Item's design ID: 30001"), 1);
}

// A bad file stops the load with an error naming the file and the member, and the configuration
// read earlier for that class stays in force.
struct BadFileCase {
    // The asset file to write, its new contents, and the beginning of the error that is expected.
    const char* file;
    const char* text;
    const char* error;
};

class ConfigurationProviderBadFiles : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(ConfigurationProviderBadFiles, StopTheLoadAndKeepThePreviousConfiguration) {
    configtest::SampleConfigs configs;
    // The first load has to succeed, because the test needs earlier configurations that the failed
    // load could wrongly replace.
    ASSERT_TRUE(configs.Load());
    const auto previousMap = configs.provider.GetConfiguration<MapData>();
    const auto previousRewards = configs.provider.GetConfiguration<RewardConfig>();
    const auto previousStore = configs.provider.GetConfiguration<Store::StoreConfiguration>();
    // A marker that differs from the start point the sample map gives, (-1, 0). If the failed load
    // set the field size, the check further down would see it.
    Helpers::GridCoordinatesConverter::SetFieldSize({9, 9});

    // Replaces a sample file, or adds a new one in the case of "Extra.json".
    configs.Write(GetParam().file, GetParam().text);
    LogCapture capture;
    EXPECT_FALSE(configs.Load());
    // Calling rfind with position 0 only tests whether the text starts with the expected error.
    // Details added after it, such as those of the JSON parser, are not compared.
    EXPECT_EQ(configs.provider.LastError().rfind(GetParam().error, 0), 0U) << configs.provider.LastError();
    EXPECT_EQ(capture.Count(Level::Error, GetParam().error), 1);
    // These are pointer comparisons, so the same objects must still be in force. Whichever file is
    // bad, all three stay, which means that files read without trouble in the failed load are not
    // stored either.
    EXPECT_EQ(configs.provider.GetConfiguration<MapData>(), previousMap);
    EXPECT_EQ(configs.provider.GetConfiguration<RewardConfig>(), previousRewards);
    EXPECT_EQ(configs.provider.GetConfiguration<Store::StoreConfiguration>(), previousStore);
    EXPECT_EQ(Helpers::GridCoordinatesConverter::FieldStartPoint(), (engine::Vector2Int{9, 9}));  // not set
    // Reached even when a check above fails, since the checks after the marker was set are not
    // fatal ones.
    Helpers::GridCoordinatesConverter::SetFieldSize({0, 0});
}

// The cases cover cut-off JSON, a wrong value type, a missing member at the top and deeper down,
// an unknown "$type", a missing "$type" where one is required, and a file without a table row.
// Most of the errors give the full path to the member, with list positions counted from 0.
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigurationProviderBadFiles,
    ::testing::Values(
        BadFileCase{"MapData.json", R"({"MinX": 0, "Cells": [)", "MapData.json: not valid JSON"},
        BadFileCase{"MapData.json", R"({"MinX": 0, "Cells": [{"crd": {"X": "0", "Y": 0}, "lid": "1", "p": true}]})",
                    "MapData.json: Cells[0].crd.X: expected a number"},
        BadFileCase{"MapData.json", R"({"MinX": 0, "MinY": 0})", "MapData.json: Cells: required member is missing"},
        BadFileCase{"GameRewards.json",
                    R"({"Rewards": [{"Id": "r", "RewardsItems": [{"$type": "Services.Rewards.RewardTypes.Coins, Game", "Amount": 1}]}]})",
                    "GameRewards.json: Rewards[0].RewardsItems[0].$type: \"Services.Rewards.RewardTypes.Coins, Game\" is not "
                    "a kind of Services.Rewards.RewardTypes.IRewardItem"},
        BadFileCase{"StoreData.json",
                    R"({"Packs": [{"$type": "ConfigsData.Store.Packs.RewardlessPurchasePack, Game", "Id": "x", "RewardItem": {"Amount": 1}}]})",
                    "StoreData.json: Packs[0].RewardItem: missing \"$type\" for a Services.Rewards.RewardTypes.IRewardItem"},
        BadFileCase{"Buildings.json", R"({"Buildings": [{"ID": "b", "ItemsGenerationRules": {"Count": 1, "GenerationParams": []}}]})",
                    "Buildings.json: Buildings[0].ItemsGenerationRules.CharacterGenerationParams: required member is missing"},
        BadFileCase{"Extra.json", R"({})", "Extra.json: the file table has no row for this file"}));

TEST_F(ConfigurationProviderTest, InvalidJsonIsNamed) {
    // The array and the object are never closed, so the parser runs into the end of the text.
    configs.Write("Chests.json", "{\"Chests\": [");
    EXPECT_FALSE(configs.Load());
    EXPECT_EQ(configs.provider.LastError().rfind("Chests.json: not valid JSON", 0), 0U) << configs.provider.LastError();
}

TEST_F(ConfigurationProviderTest, AnUnknownFileFailsAfterEveryFileWasWritten) {
    configs.Write("AAA.json", "{}");  // read first, in name order
    EXPECT_FALSE(configs.Load());
    // The copies are complete even though the load failed on the first file it read, which shows
    // that copying ends before reading begins.
    for (const ConfigFileRow& row : ConfigFileTable())
        EXPECT_TRUE(std::filesystem::exists(configs.dataDir.Path() / row.fileName)) << row.fileName;
    EXPECT_EQ(configs.provider.GetConfiguration<MapData>(), nullptr);  // nothing stored
}

TEST_F(ConfigurationProviderTest, AMissingFileIsANullConfigurationWithOneErrorLine) {
    configs.Remove("MidasTouchData.json");
    LogCapture capture;
    // A missing file does not fail the load, unlike a malformed or an unknown one. Its
    // configuration is null, so users of the provider have to check for that.
    EXPECT_TRUE(configs.Load());
    EXPECT_EQ(configs.provider.GetConfiguration<MidasTouchConfig>(), nullptr);
    // Together with the next line this shows that the message about the missing file is the only
    // error logged.
    EXPECT_EQ(capture.Count(Level::Error), 1);
    EXPECT_EQ(capture.Count(Level::Error, "MidasTouchData.json is missing"), 1);
}

TEST_F(ConfigurationProviderTest, AFailedAssetRequestIsAFailedLoad) {
    // Removes the asset folder itself, so the request for the assets fails as a whole, which is a
    // different case from a single missing file.
    std::filesystem::remove_all(configs.assetsDir.Path());
    LogCapture capture;
    EXPECT_FALSE(configs.Load());
    EXPECT_EQ(capture.Count(Level::Error, "loading the \"Configs\" assets failed"), 1);
    EXPECT_EQ(configs.provider.GetConfiguration<MapData>(), nullptr);
}

TEST_F(ConfigurationProviderTest, ASecondLoadReplacesEveryConfiguration) {
    ASSERT_TRUE(configs.Load());
    // Keeping the first configuration alive makes the pointer comparison below meaningful, as its
    // address cannot be used again.
    const auto first = configs.provider.GetConfiguration<BuildingsConfig>();
    configs.Write("Buildings.json", R"({"Buildings": [{"ID": "new", "ObjectSize": {"X": 1, "Y": 1}}]})");
    ASSERT_TRUE(configs.Load());
    const auto second = configs.provider.GetConfiguration<BuildingsConfig>();
    EXPECT_NE(first, second);
    EXPECT_NE(second->GetBuildingData("new"), nullptr);
    // A reload replaces the records and does not merge them: a building that is no longer in the
    // file is gone.
    EXPECT_EQ(second->GetBuildingData("20102"), nullptr);
}

TEST_F(ConfigurationProviderTest, TheDataFolderCopyIsRewrittenOnlyWhenItsBytesDiffer) {
    ASSERT_TRUE(configs.Load());
    const auto dir = configs.dataDir.Path();
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    // Moves the copies a day back, so that a rewrite is visible in the file time however coarse
    // the file system's clock is. Houses stays as it is, Buildings gets a new asset, and Chests
    // gets a damaged copy.
    for (const char* name : {"Houses.json", "Buildings.json", "Chests.json"}) std::filesystem::last_write_time(dir / name, old);
    configs.Write("Buildings.json", R"({"Buildings": [{"ID": "new"}]})");
    // The same size, other bytes: a damaged copy is put right too.
    const std::string chests = configs.Read("Chests.json");
    std::string damaged = chests;
    // Changes one character in the middle and keeps the length. A blank becomes a tab and anything
    // else becomes a blank, so the byte differs in either case and comparing sizes alone would
    // miss it.
    damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == ' ' ? '\t' : ' ';
    testsupport::WriteFile(dir / "Chests.json", damaged);
    // Writing the damaged copy gave it a new time, so it is set back to match the others.
    std::filesystem::last_write_time(dir / "Chests.json", old);
    // The folder's list of copies, damaged too: it only ever spares a comparison.
    testsupport::WriteFile(dir / ".copies", "Houses.json 12 zz\nChests.json");

    ASSERT_TRUE(configs.Load()) << configs.provider.LastError();
    EXPECT_EQ(std::filesystem::last_write_time(dir / "Houses.json"), old) << "an equal copy was written again";
    EXPECT_NE(std::filesystem::last_write_time(dir / "Buildings.json"), old);
    EXPECT_EQ(testsupport::ReadFile(dir / "Chests.json"), chests);

    // Copies still as the last load left them are kept as they are.
    const auto buildingsTime = std::filesystem::last_write_time(dir / "Buildings.json");
    // Nothing has changed since the last load, so this one must leave even the recently written
    // Buildings copy untouched.
    ASSERT_TRUE(configs.Load()) << configs.provider.LastError();
    EXPECT_EQ(std::filesystem::last_write_time(dir / "Buildings.json"), buildingsTime);
    EXPECT_EQ(std::filesystem::last_write_time(dir / "Houses.json"), old);
    EXPECT_EQ(testsupport::ReadFile(dir / "Chests.json"), chests);
}

// The list of copies: each line is a name, a size, a hash in hexadecimal and a time, or it is
// left out; a later line of the same name wins.
TEST(CopyListTest, ReadsWholeLinesOnly) {
    // The lines mix valid entries with ones that break a single rule each. A word must be a number
    // in full: "3.5" is refused rather than read as 3, and "fg" is refused because g is not a
    // hexadecimal digit. The size in the "Huge.json" line is 2 to the power of 64, one more than
    // 64 bits can hold.
    const auto records = ParseCopyList(
        "Houses.json 12 ff 1700000000123456789\n"
        "Chests.json\t7  a0b1  -5\r\n"          // other blanks, a time before the epoch
        "\n"
        "Extra.json 1 2 3 4\n"                   // a word too many
        "Short.json 1 2\n"                       // too few
        "Size.json x 2 3\n"                      // not numbers
        "Hash.json 1 fg 3\n"
        "Time.json 1 2 3.5\n"
        "Negative.json -1 2 3\n"                 // a size is never negative
        "Huge.json 18446744073709551616 2 3\n"   // beyond 64 bits
        "Houses.json 13 ee 1\n"
        "   Last.json 3 4 5");                    // blanks before, no line end after
    // Houses appears twice, and the later line, 13 ee 1, is the one kept. Comparing whole maps
    // also proves that none of the refused names got in.
    const std::map<std::string, CopyRecord> expected = {
        {"Houses.json", {13, 0xee, 1}}, {"Chests.json", {7, 0xa0b1, -5}}, {"Last.json", {3, 4, 5}}};
    EXPECT_EQ(records, expected);
    EXPECT_TRUE(ParseCopyList("").empty());
}

TEST_F(ConfigurationProviderTest, LoadingWaitsBetweenCopyingAndReading) {
    engine::Scheduler scheduler;
    // Makes this scheduler the current one for the scope. It is declared after the scheduler, so
    // it is destroyed first and never outlives it.
    engine::Scheduler::ScopedCurrent current(scheduler);
    // A provider of its own, because the one in the fixture has a delay of zero and would finish
    // at once. It has no title data.
    ConfigurationProvider provider(configs.source, configs.dataDir.Path(), nullptr, 0.2);
    auto task = provider.LoadConfigs();
    // Runs the load up to its wait: the files are already copied, but nothing has been read or
    // stored.
    task.Start();
    EXPECT_FALSE(task.IsDone());
    EXPECT_TRUE(std::filesystem::exists(configs.dataDir.Path() / "MapData.json"));
    EXPECT_EQ(provider.GetConfiguration<MapData>(), nullptr);
    engine::FrameTime frame;
    // Plays frames at 0.101, 0.201 and 0.301 seconds, enough to pass the delay of 0.2. The limit
    // of three keeps a load that never finishes from hanging the test, and the added 0.001 keeps
    // the times clear of rounding at the boundary.
    for (int i = 1; i <= 3 && !task.IsDone(); ++i) {
        frame.time = frame.unscaledTime = 0.1 * i + 0.001;
        frame.frameCount = static_cast<std::uint64_t>(i);
        scheduler.RunFrame(frame);
    }
    ASSERT_TRUE(task.IsDone());
    EXPECT_TRUE(task.Result());
    EXPECT_NE(provider.GetConfiguration<MapData>(), nullptr);
}

TEST_F(ConfigurationProviderTest, SettingsThatWouldDivideByZeroFallBackToTheirDefaults) {
    // One setting is zero and the other negative, since both count as not positive. Each is
    // replaced by its default and logged, and the load still succeeds.
    configs.Write("TimerConfiguration.json", R"({"TimeExchangeRate": 0})");
    configs.Write("EnergyConfiguration.json", R"({"MaxEnergy": 10, "RestoreEnergyCount": -2})");
    LogCapture capture;
    ASSERT_TRUE(configs.Load());
    EXPECT_EQ(configs.provider.GetConfiguration<Models::Timers::TimerConfiguration>()->TimeExchangeRate, 60);
    EXPECT_EQ(configs.provider.GetConfiguration<Models::Designs::EnergyConfiguration>()->RestoreEnergyCount, 1);
    EXPECT_EQ(capture.Count(Level::Error, "TimeExchangeRate: 0 is not positive"), 1);
    EXPECT_EQ(capture.Count(Level::Error, "RestoreEnergyCount: -2 is not positive"), 1);
}

// The data folder's copies are a cache: one that cannot be written (a folder stands in its place)
// is logged and skipped, and the load goes on from the assets.
TEST_F(ConfigurationProviderTest, ACopyThatCannotBeWrittenIsSkipped) {
    const auto dir = configs.dataDir.Path();
    // The inner folder keeps "MapData.json" from being an empty directory, which a plain remove
    // could delete to make room for the file.
    std::filesystem::create_directories(dir / "MapData.json" / "inside");
    LogCapture capture;
    ASSERT_TRUE(configs.Load()) << configs.provider.LastError();
    EXPECT_EQ(capture.Count(Level::Error, "MapData.json; that copy is skipped"), 1);
    // The map is present although its copy could not be written, so its contents came from the
    // assets.
    EXPECT_NE(configs.provider.GetConfiguration<MapData>(), nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "Houses.json"));
    // The folder in the way is left alone, not deleted to make room for the copy.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "MapData.json"));
}

}  // namespace
