#include <gtest/gtest.h>

#include "engine/assets/SharedFiles.hpp"
#include "support/TestSupport.hpp"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

namespace files = engine::files;

TEST(SharedFilesTest, ASteadyFileIsReadOnceAndARewriteIsAlwaysSeen) {
    files::ClearSharedFiles();
    testsupport::TempDir temp;
    const auto path = temp.Path() / "Items.json";
    testsupport::WriteFile(path, R"({"a":1})");
    const auto reads = [] { return files::Counts().reads; };
    const std::size_t start = reads();

    // Just written: read every time, since a rewrite within the same clock tick keeps its time.
    EXPECT_EQ(*files::ReadSharedFile(path), R"({"a":1})");
    EXPECT_EQ(*files::ReadSharedFile(path), R"({"a":1})");
    EXPECT_EQ(reads(), start + 2);

    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(path, old);
    files::ReadSharedFile(path);
    const auto kept = files::ReadSharedFile(path);
    EXPECT_EQ(reads(), start + 3);
    EXPECT_EQ(files::ReadSharedFile(temp.Path() / "." / "Items.json"), kept) << "the same file by another spelling";

    testsupport::WriteFile(path, R"({"a":2})");  // the same size, a new time
    EXPECT_EQ(*files::ReadSharedFile(path), R"({"a":2})");
    EXPECT_EQ(files::ReadSharedFile(temp.Path() / "missing.json"), nullptr);
}

// Within a snapshot, a path is looked at on disk once: later reads give what the first gave, a
// present file's bytes or an absent file's none, until the outermost scope ends.
TEST(SharedFilesTest, ASnapshotLooksAtEachPathOnceUntilItsOutermostScopeEnds) {
    files::ClearSharedFiles();
    testsupport::TempDir temp;
    const auto present = temp.Path() / "Items.json";
    const auto absent = temp.Path() / "Later.json";
    testsupport::WriteFile(present, R"({"a":1})");
    const auto looks = [] { return files::Counts().looks; };
    {
        const files::SnapshotScope snapshot;
        const std::size_t start = looks();
        const auto first = files::ReadSharedFile(present);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(files::ReadSharedFile(absent), nullptr);
        testsupport::WriteFile(present, R"({"a":2})");
        testsupport::WriteFile(absent, R"({"b":1})");
        {
            const files::SnapshotScope inner;
            EXPECT_EQ(files::ReadSharedFile(present), first) << "an inner scope keeps to the outer one's snapshot";
        }
        EXPECT_EQ(*files::ReadSharedFile(present), R"({"a":1})");
        EXPECT_EQ(files::ReadSharedFile(absent), nullptr);
        EXPECT_EQ(looks(), start + 2);
    }
    EXPECT_EQ(*files::ReadSharedFile(present), R"({"a":2})");
    EXPECT_EQ(*files::ReadSharedFile(absent), R"({"b":1})");
}

// A file holds given bytes only when it is a regular file of exactly those bytes; a pipe is not
// waited on.
TEST(SharedFilesTest, AFileHoldsExactlyItsOwnBytes) {
    testsupport::TempDir temp;
    const auto file = temp.Path() / "copy.json";
    testsupport::WriteFile(file, R"({"a":1})");
    ASSERT_EQ(::mkfifo((temp.Path() / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(temp.Path() / "folder");
    struct Case {
        std::filesystem::path path;
        std::string_view bytes;
        bool holds;
    };
    for (const Case& c : std::vector<Case>{{file, R"({"a":1})", true},
                                           {file, R"({"a":2})", false},
                                           {file, R"({"a":12})", false},
                                           {temp.Path() / "missing.json", "", false},
                                           {temp.Path() / "pipe", "", false},
                                           {temp.Path() / "folder", "", false}}) {
        EXPECT_EQ(files::FileHolds(c.path, c.bytes), c.holds) << c.path << " " << c.bytes;
    }
}

TEST(SharedFilesTest, EachTextIsParsedOnceWhoeverAsksAndRefusalsAreNotKept) {
    files::ClearSharedFiles();
    int parses = 0;
    const files::JsonParser parse = [&](std::string_view text) -> std::shared_ptr<const nlohmann::json> {
        ++parses;
        auto doc = nlohmann::json::parse(text, nullptr, false);
        return doc.is_discarded() ? nullptr : std::make_shared<const nlohmann::json>(std::move(doc));
    };
    const std::string text = R"({"Levels":[1,2,3]})";
    const auto first = files::SharedJson(text, parse);
    const auto second = files::SharedJson(std::string(text), parse);  // other storage, same bytes
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(parses, 1);
    EXPECT_EQ((*first)["Levels"].size(), 3u);

    // Shared bytes are kept as they are, and other storage of the same bytes finds their document.
    const auto bytes = std::make_shared<const std::string>(R"({"Shared":true})");
    const auto fromShared = files::SharedJson("kind", bytes, parse);
    ASSERT_NE(fromShared, nullptr);
    EXPECT_GT(bytes.use_count(), 1) << "the cache holds the bytes, not a copy";
    EXPECT_EQ(files::SharedJson("kind", std::string_view(R"({"Shared":true})"), parse), fromShared);
    EXPECT_EQ(parses, 2);

    EXPECT_NE(files::SharedJson(R"({"Levels":[1,2,4]})", parse), first);
    EXPECT_EQ(files::SharedJson("{", parse), nullptr);
    EXPECT_EQ(files::SharedJson("{", parse), nullptr);
    EXPECT_EQ(parses, 5);

    // Long texts of one size that differ in a single byte anywhere are told apart.
    const std::string filler(5000, 'x');
    for (const std::size_t at : {std::size_t{1}, std::size_t{700}, std::size_t{2501}, std::size_t{4999}}) {
        std::string changed = filler;
        changed[at] = 'y';
        const auto plain = files::SharedJson("{\"t\":\"" + filler + "\"}", parse);
        const auto other = files::SharedJson("{\"t\":\"" + changed + "\"}", parse);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ((*other)["t"].get<std::string>(), changed) << at;
        EXPECT_EQ((*plain)["t"].get<std::string>(), filler) << at;
    }
}

}  // namespace
