#include "engine/core/Preferences.hpp"
#include "engine/core/Log.hpp"

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The login id lives in the preferences: a torn or damaged file must not start a new account.
TEST(FilePreferences, ADamagedFileIsReadFromItsBackupCopy) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "prefs.json";
    {
        engine::FilePreferences prefs(file);
        prefs.SetString("UserId", "first-id");  // a single write keeps a backup copy too
    }
    struct Case {
        const char* what;
        std::string text;  // the main file; empty: removed (a crash between the two renames)
    };
    const Case cases[] = {{"torn", "{\"UserId\": \"fir"}, {"garbage", "\x01\x02zz"}, {"not an object", "[1,2]"}, {"missing", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text.empty()) {
            std::filesystem::remove(file);
        } else {
            testsupport::WriteFile(file, c.text);
        }
        engine::log::LogCapture capture;
        engine::FilePreferences prefs(file);
        EXPECT_EQ(prefs.GetString("UserId"), "first-id");
        EXPECT_EQ(prefs.LoadState(), engine::FilePreferences::State::FromBackup);
        EXPECT_EQ(capture.Count(engine::log::Level::Error, "backup copy"), 1);
        EXPECT_EQ(capture.Count("first-id"), 0);  // the id is never logged
        // The next write makes the main file good again and keeps the good backup.
        prefs.SetInt("Sound", 1);
        engine::FilePreferences again(file);
        EXPECT_EQ(again.LoadState(), engine::FilePreferences::State::Read);
        EXPECT_EQ(again.GetString("UserId"), "first-id");
    }

    // Neither readable: said so, not quietly started over.
    testsupport::WriteFile(file, "{");
    testsupport::WriteFile(dir.Path() / "prefs.json.bak", "{");
    engine::log::LogCapture capture;
    engine::FilePreferences lost(file);
    EXPECT_EQ(lost.LoadState(), engine::FilePreferences::State::Unreadable);
    EXPECT_FALSE(lost.HasKey("UserId"));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "neither"), 1);
}

}  // namespace

namespace {

// Setting a value the preferences hold already writes nothing: the start sets the same keys each time.
TEST(FilePreferences, SettingTheHeldValueAgainWritesNothing) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "prefs.json";
    engine::FilePreferences prefs(file);
    prefs.SetString("UserId", "first-id");
    prefs.SetInt("Sound", 1);
    struct ::stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    prefs.SetString("UserId", "first-id");
    prefs.SetInt("Sound", 1);
    struct ::stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // a write renames a new file over it
    prefs.SetInt("Sound", 0);
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(engine::FilePreferences(file).GetInt("Sound", 7), 0);
}

// A reset of the user data: nothing comes back, not even from the backup copy after a damaged file.
TEST(FilePreferences, DeleteAllLeavesNothingToReadBack) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "prefs.json";
    {
        engine::FilePreferences prefs(file);
        prefs.SetString("UserId", "first-id");
        prefs.SetInt("Sound", 1);
        prefs.DeleteAll();
        EXPECT_FALSE(prefs.HasKey("UserId"));
    }
    EXPECT_FALSE(engine::FilePreferences(file).HasKey("UserId"));
    testsupport::WriteFile(file, "{\"UserId\": \"fir");
    engine::log::LogCapture capture;
    engine::FilePreferences damaged(file);
    EXPECT_FALSE(damaged.HasKey("UserId"));
    EXPECT_FALSE(damaged.HasKey("Sound"));
}

}  // namespace
