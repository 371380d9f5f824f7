// Documents read back from storage that the game could not take are mended before they are
// served: each bad value replaced by its default, and logged.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ServerTestSupport.hpp"
#include "server/Functions.hpp"
#include "server/Storage.hpp"
#include "support/TestSupport.hpp"

namespace servertest {
namespace {

class StoredDocumentsTest : public BackendFixture {
protected:
    // Writes documents straight into the database, as an older or broken backend may have left them.
    void Store(const std::string& playerId, const std::map<std::string, std::string>& documents) {
        server_.reset();
        {
            server::Storage storage(data_.Path() / server::GameServer::kDatabaseFile);
            storage.Begin();
            for (const auto& [name, body] : documents) storage.SaveDocument(playerId, name, body);
            storage.Commit();
        }
        Reopen(options_);
        ticket_ = LoginOk().sessionTicket;
    }
};

TEST_F(StoredDocumentsTest, OutOfRangeValuesAreServedAsTheirDefaults) {
    const auto login = LoginOk();
    ticket_ = login.sessionTicket;
    const json fresh = Profile();
    BackendLogCapture logs;
    Store(login.playerId,
          {{"currency", R"({"VirtualCurrency":{"SC":-5,"HC":7,"LC":"lots","EN":3},
                           "VirtualCurrencyRechargeTimes":{"EN":{"RechargeTime":"never"}}})"},
           {"tutorials", R"({"hard":"0,1","soft":[]})"},
           {"fireflies", R"({"nextReset":"soon","collected":2})"},
           {"progress", R"({"level":2,"experience":-40})"},
           {"field", R"({"field":{"cells":[{"x":99,"y":0,"r":"a"}]},"items":{"elements":[{"d":"50001","r":"a"}]}})"},
           {"locations", R"({"unlockedLocations":["1","2"]})"}});

    const json profile = Profile();
    const json& balances = profile["currency"]["VirtualCurrency"];
    EXPECT_EQ(balances["SC"], 0);
    EXPECT_EQ(balances["HC"], 7);
    EXPECT_EQ(balances["LC"], 0);
    EXPECT_EQ(balances["EN"], 3);
    EXPECT_EQ(profile["currency"]["VirtualCurrencyRechargeTimes"]["EN"]["RechargeTime"], server::FormatDate(clock_.Now()));
    EXPECT_EQ(profile["tutorials"], fresh["tutorials"]);
    EXPECT_TRUE(server::ParseDate(profile["fireflies"]["nextReset"].get<std::string>()));
    EXPECT_EQ(profile["progress"], fresh["progress"]);
    EXPECT_EQ(profile["field"], fresh["field"]);
    EXPECT_EQ(profile["locations"]["unlockedLocations"], json::array({"1", "2"}));  // sound: served as stored
    for (const char* name : {"currency", "tutorials", "fireflies", "progress", "field"})
        EXPECT_GE(logs.Count(spdlog::level::err, std::string("stored \"") + name + "\""), 1) << name;

