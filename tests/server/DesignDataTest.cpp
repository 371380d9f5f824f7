/*
 * Checks the loading of the design folder and the date, version and digest helpers used beside it.
 * The fault cases write a design folder into a temporary directory, replace one file in it and
 * expect an exception that names both the file and the fault. The shipped assets folder is loaded
 * as well, with a few of its values pinned and the number of disk looks bounded. The remaining
 * tests call helper functions directly and compare their results with fixed values.
 */
#include <gtest/gtest.h>

#include "ServerTestSupport.hpp"
#include "engine/assets/SharedFiles.hpp"
#include "server/DesignData.hpp"
#include "server/Util.hpp"

#include <filesystem>
#include <string>
#include <utility>

namespace servertest {
namespace {

// LoadDesignData has to report each fault as a std::runtime_error. An exception of another type
// would leave the loop, fail the test and keep the later cases from running.
TEST(DesignDataTest, FaultyDesignFilesStopTheStart) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        // A fragment of the expected exception text, so the words around it can change without
        // breaking the case.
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
        // The folder is written first and the faulty file over it. In the other order WriteDesign
        // could put its own version back and hide the fault.
        WriteDesign(dir.Path());
        testsupport::WriteFile(dir.Path() / c.file, c.text);
        try {
            (void)server::LoadDesignData(dir.Path());
            // ADD_FAILURE does not end the test, so the cases after an accepted fault still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.file), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST(DesignDataTest, ShippedDesignFolderLoads) {
    // The count is read before and after the load, and only the difference is judged.
    const auto looksBefore = engine::files::Counts().looks;
    const auto design = server::LoadDesignData(testsupport::SourceDir() / "assets");
    // Each design file is looked at on disk once, whichever of the loaders read it.
    std::size_t designFiles = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(testsupport::SourceDir() / "assets")) {
        const auto relative = entry.path().lexically_relative(testsupport::SourceDir() / "assets").string();
        // rfind with position 0 can match only at the very start, which makes it a prefix test:
        // "Configs/MapData.json" gives 0, while a path with "Configs/" further in gives npos.
        if (entry.is_regular_file() && (relative.rfind("Configs/", 0) == 0 || relative.rfind("Server/", 0) == 0)) {
            ++designFiles;
        }
    }
    // An upper bound, since a file that no loader reads costs no look. It is checked before
    // LoadServerOptions runs below, so that call cannot add to the difference.
    EXPECT_LE(engine::files::Counts().looks - looksBefore, designFiles);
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
    // Digits beyond the milliseconds are cut off, not rounded up. The 29th of February is valid
    // because 2024 is a leap year.
    EXPECT_EQ(server::FormatDate(server::ParseDate("2024-02-29T23:59:59.1234567Z").value()), "2024-02-29T23:59:59.123Z");
    // An offset is taken off to reach UTC, so 02:00+02:00 is 00:00. A date without any zone is
    // read as UTC.
    EXPECT_EQ(server::ParseDate("2024-03-01T02:00:00+02:00"), server::ParseDate("2024-03-01T00:00:00"));
    EXPECT_EQ(server::FormatDate(server::ParseDate("0001-01-01T00:00:00Z").value()), server::kUnsetDate);
    // The separator must be a "T"; a blank in its place gives no value, just as month 13 does.
    EXPECT_FALSE(server::ParseDate("2024-03-01 00:00:00Z"));
    EXPECT_FALSE(server::ParseDate("2024-13-01T00:00:00Z"));
    const auto now = server::ParseDate("2024-03-01T10:00:00Z").value();
    // The second argument shifts the day's start from midnight UTC, in minutes. Seen from 10:00, a
    // shift of 0 gives the next midnight, 720 gives 12:00 on the same day, and -60 gives 23:00 on
    // the same day.
    EXPECT_EQ(server::FormatDate(server::NextDayStart(now, 0)), "2024-03-02T00:00:00.000Z");
    EXPECT_EQ(server::FormatDate(server::NextDayStart(now, 12 * 60)), "2024-03-01T12:00:00.000Z");
    EXPECT_EQ(server::FormatDate(server::NextDayStart(now, -60)), "2024-03-01T23:00:00.000Z");
    // Parts compare as numbers: 9 is below 10, although as text "1.9" would sort after "1.10".
    EXPECT_LT(server::CompareVersions("1.9", "1.10"), 0);
    // Missing parts count as 0, which also puts the empty version below "0.0.1".
    EXPECT_EQ(server::CompareVersions("1.2", "1.2.0"), 0);
    EXPECT_GT(server::CompareVersions("2.0.1-beta", "2.0"), 0);
    EXPECT_LT(server::CompareVersions("", "0.0.1"), 0);
}

}  // namespace
// Account keys are the digest of the player's id: a stored account is found again only if it is
// exactly SHA-256. The lengths cross the one- and two-block padding boundaries.
TEST(DesignDataTest, AccountKeysAreSha256) {
    // Padding takes at least 9 bytes of a 64-byte block. So 55 bytes still fit into one block, 56
    // need a second one, and 64 fill a block and leave the padding to the next.
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // On failure the size is printed instead of the text, which is a million characters long in
    // the last case.
    for (const auto& [text, digest] : cases) EXPECT_EQ(server::Sha256Hex(text), digest) << text.size() << " bytes";
}

}  // namespace servertest
