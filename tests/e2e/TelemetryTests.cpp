// Analytics, consent and notifications end to end: a scripted session of the real game.

#include "e2e/Process.hpp"
#include "support/TestSupport.hpp"
#include "telemetry/DevelopmentBuild.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace {

// Most tests here follow one path: RunSession writes a script, plays it through a headless
// merge-game and returns a Session with the process result, the dumped state and the data folder.
// Lines then turns an analytics file from that folder into records, and FindEvent picks one out by
// name. The data path lies inside the caller's TempDir, so that directory has to stay alive until
// the files have been read. One test runs no game and searches the bytes of the executable
// instead.
struct Session {
    e2e::ProcessResult result;
    nlohmann::json dump;
    std::filesystem::path data;
};

// The script, dump and data folder have fixed names under `temp`, so a second call with the same
// directory would continue on the first run's data and could pick up its old dump. Each test, and
// each case of the consent loop, therefore makes its own TempDir. The exit code is handed back
// unchecked because one test expects a failing run.
Session RunSession(const testsupport::TempDir& temp, const std::string& script, std::vector<std::string> extra = {}) {
    const auto file = temp.Path() / "script.txt";
    const auto dump = temp.Path() / "state.json";
    testsupport::WriteFile(file, script);
    std::vector<std::string> args = {"--headless", "--script", file.string(), "--dump-state", dump.string(),
                                     "--data-dir", (temp.Path() / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    Session session;
    session.result = e2e::RunProgram("merge-game", args);
    session.data = temp.Path() / "data";
    // Without a dump file the value stays null, so callers look at the exit code before they index
    // into it.
    if (std::filesystem::exists(dump)) session.dump = nlohmann::json::parse(testsupport::ReadFile(dump));
    return session;
}

// A missing file gives an empty list, the same as a file without records. Each line must be a
// complete JSON value: a blank or broken one makes parse throw.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    if (!std::filesystem::exists(file)) return lines;
    std::istringstream in(testsupport::ReadFile(file));
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Returns the first match as a pointer into `lines`, so the vector must outlive it; a temporary
// list is fine only for a comparison with null in the same expression. Every record needs an
// "event" key, since the lookup on a const object does not add a missing one.
const nlohmann::json* FindEvent(const std::vector<nlohmann::json>& lines, const std::string& name) {
    for (const auto& line : lines) {
        if (line["event"] == name) return &line;
    }
    return nullptr;
}

// File names without their extension; a refused consent must leave each of them empty or absent.
constexpr const char* kCovered[] = {"event_analytics", "device_metrics", "attribution", "social_app_events",
                                    "app_analytics"};

TEST(TelemetrySession, ASessionWritesItsEventsWithCommonParametersAndSchedulesNotificationsOnLeaving) {
    testsupport::TempDir temp;
    // Focus is lost before quitting, with two frames run in between, so the dump and the data
    // folder show what leaving the game has scheduled.
    const auto s = RunSession(temp, "wait-map\nwait 4\nfocus lost\nframes 2\nquit\n");
    ASSERT_EQ(s.result.exitCode, 0) << s.result.output;
    const auto events = Lines(s.data / "Analytics" / "event_analytics.jsonl");
    for (const char* name : {"game_levelup", "game_complete_load", "bi_install", "bi_install_aso"}) {
        EXPECT_NE(FindEvent(events, name), nullptr) << name;
    }
    const auto* load = FindEvent(events, "game_complete_load");
    ASSERT_NE(load, nullptr);
    for (const char* parameter :
         {"event_timestamp", "session_id", "coins", "diamonds", "location_currency", "energy", "n_merges"}) {
        EXPECT_TRUE((*load)["params"].contains(parameter)) << parameter;
    }
    // The data folder is new, so this is session 1.
    EXPECT_EQ((*load)["params"]["session_id"], 1);
    const auto* install = FindEvent(events, "bi_install");
    ASSERT_NE(install, nullptr);
    EXPECT_EQ((*install)["params"].size(), 1u);  // only the device id
    EXPECT_EQ(FindEvent(Lines(s.data / "Analytics" / "device_metrics.jsonl"), "bi_install"), nullptr);

    const auto& telemetry = s.dump["telemetry"];
    EXPECT_EQ(telemetry["consent"]["recordsAnalytics"], true) << telemetry.dump(1);
    EXPECT_EQ(telemetry["consent"]["dialogShown"], false);
    // Every destination but attribution (which takes only the day-one event) has written.
    EXPECT_EQ(telemetry["analytics"]["files"].size(), 4u) << telemetry.dump(1);
    // Of the names in kCovered, app_analytics comes first alphabetically.
    EXPECT_EQ(telemetry["analytics"]["files"][0]["file"], "app_analytics.jsonl") << telemetry.dump(1);
    EXPECT_FALSE(telemetry["notifications"]["scheduled"].empty()) << telemetry.dump(1);
    EXPECT_TRUE(std::filesystem::exists(s.data / "Notifications" / "scheduled.json"));
}

// Plays the same script once per answer, with `shares` as the expected value of everything that
// depends on consent. The consent line stands before wait-map because the map is not reached until
// the window is answered.
TEST(TelemetrySession, TheConsentWindowGatesTheStartAndARefusalRecordsNothingConsentCovers) {
    struct Case {
        const char* choice;
        bool shares;
    } cases[] = {{"necessary", false}, {"agree", true}};
    for (const auto& c : cases) {
        testsupport::TempDir temp;
        const auto s = RunSession(temp, std::string("consent ") + c.choice + "\nwait-map\nwait 4\nquit\n", {"--region", "fr"});
        ASSERT_EQ(s.result.exitCode, 0) << s.result.output;
        for (const char* file : kCovered) {
            const auto lines = Lines(s.data / "Analytics" / (std::string(file) + ".jsonl"));
            // Only the refusal is checked file by file. After "agree" a file may still be empty,
            // as attribution can be, so the two events looked up below prove that recording works.
            if (!c.shares) {
                EXPECT_TRUE(lines.empty()) << c.choice << " " << file;
            }
        }
        const auto events = Lines(s.data / "Analytics" / "event_analytics.jsonl");
        EXPECT_EQ(FindEvent(events, "gdpr_show") != nullptr, c.shares) << c.choice;
        EXPECT_EQ(FindEvent(events, "game_complete_load") != nullptr, c.shares) << c.choice;
        const auto& consent = s.dump["telemetry"]["consent"];
        EXPECT_EQ(consent["dialogShown"], true) << consent.dump();
        EXPECT_EQ(consent["acceptPrivacyPolicy"], true);
        EXPECT_EQ(consent["shareAnalyticsAndSupportData"], c.shares);
        EXPECT_EQ(consent["zone"], "fr");
        EXPECT_EQ(consent["recordsAnalytics"], c.shares);
        // A missing counter reads as 0 and fails the refusal case. A count above 0 shows that
        // records were produced and then dropped, so the empty files do not merely mean that
        // nothing happened.
        const long dropped = consent.value("droppedRecords", 0L);
        if (!c.shares) {
            EXPECT_GT(dropped, 0L);
        }
    }
}

TEST(TelemetrySession, WithoutAnAnswerToTheConsentWindowTheGameDoesNotStart) {
    testsupport::TempDir temp;
    // There is no wait-map here, as the map never comes; the script just lets five seconds pass
    // and quits normally.
    const auto s = RunSession(temp, "wait 5\nquit\n", {"--region", "fr"});
    ASSERT_EQ(s.result.exitCode, 0) << s.result.output;
    ASSERT_FALSE(s.dump["scenes"].empty());
    EXPECT_EQ(s.dump["scenes"][0]["name"], "Splash") << s.dump["scenes"].dump();
    EXPECT_EQ(s.dump["telemetry"]["consent"]["decided"], false);
}

TEST(TelemetrySession, ATapOnAgreeOpensTheGate) {
    testsupport::TempDir temp;
    // The "Agree" button's centre on the 450 x 800 screen (origin bottom-left).
    const auto s = RunSession(temp, "wait 1\nclick 225 294\nwait-map\nquit\n", {"--region", "fr"});
    ASSERT_EQ(s.result.exitCode, 0) << s.result.output;
    EXPECT_EQ(s.dump["telemetry"]["consent"]["shareAdvertisementData"], true);
    // The last scene is Map, whereas the unanswered run above is still on Splash.
    EXPECT_EQ(s.dump["scenes"].back()["name"], "Map");
}

// Checks both directions with one comparison: a development build must contain every one of these
// strings, any other build none of them.
TEST(DevelopmentBuild, AReleaseBuildCarriesNoConsoleActionsOrCurrencyGrants) {
    const std::string binary = testsupport::ReadFile(testsupport::BinaryDir() / "merge-game");
    ASSERT_FALSE(binary.empty());
    for (const char* action : {"Add Soft Currency: 1000", "Add Hard Currency: 100", "Login With User Id",
                               "6Cheats13CheatsService" /* the class's mangled name */}) {
        // The mangled name puts each identifier's length before it: 6 for Cheats, 13 for
        // CheatsService.
        EXPECT_EQ(binary.find(action) != std::string::npos, Telemetry::kDevelopmentBuild) << action;
    }
}

TEST(DevelopmentBuild, TheConsoleActionsExistOnTheMapAndGrantThroughTheWallet) {
    testsupport::TempDir temp;
    const auto s = RunSession(temp, "wait-map\nconsole Add Soft Currency: 1000\nconsole Login With User Id\nwait 1\nquit\n");
    if (!Telemetry::kDevelopmentBuild) {
        // A release build has no console: the first console line ends the run.
        EXPECT_NE(s.result.exitCode, 0);
        EXPECT_NE(s.result.output.find("no console action 'Add Soft Currency: 1000'"), std::string::npos);
        return;
    }
    ASSERT_EQ(s.result.exitCode, 0) << s.result.output;
    // The grant adds 1000, which leaves 100 for the balance held before it.
    EXPECT_EQ(s.dump["player"]["wallet"]["soft"], 1100) << s.dump["player"]["wallet"].dump();
    // An empty "User Id" is refused and logged; no id is ever written to the log.
    EXPECT_NE(s.result.output.find("Try to login with null or empty User Id."), std::string::npos);
}

}  // namespace