    // A difference is applied to the field the game was served, so the game and the server agree.
    const json diff = {{"itemDiff", {{"chests", {{"rem", {{{"d", "60001"}, {"r", 7}}}}}}}},
                       {"fieldDiff", {{"cells", {{"rem", {{{"x", 1}, {"y", 2}, {"r", 7}}}}}}}}};
    EXPECT_EQ(CallOk("updateFieldPartially", {{"fieldDiff", diff.dump()}}), json::object());
    EXPECT_EQ(Profile()["field"]["items"]["chests"], json::array());
}

// Documents are kept parsed between calls, and their served form once checked: a write makes the
// next reader check the new document, and a rolled-back write leaves nothing kept of it.
TEST(KeptDocuments, AreCheckedOnceUntilWrittenAndForgottenByARollback) {
    testsupport::TempDir dir;
    server::Storage storage(dir.Path() / "kept.sqlite3");
    storage.Begin();
    storage.SaveDocument("p1", "field", R"({"n":1})");
    storage.Commit();

    int checks = 0;
    const server::PlayerDocuments::ServableCheck check = [&](const json& stored, bool& sound) {
        ++checks;
        sound = stored.is_object();
        return stored;
    };
    for (int call = 0; call < 3; ++call) {
        server::PlayerDocuments documents(storage, "p1");
        EXPECT_EQ(documents.Served("field", check), json({{"n", 1}}));
    }
    EXPECT_EQ(checks, 1);

    {
        server::PlayerDocuments documents(storage, "p1");
        documents.Set("field", json{{"n", 2}});
        EXPECT_EQ(documents.Served("field", check), json({{"n", 2}}));  // a change is checked, not kept
        storage.Begin();
        documents.Write();
        storage.Commit();
    }
    server::PlayerDocuments afterWrite(storage, "p1");
    EXPECT_EQ(afterWrite.Served("field", check), json({{"n", 2}}));
    EXPECT_EQ(checks, 3);

    {
        server::PlayerDocuments documents(storage, "p1");
        documents.Set("field", json{{"n", 3}});
        storage.Begin();
        documents.Write();
        storage.Rollback();
    }
    EXPECT_EQ(storage.FindKept("p1", "field"), nullptr);
    server::PlayerDocuments afterRollback(storage, "p1");
    EXPECT_EQ(afterRollback.Get("field"), json({{"n", 2}}));
}

}  // namespace
}  // namespace servertest

// Opening the database reads every frame of the write-ahead log since its last restart, so the
// log must be folded back and started over as it grows, also across runs of the backend.
TEST(StorageLog, IsFoldedBackAndStartedOverAsItGrows) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "log.sqlite3";
    const std::string body(3000, 'x');
    auto framesInLog = [&] {
        std::ifstream in(file.string() + "-wal", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // No log header (an emptied log, or the zeros it was given room in): no frames.
        if (bytes.size() < 32 || static_cast<unsigned char>(bytes[0]) != 0x37 || static_cast<unsigned char>(bytes[1]) != 0x7f)
            return std::size_t{0};
        // Frames carry the header's salt until the log starts over.
        const std::string salt = bytes.substr(16, 8);
        constexpr std::size_t kFrame = 24 + 4096;
        std::size_t frames = 0;
        for (std::size_t at = 32; at + kFrame <= bytes.size() && bytes.compare(at + 8, 8, salt) == 0; at += kFrame)
            ++frames;
        return frames;
    };
    // A returning player's start is about one write per run of the backend.
    for (int run = 0; run < 150; ++run) {
        server::Storage storage(file);
        storage.Begin();
        storage.SaveDocument("p1", "doc" + std::to_string(run % 7), body + std::to_string(run));
        storage.Commit();
        EXPECT_EQ(storage.LoadDocument("p1", "doc" + std::to_string(run % 7)), body + std::to_string(run));
    }
    EXPECT_LT(framesInLog(), 200u);
    // Once folded back, the log keeps its room: later commits overwrite it instead of growing the
    // file (each growth would cost the file system a journal commit at the flush).
    const auto room = std::filesystem::file_size(file.string() + "-wal");
    EXPECT_GE(room, 128u * (24 + 4096));
    {
        server::Storage storage(file);
        storage.Begin();
        storage.SaveDocument("p1", "after", body);
        storage.Commit();
    }
    EXPECT_EQ(std::filesystem::file_size(file.string() + "-wal"), room);
    // Nothing written before or after a fold-back is lost.
    server::Storage storage(file);
    for (int run = 143; run < 150; ++run)
        EXPECT_EQ(storage.LoadDocument("p1", "doc" + std::to_string(run % 7)), body + std::to_string(run));
    EXPECT_EQ(storage.LoadDocument("p1", "after"), body);
}

