// Nothing the player owns is lost when the game ends: a quit (the script's quit, SIGTERM, the
// window closed) first saves what a focus loss saves and waits for the backend's answers, so a
// merge or a purchase made a moment before is there at the next start, with the embedded backend
// and over merge-backend. A game killed with SIGKILL at random moments while it buys gem packs at
// the test store front and spends the gems on coin packs leaves a wallet in which every coin pack
// was paid and delivered whole and every redeemed receipt paid its gems once.

#include "e2e/GameRuns.hpp"
#include "e2e/Process.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using e2e::GameRun;
using nlohmann::json;

int Soft(const GameRun& run) { return run.state["player"]["wallet"]["soft"].get<int>(); }
int Hard(const GameRun& run) { return run.state["player"]["wallet"]["hard"].get<int>(); }

json ItemAt(const json& field, int x, int y) {
    for (const auto& item : field["items"])
        for (const auto& cell : item["cells"])
            if (cell == json::array({x, y})) return item;
    return nullptr;
}

// Three coins of the first stage; the finger drags the one on (3, 1) onto (1, 0), which merges
// the three into one coin of the next stage on (1, 0).
constexpr const char* kSetUp = "wait-map\nspawn 60001 0 0\nspawn 60001 1 0\nspawn 60001 3 1\nwait 1.5\n";
constexpr const char* kFingerMerge = "drag-cell 3 1 1 0\n";
// A coin pack (100 coins for 5 gems) bought in the shop's coin tab.
constexpr const char* kBuyCoins = "shop-tab soft\nwait 1\nshop-click 10201\n";

void ExpectMerged(const GameRun& run) {
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ItemAt(run.state["field"], 1, 0)["designId"], "60002") << run.state["field"]["items"].dump();
    EXPECT_TRUE(ItemAt(run.state["field"], 3, 1).is_null());
    EXPECT_TRUE(ItemAt(run.state["field"], 0, 0).is_null());
}

// The quit cases on one backend: `options` name it (and the data folder).
void QuitCases(const testsupport::TempDir& temp, const std::filesystem::path& assets, const std::string& tag,
               e2e::RunOptions options) {
    options.dataDir = temp.Path() / ("data-" + tag);
    const GameRun merged = e2e::RunGame(temp, assets, tag + "-merge", std::string(kSetUp) + kFingerMerge + "wait 0.3\nquit\n", options);
    ASSERT_EQ(merged.exitCode, 0) << merged.output;
    EXPECT_NE(merged.output.find("Application: everything is saved"), std::string::npos) << merged.output;
    const GameRun next = e2e::RunGame(temp, assets, tag + "-next", "wait-map\nwait 0.5\n", options);
    ExpectMerged(next);

    const GameRun bought = e2e::RunGame(temp, assets, tag + "-buy", std::string("wait-map\n") + kBuyCoins + "wait 0.2\nquit\n", options);
    ASSERT_EQ(bought.exitCode, 0) << bought.output;
    EXPECT_EQ(Soft(bought), Soft(next) + 100);
    EXPECT_EQ(Hard(bought), Hard(next) - 5);
    const GameRun after = e2e::RunGame(temp, assets, tag + "-after", "wait-map\nwait 0.5\n", options);
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_EQ(Soft(after), Soft(next) + 100) << after.output;
    EXPECT_EQ(Hard(after), Hard(next) - 5);
}

TEST(QuitSaves, AMergeAndACoinPackJustBeforeQuittingAreThereAtTheNextStart) {
    testsupport::TempDir temp;
    QuitCases(temp, e2e::AssetsWithoutTutorials(temp), "embedded", {});
}

TEST(QuitSaves, AMergeAndACoinPackJustBeforeQuittingReachMergeBackend) {
    testsupport::TempDir temp;
    const std::vector<std::string> backendArgs = {"--port", "0", "--data-dir", (temp.Path() / "backend").string(),
                                                  "--design-dir", (testsupport::SourceDir() / "assets").string(),
                                                  "--keep-alive", "1", "--skip-hard-tutorials"};
    e2e::BackgroundProgram backend("merge-backend", backendArgs);
    ASSERT_EQ(backend.FirstLine().rfind("listening 127.0.0.1:", 0), 0u) << backend.FirstLine();
    const std::string url = "http://127.0.0.1:" + backend.FirstLine().substr(backend.FirstLine().rfind(':') + 1);
    QuitCases(temp, {}, "http", {.extraArgs = {"--backend", url}});
}

