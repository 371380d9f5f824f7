// The field end to end: merges and spawns driven by the script, the save to the backend, and the
// same field after a reload (embedded backend, and merge-backend over HTTP killed with SIGKILL).

#include "e2e/GameRuns.hpp"
#include "e2e/Process.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <csignal>
#include <filesystem>

namespace {

using nlohmann::json;

// Three coins on free cells of the first location; the one on (3, 1) is dropped on (1, 0), which
// merges the three into one coin of the next stage on (1, 0).
constexpr const char* kMergeScript =
    "wait-map\n"
    "spawn 60001 0 0\nspawn 60001 1 0\nspawn 60001 3 1\n"
    "frames 2\n"
    "drop 3 1 1 0\n"
    "wait 4.5\n";

using e2e::AssetsWithoutTutorials;

// The script and the state dump both take their file names from the run's name, while every run in
// one temp folder shares `data`, so a later run continues as the same player. Nothing here waits
// for the map, so each script has to begin with wait-map itself.
e2e::ProcessResult RunGame(const testsupport::TempDir& temp, const std::string& name, const std::string& script,
                           std::vector<std::string> extra) {
    const auto file = temp.Path() / (name + ".txt");
    testsupport::WriteFile(file, script);
    std::vector<std::string> args = {"--headless", "--script", file.string(), "--data-dir", (temp.Path() / "data").string(),
                                     "--dump-state", (temp.Path() / (name + ".json")).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return e2e::RunProgram("merge-game", args);
}

// Parsing throws when the dump is missing or malformed, so the tests assert the exit code first to
// get the game's output in the failure message.
json Field(const testsupport::TempDir& temp, const std::string& name) {
    return json::parse(testsupport::ReadFile(temp.Path() / (name + ".json")))["field"];
}

// An item is found by any cell it covers, not just its first. A free cell gives a JSON null, and
// indexing that temporary with "designId" yields null again, so a missing item fails the
// comparison instead of crashing.
json ItemAt(const json& field, int x, int y) {
    for (const auto& item : field["items"])
        for (const auto& cell : item["cells"])
            if (cell == json::array({x, y})) return item;
    return nullptr;
}

TEST(HeadlessField, AScriptedMergeIsSavedAndTheNextRunLoadsTheSameField) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const auto first = RunGame(temp, "merge", kMergeScript, {"--assets", assets.string()});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("the field data was updated on the backend"), std::string::npos) << first.output;
    const json merged = Field(temp, "merge");
    EXPECT_EQ(ItemAt(merged, 1, 0)["designId"], "60002");
    EXPECT_TRUE(ItemAt(merged, 0, 0).is_null());
    EXPECT_TRUE(ItemAt(merged, 3, 1).is_null());

    // This script spawns nothing, so whatever the field holds must come from what the first run
    // stored in the shared data folder.
    const auto second = RunGame(temp, "reload", "wait-map\nwait 0.5\n", {"--assets", assets.string()});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    // JSON arrays compare in order, so the reload has to list the same items in the same sequence,
    // not merely the same set.
    EXPECT_EQ(Field(temp, "reload")["items"], merged["items"]);
    EXPECT_EQ(Field(temp, "reload")["freeCells"], merged["freeCells"]);
}

// The fault is set before the spawn so that the save the spawn causes runs into it. The click at x
// 225 is the middle of a 450 pixel wide screen.
TEST(HeadlessField, ARefusedSaveRestartsTheGameFromTheBackendsField) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    // The backend answers the save fatally: the network-error window's button restarts the game,
    // which loads the field the backend holds (without the spawned coin).
    const auto result = RunGame(temp, "refused",
                                "wait-map\nfault fatal updateFieldPartially\nspawn 60001 0 0\nwait 4\n"
                                "click 225 322\nwait-map 2\nwait 0.5\n",
                                {"--assets", assets.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("restarting from the loading scene"), std::string::npos) << result.output;
    // The coin existed only in the running game, so an empty cell after the restart shows that the
    // local field was dropped.
    EXPECT_TRUE(ItemAt(Field(temp, "refused"), 0, 0).is_null());
}

TEST(HttpField, AnAcknowledgedSaveSurvivesABackendKilledWithSigkill) {
    testsupport::TempDir temp;
    const auto backendData = temp.Path() / "backend";
    // Port 0 lets the system choose a free port, so parallel tests cannot collide. Both backends
    // get these same arguments and therefore the same data folder, though usually different ports.
    const std::vector<std::string> backendArgs = {"--port", "0", "--data-dir", backendData.string(), "--design-dir",
                                                  (testsupport::SourceDir() / "assets").string(), "--keep-alive", "1",
                                                  "--skip-hard-tutorials"};
    auto url = [](const e2e::BackgroundProgram& backend) {
        const auto colon = backend.FirstLine().rfind(':');
        return "http://127.0.0.1:" + backend.FirstLine().substr(colon + 1);
    };
    json saved;
    {
        e2e::BackgroundProgram backend("merge-backend", backendArgs);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        ASSERT_EQ(backend.FirstLine().rfind("listening 127.0.0.1:", 0), 0u) << backend.FirstLine();
        const auto run = RunGame(temp, "http", kMergeScript, {"--backend", url(backend)});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_NE(run.output.find("the field data was updated on the backend"), std::string::npos) << run.output;
        saved = Field(temp, "http");
        // SIGKILL cannot be caught, so no shutdown code gets to write anything: the reload sees
        // only what the backend had stored while it was running.
        const int status = backend.Stop(SIGKILL);
        // The signal number is meaningful only when a signal ended the process, hence the order of
        // the two checks.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    e2e::BackgroundProgram backend("merge-backend", backendArgs);
    ASSERT_EQ(backend.FirstLine().rfind("listening 127.0.0.1:", 0), 0u) << backend.FirstLine();
    const auto reload = RunGame(temp, "http-reload", "wait-map\nwait 0.5\n", {"--backend", url(backend)});
    ASSERT_EQ(reload.exitCode, 0) << reload.output;
    // Without this check two empty fields would compare equal below and the test would prove
    // nothing.
    EXPECT_EQ(ItemAt(saved, 1, 0)["designId"], "60002");
    EXPECT_EQ(Field(temp, "http-reload")["items"], saved["items"]);
}

}  // namespace