// A start over a file already in the current saved format only reads its version: the file is
// not written, and it is still held by this process alone, so a second backend cannot open it.
TEST(StorageOpen, ACurrentFileIsNotWrittenAndStaysHeld) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "held.sqlite3";
    {
        server::Storage storage(file);
        EXPECT_EQ(storage.SchemaVersion(), server::Storage::kSchemaVersion);
    }
    const auto log = std::filesystem::path(file.string() + "-wal");
    const auto logSize = std::filesystem::file_size(log);
    const auto logWritten = std::filesystem::last_write_time(log);
    server::Storage storage(file);
    EXPECT_EQ(std::filesystem::file_size(log), logSize);
    EXPECT_EQ(std::filesystem::last_write_time(log), logWritten);
    EXPECT_THROW(server::Storage second(file), std::runtime_error);
    // Statements are prepared as they are first used, and work then.
    storage.Begin();
    storage.SaveDocument("p1", "doc", "{}");
    storage.Commit();
    EXPECT_EQ(storage.LoadDocument("p1", "doc"), "{}");
    EXPECT_FALSE(storage.FindAccount("nobody").has_value());
}

// The log outlives the connection: a later start opens the one on disk instead of asking for it
// to be created, which made SQLite flush the folder too at each start's first commit.
TEST(StorageOpen, ALogOnDiskIsOpenedAndOnlyAMissingOneCreated) {
    testsupport::TempDir dir;
    const int before = server::Storage::LogsCreated();
    for (int run = 0; run < 3; ++run) {
        server::Storage storage(dir.Path() / "kept.sqlite3");
        storage.Begin();
        storage.SaveDocument("p1", "doc", std::to_string(run));
        storage.Commit();
        EXPECT_EQ(storage.LoadDocument("p1", "doc"), std::to_string(run));
    }
    EXPECT_EQ(server::Storage::LogsCreated(), before + 1);
    {
        server::Storage other(dir.Path() / "other.sqlite3");
        other.Begin();
        other.SaveDocument("p1", "doc", "{}");
        other.Commit();
    }
    EXPECT_EQ(server::Storage::LogsCreated(), before + 2);
    server::Storage storage(dir.Path() / "kept.sqlite3");
    EXPECT_EQ(storage.LoadDocument("p1", "doc"), "2");
}

// The database file alone is a whole copy of the accounts: after a clean close, and from the
// commit that creates an account on, even when the run is killed later (a killed run's log is
// folded back at the next open).
TEST(StorageLog, TheDatabaseFileAloneHoldsTheAccounts) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "whole.sqlite3";
    // The database file copied alone, as a backup or a restore of it would be, and opened.
    int copies = 0;
    auto copyAlone = [&](const std::filesystem::path& from) {
        const auto copy = dir.Path() / ("copy" + std::to_string(++copies) + ".sqlite3");
        std::filesystem::copy_file(from, copy);
        return copy;
    };
    {
        server::Storage storage(file);
        storage.Begin();
        storage.InsertAccount("key-1", "P1", 1000);
        storage.SaveDocument("P1", "progress", "{\"level\":1}");
        storage.Commit();
        // Still open (as if killed now): the new account is in the file already.
        server::Storage copy(copyAlone(file));
        ASSERT_TRUE(copy.FindAccount("key-1").has_value());
        EXPECT_EQ(copy.LoadDocument("P1", "progress"), "{\"level\":1}");

        storage.Begin();
        storage.SaveDocument("P1", "progress", "{\"level\":2}");
        storage.Commit();
    }
    {
        server::Storage copy(copyAlone(file));
        ASSERT_TRUE(copy.FindAccount("key-1").has_value());
        EXPECT_EQ(copy.LoadDocument("P1", "progress"), "{\"level\":2}");
    }

    // A run that ends without closing: its files as a kill leaves them (the database file and
    // its log, copied while open). The next open folds the log back.
    const auto killed = dir.Path() / "killed.sqlite3";
    {
        server::Storage storage(file);
        storage.Begin();
        storage.SaveDocument("P1", "progress", "{\"level\":3}");
        storage.Commit();
        std::filesystem::copy_file(file, killed);
        std::filesystem::copy_file(file.string() + "-wal", killed.string() + "-wal");
    }
    server::Storage reopened(killed);
    EXPECT_EQ(reopened.LoadDocument("P1", "progress"), "{\"level\":3}");
    server::Storage copy(copyAlone(killed));
    ASSERT_TRUE(copy.FindAccount("key-1").has_value());
    EXPECT_EQ(copy.LoadDocument("P1", "progress"), "{\"level\":3}");
}