// A window on a virtual display, ended with SIGTERM 0.3 s after the finger's drop.
TEST(QuitSaves, SigtermJustAfterADropInAWindowKeepsTheMerge) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb on this machine";
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const int display = 600 + static_cast<int>(getpid() % 300);
    const std::string name = ":" + std::to_string(display);
    const pid_t xvfb = fork();
    if (xvfb == 0) {
        execlp("Xvfb", "Xvfb", name.c_str(), "-nolisten", "tcp", "-screen", "0", "450x800x24", static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto socket = std::filesystem::path("/tmp/.X11-unix") / ("X" + std::to_string(display));
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) usleep(50'000);
    struct Stop {
        pid_t pid;
        ~Stop() {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    } stop{xvfb};
    if (!std::filesystem::exists(socket)) GTEST_SKIP() << "Xvfb did not start";

    const auto data = temp.Path() / "data";
    const auto script = temp.Path() / "window.txt";
    testsupport::WriteFile(script, std::string(kSetUp) + kFingerMerge + "wait 30\n");
    setenv("DISPLAY", name.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    e2e::SignalledResult run;
    {
        const e2e::LeaksReportedNotFatal leaks;  // a window's drivers, judged below
        run = e2e::RunAndSignal("merge-game", {"--script", script.string(), "--data-dir", data.string(), "--assets", assets.string()},
                                "Discoveries: 60002 discovered", 0.3, SIGTERM);
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("DISPLAY");
    ASSERT_TRUE(run.signalled) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Application: everything is saved"), std::string::npos) << run.output;
    EXPECT_EQ(e2e::LeaksInOurCode(run.output), "") << run.output;
    const GameRun next = e2e::RunGame(temp, assets, "window-next", "wait-map\nwait 0.5\n", {.dataDir = data});
    ExpectMerged(next);
}

// The redeemed transactions the backend holds for the one player in this database.
int RedeemedReceipts(const std::filesystem::path& database) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT body FROM documents WHERE name = 'purchases'", -1, &statement, nullptr) ==
            SQLITE_OK) {
            count = 0;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                const json body = json::parse(text ? text : "{}", nullptr, false);
                if (body.is_object() && body["transactions"].is_array()) count += static_cast<int>(body["transactions"].size());
            }
            sqlite3_finalize(statement);
        }
    }
    sqlite3_close(db);
    return count;
}

TEST(QuitSaves, KilledAtRandomWhileBuyingPacksTheWalletStaysWhole) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const auto data = temp.Path() / "data";
    const std::vector<std::string> store = {"--test-store"};
    setenv("MERGE_RECEIPT_KEY", "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff", 1);
    const GameRun base = e2e::RunGame(temp, assets, "base", "wait-map\nwait 1\n", {.dataDir = data, .extraArgs = store});
    ASSERT_EQ(base.exitCode, 0) << base.output;

    // A gem pack at the store front, then coin packs with the gems, over and over.
    std::string shopping = "wait-map\n";
    for (int i = 0; i < 200; ++i)
        shopping += "shop-tab hard\nwait 0.3\nshop-click 10301\nwait 0.4\nshop-tab soft\nwait 0.3\n"
                    "shop-click 10201\nwait 0.2\nshop-click 10201\nwait 0.3\n";
    const auto script = temp.Path() / "shopping.txt";
    testsupport::WriteFile(script, shopping);
    std::mt19937 random(12345u);
    std::uniform_real_distribution<double> moment(0.0, 0.6);
    int kills = 0;
    for (int i = 0; i < 30; ++i) {
        const auto run = e2e::RunAndSignal("merge-game",
                                           {"--headless", "--until-map", "--script", script.string(), "--data-dir",
                                            data.string(), "--assets", assets.string(), "--test-store"},
                                           "the map is active", moment(random), SIGKILL);
        if (run.signalled && run.exitCode == 128 + SIGKILL) ++kills;
    }
    EXPECT_GE(kills, 25);

    const GameRun after = e2e::RunGame(temp, assets, "after", "wait-map\nwait 3\n", {.dataDir = data, .extraArgs = store});
    ASSERT_EQ(after.exitCode, 0) << after.output;
    unsetenv("MERGE_RECEIPT_KEY");
    const int redeemed = RedeemedReceipts(data / "backend" / "backend.sqlite3");
    ASSERT_GE(redeemed, 1);
    const int gemsSpent = Hard(base) + 20 * redeemed - Hard(after);
    EXPECT_GT(gemsSpent, 0);
    EXPECT_EQ(Soft(after) - Soft(base), 20 * gemsSpent) << "redeemed " << redeemed << ", gems " << Hard(base) << " -> "
                                                      << Hard(after) << ", coins " << Soft(base) << " -> " << Soft(after);
    // Every sale of the store front was finished: redeemed, or refused as redeemed before.
    const json sales = json::parse(testsupport::ReadFile(data / "store-front.json"));
    EXPECT_TRUE(sales["unfinished"].empty()) << sales.dump();
}

// A quit while the in-game refresh (after 31 s away) waits for the profile: a coin pack bought
// meanwhile in the shop that stayed open is sent with the quit's save or kept for the next start,
// which has its price and its coins both.
TEST(QuitSaves, AQuitDuringTheRefreshSendsTheWalletsLastDifferences) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const GameRun base = e2e::RunGame(temp, assets, "base", "wait-map\nwait 1\n");
    ASSERT_EQ(base.exitCode, 0) << base.output;
    // The profile's answers are lost for a while: the refresh holds the wallet's differences.
    std::string away = "wait-map\nwait 1\ntap-ui ShopButton\nwait 1\ntap-ui Tabs/SoftTab\nwait 1\nfocus lost\nwait 31\n";
    for (int i = 0; i < 6; ++i) away += "fault lost-reply getUserProfile\n";
    away += "focus gained\nwait 1.5\nshop-click 10201\nwait 0.2\nquit\n";
    const GameRun quit = e2e::RunGame(temp, assets, "quit", away);
    ASSERT_EQ(quit.exitCode, 0) << quit.output;
    EXPECT_NE(quit.output.find("OnRequestError[Request Timeout]"), std::string::npos) << "the refresh was waiting";
    const GameRun next = e2e::RunGame(temp, assets, "next", "wait-map\nwait 1\n");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(Hard(next), Hard(base) - 5);
    EXPECT_EQ(Soft(next), Soft(base) + 100);
}

}  // namespace
