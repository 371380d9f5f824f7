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

#include <functional>

#include <sys/types.h>

namespace {

// The login id is the account. A file that is whole but holds no usable id (valid JSON, written
// by hand or by a damaged disk) must not make a new account and then overwrite the backup copy.
TEST(FilePreferences, AFileWithoutAUsableIdTakesTheBackupCopysId) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "prefs.json";
    const auto backup = dir.Path() / "prefs.json.bak";
    {
        engine::FilePreferences prefs(file, "UserId");
        prefs.SetString("UserId", "first-id");
    }
    const std::pair<const char*, std::string> cases[] = {{"empty object", "{}"},
                                                         {"a number", R"({"UserId": 42, "Sound": 1})"},
                                                         {"an empty text", R"({"UserId": ""})"},
                                                         {"null", R"({"UserId": null})"}};
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        testsupport::WriteFile(file, text);
        engine::log::LogCapture capture;
        engine::FilePreferences prefs(file, "UserId");
        EXPECT_EQ(prefs.GetString("UserId"), "first-id");
        EXPECT_EQ(prefs.LoadState(), engine::FilePreferences::State::FromBackup);
        EXPECT_EQ(capture.Count(engine::log::Level::Error, "no usable \"UserId\""), 1);
        EXPECT_EQ(capture.Count("first-id"), 0);
        prefs.SetInt("Sound", 0);  // the next write mends the main file
        EXPECT_EQ(engine::FilePreferences(file, "UserId").LoadState(), engine::FilePreferences::State::Read);
        EXPECT_EQ(engine::FilePreferences(file, "UserId").GetString("UserId"), "first-id");
    }

    // Values that lack the id (a refused id deleted, before its successor is set) never replace
    // a backup copy that holds one.
    {
        engine::FilePreferences prefs(file, "UserId");
        prefs.DeleteKey("UserId");
        prefs.SetInt("Music", 1);
    }
    EXPECT_NE(testsupport::ReadFile(backup).find("first-id"), std::string::npos);
    // Neither copy with an id (a first start before the login): the file is read as it is.
    testsupport::WriteFile(backup, R"({"Sound": 1})");
    testsupport::WriteFile(file, R"({"Sound": 0})");
    engine::FilePreferences fresh(file, "UserId");
    EXPECT_EQ(fresh.LoadState(), engine::FilePreferences::State::Read);
    EXPECT_EQ(fresh.GetInt("Sound", 7), 0);
    // A reset lets the id go on purpose: nothing brings it back.
    {
        engine::FilePreferences prefs(file, "UserId");
        prefs.SetString("UserId", "second-id");
        prefs.DeleteAll();
    }
    EXPECT_FALSE(engine::FilePreferences(file, "UserId").HasKey("UserId"));
}

// Only regular files of a sane size are read: a pipe in its place would block the start for ever
// and a link to an endless device would read until memory runs out.
TEST(FilePreferences, APipeADeviceOrAHugeFileIsUnreadable) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "prefs.json";
    {
        engine::FilePreferences prefs(file, "UserId");
        prefs.SetString("UserId", "first-id");
    }
    const auto large = std::string("{\"UserId\": \"") + std::string(engine::FilePreferences::kMaxFileBytes, 'x') + "\"}";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* logged;
    };
    const Case cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "prefs.json is not a regular file"},
        {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); }, "prefs.json is not a regular file"},
        {"large file", [&] { testsupport::WriteFile(file, large); }, "prefs.json is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file);
        c.make();
        engine::log::LogCapture capture;
        engine::FilePreferences prefs(file, "UserId");
        EXPECT_EQ(prefs.LoadState(), engine::FilePreferences::State::FromBackup);
        EXPECT_EQ(prefs.GetString("UserId"), "first-id");
        EXPECT_EQ(capture.Count(engine::log::Level::Error, c.logged), 1);
    }
}

}  // namespace
