/*
 * Runs the merge-game program as a separate process and judges it from outside: by its exit code,
 * its captured output, the JSON state it dumps and the PNG frames it writes. Scripts are plain
 * text files with one command per line, written by a test and passed with --script. Data folders
 * lie inside a TempDir, so a test starts with no player; tests about persistence run the program
 * twice on the same folder and compare the two dumps. Exit codes are asserted before a dump or
 * frame is opened, since a failed run may have left none.
 */
#include "e2e/GameRuns.hpp"
#include "e2e/Process.hpp"
#include "engine/sdl/PngImage.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(HeadlessGame, RunsForSimulatedSecondsAndExitsCleanly) {
    testsupport::TempDir temp;
    // The path is only named here and not created, so the directory check below shows that the
    // program makes its own data folder.
    const auto dataDir = temp.Path() / "data";
    const auto result = e2e::RunProgram("merge-game", {"--headless", "--seconds", "5", "--data-dir", dataDir.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(std::filesystem::is_directory(dataDir));
    // The exact count pins simulated time: five seconds must give the same number of frames on a
    // slow and a fast machine. A change to the step length or to the condition that ends the run
    // shows up here.
    EXPECT_NE(result.output.find("headless run ended after 301 frames"), std::string::npos) << result.output;
}

TEST(HeadlessGame, RefusesAHeadlessRunWithoutADuration) {
    testsupport::TempDir temp;
    const auto result = e2e::RunProgram("merge-game", {"--headless", "--data-dir", temp.Path().string()});
    // Code 2 stands for arguments that cannot be run, apart from the 1 that a bad script or broken
    // data gives below.
    EXPECT_EQ(result.exitCode, 2) << result.output;
}

}  // namespace

