#include <gtest/gtest.h>

#include "ServerTestSupport.hpp"
#include "server/DesignData.hpp"

namespace servertest {
namespace {

TEST(DesignDataTest, FaultyDesignFilesStopTheStart) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"levels not increasing", "Configs/LevelConfiguration.json",
         R"({"LevelInfos":[{"Level":1,"Experience":0},{"Level":2,"Experience":10},{"Level":3,"Experience":10}]})",
         "not above"},
        {"level 1 not at 0", "Configs/LevelConfiguration.json", R"({"LevelInfos":[{"Level":1,"Experience":5}]})",
         "level 1"},
        {"a level missing", "Configs/LevelConfiguration.json",
         R"({"LevelInfos":[{"Level":1,"Experience":0},{"Level":3,"Experience":10}]})", "level 2 is missing"},
        {"zero restore time", "Configs/EnergyConfiguration.json",
         R"({"MaxEnergy":10,"RestoreTime":0,"RestoreEnergyCount":1})", "RestoreTime"},
        {"start cell outside the map", "Server/StartField.json",
         R"({"cells":[{"x":9,"y":0,"r":1}],"items":{"elements":[{"d":"a","r":1}]}})", "outside"},
        {"cell without item", "Server/StartField.json", R"({"cells":[{"x":0,"y":0,"r":1}],"items":{}})",
         "same runtime ids"},
        {"runtime id twice", "Server/StartField.json",
         R"({"cells":[{"x":0,"y":0,"r":1}],"items":{"elements":[{"d":"a","r":1}],"chests":[{"d":"b","r":1}]}})",
         "used twice"},
        {"map without cells", "Configs/MapData.json", R"({"MinX":0,"MinY":0,"Cells":[]})", "empty"},
        {"not JSON", "Server/NewPlayer.json", "{", "not a JSON object"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        WriteDesign(dir.Path());
        testsupport::WriteFile(dir.Path() / c.file, c.text);
        try {
            (void)server::LoadDesignData(dir.Path());
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.file), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST(DesignDataTest, ShippedDesignFolderLoads) {
    const auto design = server::LoadDesignData(testsupport::SourceDir() / "assets");
    EXPECT_EQ(design.energy.maxEnergy, 100);
    EXPECT_EQ(design.energy.restoreTime, 120);
    EXPECT_EQ(design.MaxLevel(), 10);
    // The map reaches three columns left of and eleven rows below the first location.
    EXPECT_EQ(design.bounds.left, -3);
    EXPECT_EQ(design.bounds.right, 12);
    EXPECT_EQ(design.bounds.bottom, -11);
    const auto options = server::LoadServerOptions(testsupport::SourceDir() / "assets");
    EXPECT_GT(options.sessionIdleHours, 0);
}

TEST(DesignDataTest, DatesAndVersions) {
    EXPECT_EQ(server::FormatDate(server::ParseDate("2024-02-29T23:59:59.1234567Z").value()), "2024-02-29T23:59:59.123Z");
    EXPECT_EQ(server::ParseDate("2024-03-01T02:00:00+02:00"), server::ParseDate("2024-03-01T00:00:00"));
    EXPECT_EQ(server::FormatDate(server::ParseDate("0001-01-01T00:00:00Z").value()), server::kUnsetDate);
    EXPECT_FALSE(server::ParseDate("2024-03-01 00:00:00Z"));
    EXPECT_FALSE(server::ParseDate("2024-13-01T00:00:00Z"));
    const auto now = server::ParseDate("2024-03-01T10:00:00Z").value();
    EXPECT_EQ(server::FormatDate(server::NextDayStart(now, 0)), "2024-03-02T00:00:00.000Z");
    EXPECT_EQ(server::FormatDate(server::NextDayStart(now, 12 * 60)), "2024-03-01T12:00:00.000Z");
    EXPECT_EQ(server::FormatDate(server::NextDayStart(now, -60)), "2024-03-01T23:00:00.000Z");
    EXPECT_LT(server::CompareVersions("1.9", "1.10"), 0);
    EXPECT_EQ(server::CompareVersions("1.2", "1.2.0"), 0);
    EXPECT_GT(server::CompareVersions("2.0.1-beta", "2.0"), 0);
    EXPECT_LT(server::CompareVersions("", "0.0.1"), 0);
}

}  // namespace
}  // namespace servertest