namespace {

TEST(HeadlessGame, RunsAScriptAndDumpsTheLoadedScenes) {
    testsupport::TempDir temp;
    const auto script = temp.Path() / "walk.txt";
    const auto dump = temp.Path() / "state.json";
    // There is no wait-map here: the script asks for half a second and a few frames, so it ends
    // while the game is still loading. That is why the dump must hold the Loading scene alone.
    testsupport::WriteFile(script, "wait 0.5\nclick 360 640\nkey escape tap\nfocus lost\nframes 2\nfocus gained\n");
    const auto result = e2e::RunProgram("merge-game", {"--headless", "--script", script.string(), "--dump-state",
                                                       dump.string(), "--data-dir", (temp.Path() / "data").string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto state = nlohmann::json::parse(testsupport::ReadFile(dump));
    // Indexing a const json array past its end is undefined behaviour, so the size has to be
    // asserted, not just expected, before element 0 is read.
    ASSERT_EQ(state["scenes"].size(), 1u);
    EXPECT_EQ(state["scenes"][0]["name"], "Loading");
    EXPECT_EQ(state["scenes"][0]["active"], true);
    EXPECT_EQ(state["scenes"][0]["views"][0]["name"], "LoadingScreen");
}

TEST(HeadlessGame, AMalformedScriptStopsTheStartNamingTheLine) {
    testsupport::TempDir temp;
    const auto script = temp.Path() / "bad.txt";
    // The first line is valid and the second is not, so the reported number must come from
    // counting lines, starting at 1, and not from a fixed text.
    testsupport::WriteFile(script, "wait 1\nfly 3 4\n");
    const auto result = e2e::RunProgram(
        "merge-game", {"--headless", "--script", script.string(), "--data-dir", (temp.Path() / "data").string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("line 2"), std::string::npos) << result.output;
}

}  // namespace

namespace {

TEST(DataCheck, TheShippedSampleIsSoundAndABrokenCopyIsNamed) {
    // The unchanged assets must pass first. Otherwise the failure of the copy below could come
    // from something other than the one id that is changed in it.
    const auto sound = e2e::RunProgram("merge-game", {"--check-data"});
    EXPECT_EQ(sound.exitCode, 0) << sound.output;

    testsupport::TempDir temp;
    // The edit is made on a copy so that the source tree stays as it is. The recursive option is
    // needed to bring the subfolders, Configs among them.
    std::filesystem::copy(testsupport::SourceDir() / "assets", temp.Path() / "assets",
                          std::filesystem::copy_options::recursive);
    // Despite its name, this is the path of the level configuration, whose entries refer to
    // rewards by id.
    const auto rewards = temp.Path() / "assets/Configs/LevelConfiguration.json";
    auto levels = nlohmann::json::parse(testsupport::ReadFile(rewards));
    // Only the second level's reference is made to dangle. The file stays valid JSON, so the check
    // has to follow the id to notice it, and must then quote it in its output.
    levels["LevelInfos"][1]["RewardsId"] = "NoSuchReward";
    testsupport::WriteFile(rewards, levels.dump());
    const auto broken = e2e::RunProgram("merge-game", {"--check-data", "--assets", (temp.Path() / "assets").string()});
    EXPECT_EQ(broken.exitCode, 1) << broken.output;
    EXPECT_NE(broken.output.find("NoSuchReward"), std::string::npos) << broken.output;
}

}  // namespace

namespace {

// The dynamic loader names every library it opens (LD_DEBUG=files): a headless run opens no SDL
// library, an offscreen one opens the SDL back end and SDL itself.
TEST(HeadlessGame, LoadsNoSdlLibraryUnlessAFrameIsDrawn) {
    testsupport::TempDir temp;
    ::setenv("LD_DEBUG", "files", 1);
    // Child processes inherit the environment, so the variable has to be set before both runs. The
    // loader writes its trace to standard error by default, so the searches below need that stream
    // in output too.
    const auto headless =
        e2e::RunProgram("merge-game", {"--headless", "--seconds", "0.2", "--data-dir", (temp.Path() / "data").string()});
    const auto offscreen = e2e::RunProgram("merge-game", {"--screenshot", (temp.Path() / "shot.png").string(), "--seconds",
                                                          "0.2", "--data-dir", (temp.Path() / "data").string()});
    ::unsetenv("LD_DEBUG");
    // The variable is already unset here because a failing ASSERT leaves the test at once, and
    // later tests would then start their programs with the trace still on.
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    EXPECT_EQ(headless.output.find("libSDL2"), std::string::npos) << "a headless run loaded SDL";
    EXPECT_EQ(headless.output.find("libmerge_sdl"), std::string::npos);
    ASSERT_EQ(offscreen.exitCode, 0) << offscreen.output;
    // These two matches also prove that the trace reaches output at all. Without them the absence
    // checks above would pass on an empty trace.
    EXPECT_NE(offscreen.output.find("libmerge_sdl.so"), std::string::npos);
    EXPECT_NE(offscreen.output.find("libSDL2"), std::string::npos);
}

TEST(Screenshot, WritesTheLoadingScreenFrame) {
    testsupport::TempDir temp;
    // Kept next to the build's other render artifacts.
    const auto shot = testsupport::BinaryDir() / "render" / "loading_screen.png";
    // A frame left by an earlier run would satisfy the checks below even if this run wrote
    // nothing. Removing a file that does not exist is no error.
    std::filesystem::remove(shot);
    const auto result = e2e::RunProgram(
        "merge-game", {"--screenshot", shot.string(), "--seconds", "0.5", "--data-dir", (temp.Path() / "data").string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto image = engine::sdl::LoadPng(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 450);
    EXPECT_EQ(image->height, 800);
    // The background, and the bar's frame near the bottom of the portrait screen.
    const auto background = image->At(20, 20);
    // The tolerance accepts blue values from 207 to 231.
    EXPECT_NEAR(background.b, 219, 12);
    // Image rows count from the top, so 648 of 800 is near the bottom. Script clicks count from
    // the bottom, where the same height would be about 152.
    const auto bar = image->At(225, 648);
    EXPECT_LT(bar.r, 60);
    EXPECT_LT(bar.b, 90);
}

}  // namespace

namespace {

// The player id that the backend named at login ("player <id> logged in").
std::string LoggedInPlayer(const std::string& output) {
    // The first login in the output counts. Without one the result is empty, which callers must
    // rule out before they compare two ids.
    const auto at = output.find("Backend: player ");
    if (at == std::string::npos) return {};
    // 16 is the length of the searched prefix, its last space included, and must change with it.
    // For "Backend: player a1 logged in" the id starts right after that space and ends before the
    // next, giving "a1".
    const auto begin = at + 16;
    return output.substr(begin, output.find(' ', begin) - begin);
}

using e2e::AssetsWithoutTutorials;

TEST(HeadlessGame, UntilMapCreatesAPlayerAndTheNextRunLoadsTheSamePlayerAndModels) {
    testsupport::TempDir temp;
    const auto dataDir = (temp.Path() / "data").string();
    nlohmann::json runs[2];
    std::string players[2];
    // Both passes share dataDir: the first finds it empty and creates the player, the second must
    // load what the first saved. Only the dump file differs, so that both states can be compared
    // afterwards.
    for (int run = 0; run < 2; ++run) {
        const auto dump = temp.Path() / ("state" + std::to_string(run) + ".json");
        const auto result =
            e2e::RunProgram("merge-game", {"--until-map", "--dump-state", dump.string(), "--data-dir", dataDir, "--assets",
                                           AssetsWithoutTutorials(temp).string()});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("the map is active after"), std::string::npos);
        // One line checks both directions: the text must appear in run 0 and must be absent in run
        // 1.
        EXPECT_EQ(result.output.find("Create new user.") != std::string::npos, run == 0) << run;
        players[run] = LoggedInPlayer(result.output);
        runs[run] = nlohmann::json::parse(testsupport::ReadFile(dump));
        const auto& scenes = runs[run]["scenes"];
        ASSERT_EQ(scenes.size(), 2u);
        EXPECT_EQ(scenes[0]["name"], "Ui");
        EXPECT_EQ(scenes[1]["name"], "Map");
        EXPECT_EQ(scenes[1]["active"], true);
        // The wall clock moves the next energy restore; everything else must agree.
        runs[run]["player"]["energy"].erase("nextRestoreTime");
    }
    // Two failed lookups would give two empty strings, which are equal, so the comparison below
    // means something only after this check.
    EXPECT_FALSE(players[0].empty());
    EXPECT_EQ(players[0], players[1]);
    // This compares the whole player object, so a new dumped field that depends on the wall clock
    // would have to be erased in the loop as well.
    EXPECT_EQ(runs[0]["player"], runs[1]["player"]);
    EXPECT_EQ(runs[0]["player"]["level"]["level"], 1);
}

}  // namespace

namespace {

// Screen points of the window buttons on the headless 450 x 800 screen (origin bottom-left; the
// interface's 720 x 1280 layout is scaled by 0.625).
constexpr const char* kQuitYes = "150 328";
// Written as "x y" so that it can be pasted after a click command. For example, 225 / 0.625 = 360,
// the middle of the 720 wide layout; a moved button needs a new point here.
constexpr const char* kNetworkErrorOk = "225 322";

// The name only sets the script's file name. The data folder is the same for each call with one
// TempDir, so a second call would continue with the first one's player.
e2e::ProcessResult RunScript(const testsupport::TempDir& temp, const std::string& name, const std::string& script,
                             std::vector<std::string> extra = {}) {
    const auto file = temp.Path() / (name + ".txt");
    testsupport::WriteFile(file, script);
    std::vector<std::string> args = {"--headless", "--script", file.string(), "--data-dir",
                                     (temp.Path() / "data").string()};
    // The extra arguments are added to --headless and do not replace it. The screenshot tests pass
    // --offscreen this way to have frames drawn.
    args.insert(args.end(), extra.begin(), extra.end());
    return e2e::RunProgram("merge-game", args);
}

TEST(HeadlessWindows, EscapeOnTheMapOpensTheQuitWindowAndItsYesButtonQuits) {
    testsupport::TempDir temp;
    const auto result = RunScript(temp, "quit",
                                  std::string("wait-map\nkey escape tap\nwait 1\nclick ") + kQuitYes +
                                      "\nwait 30\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("quit as asked (exit code 0)"), std::string::npos) << result.output;
    // The run ended at the tap, long before the script's last wait.
    const auto at = result.output.find("headless run ended after ");
    // The search for the bracket below starts at this position, so the message must have been
    // found first.
    ASSERT_NE(at, std::string::npos);
    // The simulated seconds follow the first bracket after the message, and stod stops at the
    // first character that is no part of a number: "(6.7 s" would give 6.7.
    const auto seconds = std::stod(result.output.substr(result.output.find('(', at) + 1));
    // Had the click missed the button, the last wait alone would have carried the run past 30
    // seconds.
    EXPECT_LT(seconds, 10.0);
}

TEST(HeadlessWindows, AFatalBackendAnswerOpensTheNetworkErrorWindowWhoseButtonRestartsIntoTheMap) {
    testsupport::TempDir temp;
    // Order matters in the script below: the fault is set before the reward whose report it hits,
    // and the wait gives the error window time to open before the click. The second wait-map comes
    // after the click, so the dump shows the map reached by the restart.
    const auto dump = temp.Path() / "state.json";
    // A reward makes the wallet report to the backend, which fails fatally.
    const auto result = RunScript(temp, "restart",
                                  std::string("wait-map\nfault fatal addCurrency\nreward DailyTrack_1\nwait 2.5\n") +
                                      "click " + kNetworkErrorOk + "\nwait-map 2\nwait 0.5\n",
                                  {"--dump-state", dump.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("restarting from the loading scene"), std::string::npos) << result.output;
    const auto state = nlohmann::json::parse(testsupport::ReadFile(dump));
    ASSERT_EQ(state["scenes"].size(), 2u);
    EXPECT_EQ(state["scenes"][1]["name"], "Map");
    // The coins reached the player despite the failed report: held and added at the reload.
    EXPECT_EQ(state["player"]["wallet"]["soft"], 110);
}

TEST(HeadlessWindows, ScreenshotsOfTheSettingsQuitAndNetworkErrorWindowsOverTheMap) {
    testsupport::TempDir temp;
    const auto dir = testsupport::BinaryDir() / "render";
    std::filesystem::create_directories(dir);
    const auto settings = dir / "settings_window.png";
    const auto quit = dir / "quit_window.png";
    const auto error = dir / "network_error_window.png";
    for (const auto& file : {settings, quit, error}) std::filesystem::remove(file);
    // Each Escape does a different job: the first closes the settings window, the second opens the
    // quit window on the bare map, and the third closes it before the fault brings up the error
    // window. Dropping one would put another window in a file.
    const auto result = RunScript(
        temp, "shots",
        "wait-map\nwindow SettingsWindowPresenter\nwait 1\nscreenshot " + settings.string() +
            "\nkey escape tap\nwait 1\nkey escape tap\nwait 1\nscreenshot " + quit.string() +
            "\nkey escape tap\nwait 1\nfault fatal addCurrency\nreward DailyTrack_1\nwait 2\nscreenshot " +
            error.string() + "\n",
        {"--offscreen"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const auto& file : {settings, quit, error}) {
        const auto image = engine::sdl::LoadPng(file);
        ASSERT_TRUE(image) << file;
        EXPECT_EQ(image->width, 450);
        EXPECT_EQ(image->height, 800);
        // A window's panel stands in the middle of the screen, over the dimmed map: the centre is
        // brighter than the dimmed corner.
        const auto centre = image->At(225, 400);
        const auto corner = image->At(10, 10);
        // The sums range from 0 to 765, and the margin of 120 is 40 per channel on average. A
        // corner of 60, 60, 60 sums to 180, so the centre must exceed 300.
        EXPECT_GT(centre.r + centre.g + centre.b, corner.r + corner.g + corner.b + 120) << file;
    }
}

TEST(HeadlessWindows, AWindowThatNeedsAModelOpensByNameWithASampleOne) {
    testsupport::TempDir temp;
    const auto dir = testsupport::BinaryDir() / "render";
    std::filesystem::create_directories(dir);
    const auto shot = dir / "new_level_window.png";
    std::filesystem::remove(shot);
    const auto result = RunScript(temp, "level", "wait-map\nwindow NewLevelWindowPresenter\nwait 1.5\nscreenshot " + shot.string() + "\n",
                                  {"--offscreen"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The script gives only the window's name, so the program has to supply the model itself. The
    // exit code alone would not show a window that failed to initialize, hence the search in the
    // output.
    EXPECT_EQ(result.output.find("Could not initialize"), std::string::npos) << result.output;
    // The interface scene reads the level's reward to show it.
    EXPECT_EQ(result.output.find("no reward"), std::string::npos) << result.output;
    const auto image = engine::sdl::LoadPng(shot);
    ASSERT_TRUE(image);
    const auto centre = image->At(225, 400);
    const auto corner = image->At(10, 10);
    EXPECT_GT(centre.r + centre.g + centre.b, corner.r + corner.g + corner.b + 120);
}

}  // namespace

namespace {

// A torn preferences file (the device died mid-write, or a disk error) keeps the same account and
// balance: the backup copy holds the login id.
TEST(HeadlessGame, ATornPreferencesFileKeepsTheSameAccountAndBalance) {
    testsupport::TempDir temp;
    const auto dataDir = temp.Path() / "data";
    nlohmann::json runs[2];
    std::string players[2];
    for (int run = 0; run < 2; ++run) {
        const auto dump = temp.Path() / ("state" + std::to_string(run) + ".json");
        // The reward moves the first run's balance away from that of a new player. Without it, a
        // fresh account in the second run could have the same wallet as a restored one.
        const std::string script = run == 0 ? "wait-map\nreward DailyTrack_1\nwait 2\n" : "wait-map\nwait 1\n";
        testsupport::WriteFile(temp.Path() / "run.txt", script);
        const auto result = e2e::RunProgram("merge-game", {"--headless", "--script", (temp.Path() / "run.txt").string(),
                                                           "--dump-state", dump.string(), "--data-dir", dataDir.string()});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        players[run] = LoggedInPlayer(result.output);
        runs[run] = nlohmann::json::parse(testsupport::ReadFile(dump));
        if (run == 0) {
            const std::string prefs = testsupport::ReadFile(dataDir / "prefs.json");
            // With at least five bytes, half the file is neither empty nor the whole: 5 / 2 keeps
            // 2.
            ASSERT_GT(prefs.size(), 4u);
            // The first process has ended by now, so nothing writes the file again before the
            // second run reads it. Cutting it in half loses the closing brace, which leaves JSON
            // that cannot be parsed.
            testsupport::WriteFile(dataDir / "prefs.json", prefs.substr(0, prefs.size() / 2));  // torn
        }
    }
    EXPECT_FALSE(players[0].empty());
    EXPECT_EQ(players[0], players[1]);
    EXPECT_EQ(runs[1]["player"]["wallet"], runs[0]["player"]["wallet"]);
    EXPECT_EQ(runs[0]["preferences"]["state"], "read");
    // Equal wallets alone would not show which copy was used. This state proves that the damage
    // was noticed and the backup read.
    EXPECT_EQ(runs[1]["preferences"]["state"], "from-backup");
}

// A new player (no tutorial finished) picks a language in the language window; it is still the
// language after a restart. Before, the device settings were written only after the start-up
// tutorial, so every start came back to the default.
TEST(HeadlessGame, ALanguageChosenByANewPlayerIsStillChosenAfterARestart) {
    testsupport::TempDir temp;
    const auto dataDir = temp.Path() / "data";
    // The language window over the map: its second row (450 x 800 screen, y up) is the other language.
    const std::string scripts[2] = {"wait-map\nwait 1\nwindow LanguageWindowPresenter\nwait 1.5\nclick 218 440\nwait 2\n",
                                    "wait-map\nwait 1\n"};
    nlohmann::json runs[2];
    for (int run = 0; run < 2; ++run) {
        const auto dump = temp.Path() / ("state" + std::to_string(run) + ".json");
        testsupport::WriteFile(temp.Path() / "run.txt", scripts[run]);
        const auto result = e2e::RunProgram("merge-game", {"--headless", "--script", (temp.Path() / "run.txt").string(),
                                                           "--dump-state", dump.string(), "--data-dir", dataDir.string(),
                                                           "--assets", AssetsWithoutTutorials(temp).string()});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        runs[run] = nlohmann::json::parse(testsupport::ReadFile(dump));
    }
    const auto chosen = runs[0]["player"]["language"];
    // A missing key reads as null on this non-const json, and null in both runs would compare
    // equal, so a string is required first.
    ASSERT_TRUE(chosen.is_string());
    // Without this check a click that missed the row would leave the default in both runs, and the
    // comparison below would still hold.
    EXPECT_NE(chosen, "en") << "the click chose no other language";
    EXPECT_EQ(runs[1]["player"]["language"], chosen);
}

// A fatal answer to the title data during loading stops it on the loading screen's own error
// window; its button restarts the loading, which reaches the map.
TEST(HeadlessGame, AFatalTitleDataAnswerDuringLoadingLeavesARestartThatReachesTheMap) {
    testsupport::TempDir temp;
    const auto dump = temp.Path() / "state.json";
    // The fault comes first because the title data is requested during loading, before there is a
    // map to wait for. The click uses the same point as kNetworkErrorOk. A plain wait-map is
    // enough here, since the first loading never got as far as the map.
    testsupport::WriteFile(temp.Path() / "run.txt",
                           "fault fatal getTitleDataModel\nwait 6\nclick 225 322\nwait-map\nwait 0.5\n");
    const auto result = e2e::RunProgram("merge-game", {"--headless", "--script", (temp.Path() / "run.txt").string(),
                                                       "--dump-state", dump.string(), "--data-dir",
                                                       (temp.Path() / "data").string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("showing the restart screen"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("restarting from the loading scene"), std::string::npos) << result.output;
    const auto state = nlohmann::json::parse(testsupport::ReadFile(dump));
    // Two scenes with Map as the second are the state after a completed loading; a run still stuck
    // on the loading screen would not show them.
    ASSERT_EQ(state["scenes"].size(), 2u);
    EXPECT_EQ(state["scenes"][1]["name"], "Map");
}

}  // namespace
