// The app services a player meets around the game, by finger on the shipped data: the consent
// window in the player's language with its privacy policy link, the click of every button and the
// congratulation of the reward windows, the notification hint window's ways back to the settings,
// the discoveries book's short wait and glide after a tab click, and the development console's
// rewarded ad and test dialog.

#include "e2e/GameRuns.hpp"
#include "support/TestSupport.hpp"
#include "telemetry/DevelopmentBuild.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

using e2e::GameRun;
using e2e::RunGame;

// Every view object of the dump, depth first, with the names of its parents.
void Walk(const json& object, std::vector<std::string>& path,
          const std::function<void(const json&, const std::vector<std::string>&)>& visit) {
    path.push_back(object.value("name", ""));
    visit(object, path);
    if (object.contains("children"))
        for (const auto& child : object["children"]) Walk(child, path, visit);
    path.pop_back();
}

void WalkViews(const json& state, const std::function<void(const json&, const std::vector<std::string>&)>& visit) {
    std::vector<std::string> path;
    for (const auto& scene : state["scenes"])
        for (const auto& root : scene["views"]) Walk(root, path, visit);
}

// The text of the first object named `name` whose parent is named `parent`.
std::string TextOf(const json& state, const std::string& parent, const std::string& name) {
    std::string found;
    WalkViews(state, [&](const json& object, const std::vector<std::string>& path) {
        if (found.empty() && path.size() >= 2 && path.back() == name && path[path.size() - 2] == parent)
            found = object.value("text", "");
    });
    return found;
}

bool HasComponent(const json& object, const std::string& component) {
    if (!object.contains("components")) return false;
    for (const auto& c : object["components"])
        if (c == component) return true;
    return false;
}

// True when an active object with that component stands under active parents only.
bool Shows(const json& state, const std::string& component) {
    bool shown = false;
    std::function<void(const json&)> walk = [&](const json& object) {
        if (!object.value("active", false)) return;
        if (HasComponent(object, component)) shown = true;
        if (object.contains("children"))
            for (const auto& child : object["children"]) walk(child);
    };
    for (const auto& scene : state["scenes"])
        for (const auto& root : scene["views"]) walk(root);
    return shown;
}

// How often the sound with that id started, among the device's last recorded events.
int Played(const GameRun& run, const std::string& id) {
    int count = 0;
    if (!run.state.contains("audio")) return 0;
    for (const auto& event : run.state["audio"]["recent"])
        if (event["event"] == "play" && event["id"] == id) ++count;
    return count;
}

constexpr const char* kPrivacyPolicyOpened = "LinkOpener: open \"https://example.org/merge-sample/privacyPolicy\"";

// A player in a consent region, on a German device: the window speaks German, the link opens the
// configured page each time it is tapped (and clicks), and the gate stays shut until agree. Quit
// there, the next start asks again; agree then opens the game.
TEST(AppServicesConsent, TheWindowSpeaksThePlayersLanguageAndItsLinkOpensThePolicy) {
    testsupport::TempDir temp;
    // The screenshots are kept for a look in the build folder.
    const auto shots = e2e::ArtifactDir("consent-screens");
    e2e::RunOptions german{.offscreen = true, .untilMap = false, .keepIn = shots, .locale = "de_DE.UTF-8", .extraArgs = {"--region", "fr"}};
    const GameRun asked = RunGame(temp, {}, "consent-de",
                                  "wait 1\nscreenshot @PNG\ntap-ui PrivacyPolicyButton\nwait 0.3\n"
                                  "tap-ui PrivacyPolicyButton\nwait 0.3\nquit\n",
                                  german);
    ASSERT_EQ(asked.exitCode, 0) << asked.output;
    EXPECT_EQ(TextOf(asked.state, "Panel", "Title"), "<b>Deine Privatsphäre</b>") << asked.state["scenes"].dump();
    EXPECT_EQ(TextOf(asked.state, "AgreeButton", "Label"), "Zustimmen");
    EXPECT_EQ(TextOf(asked.state, "OnlyNecessaryButton", "Label"), "Nur notwendige");
    EXPECT_EQ(TextOf(asked.state, "PrivacyPolicyButton", "Label"), "<u>Datenschutzerklärung</u>");
    EXPECT_NE(TextOf(asked.state, "Panel", "Message").find("Werbepartner"), std::string::npos);
    EXPECT_EQ(e2e::Count(asked.output, kPrivacyPolicyOpened), 2) << asked.output;
    EXPECT_EQ(Played(asked, "button_click"), 2) << asked.state["audio"].dump();
    EXPECT_EQ(asked.state["telemetry"]["consent"]["decided"], false) << "the link answers nothing";
    EXPECT_EQ(asked.state["scenes"].back()["name"], "Splash");
    ASSERT_TRUE(asked.frame.has_value());

    const GameRun agreed = RunGame(temp, {}, "consent-agree", "wait 1\ntap-ui AgreeButton\nwait-map\nquit\n", german);
    ASSERT_EQ(agreed.exitCode, 0) << agreed.output;
    EXPECT_EQ(agreed.state["telemetry"]["consent"]["shareAdvertisementData"], true);
    EXPECT_EQ(agreed.state["scenes"].back()["name"], "Map");
    EXPECT_EQ(e2e::Count(agreed.output, kPrivacyPolicyOpened), 0);

    // On an English device the same window keeps English.
    testsupport::TempDir english;
    const GameRun plain = RunGame(english, {}, "consent-en", "wait 1\nscreenshot @PNG\nquit\n",
                                  {.offscreen = true, .untilMap = false, .keepIn = shots, .locale = "en_US.UTF-8", .extraArgs = {"--region", "fr"}});
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_EQ(TextOf(plain.state, "AgreeButton", "Label"), "Agree");
    EXPECT_EQ(TextOf(plain.state, "PrivacyPolicyButton", "Label"), "<u>Privacy policy</u>");
    EXPECT_TRUE(plain.frame.has_value());
}

// The notification hint window: each of its three ways out closes it and opens the settings window
// in its place, with the button's click.
TEST(AppServicesNotificationHint, EachButtonClosesItAndOpensTheSettings) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    struct Case {
        const char* name;
        std::string tap;
        int clicks;
    };
    const std::vector<Case> cases = {
        {"ok", "tap-ui OkButton\n", 1},
        {"close", "tap-ui CloseButton\n", 1},
        // The dimmed background beside the panel, near the screen's top left corner: no button.
        {"background", e2e::ClickUi(-300.0f, 560.0f), 0},
    };
    for (const Case& c : cases) {
        const GameRun open = RunGame(temp, assets, std::string("hint-") + c.name,
                                     "wait-map\nwait 1\nwindow NotificationHintWindowPresenter\nwait 1\n" + c.tap + "wait 1.5\n");
        ASSERT_EQ(open.exitCode, 0) << c.name << "\n" << open.output;
        EXPECT_FALSE(Shows(open.state, "NotificationHintWindowView")) << c.name;
        EXPECT_TRUE(Shows(open.state, "SettingsWindowView")) << c.name;
        EXPECT_EQ(Played(open, "button_click"), c.clicks) << c.name << " " << open.state["audio"].dump();
        EXPECT_EQ(Played(open, "popup_close"), 1) << c.name;
    }
}

// Every button of these windows (and of the HUD and map under them) plays the click: each active
// object with a button carries the click dispatcher, except the full-screen backgrounds (a tap
// beside a window is no button press). The reward windows congratulate as they open, no other.
TEST(AppServicesSounds, EveryButtonOfTheWindowsClicks) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    struct Case {
        const char* window;
        int congratulations;
    };
    for (const auto [window, congratulations] :
         {Case{"QuestCompleteWindowPresenter", 1}, Case{"NewCharacterWindowPresenter", 1}, Case{"QuestReceiveWindowPresenter", 0},
          Case{"BonusWheelWindowPresenter", 0}, Case{"ShopWindowPresenter", 0}, Case{"NotificationHintWindowPresenter", 0},
          Case{"SettingsWindowPresenter", 0}, Case{"AboutWindowPresenter", 0}, Case{"DiscoveriesWindowPresenter", 0}}) {
        const GameRun run = RunGame(temp, assets, std::string("buttons-") + window,
                                    std::string("wait-map\nwait 1\nwindow ") + window + "\nwait 1.5\n");
        ASSERT_EQ(run.exitCode, 0) << window << "\n" << run.output;
        std::vector<std::string> silent;
        WalkViews(run.state, [&](const json& object, const std::vector<std::string>& path) {
            if (!HasComponent(object, "Button") || HasComponent(object, "ClickSignalDispatcher")) return;
            const std::string& name = path.back();
            if (name == "Background" || name == "TapArea" || name == "WaitingScreen") return;
            std::string where;
            for (const auto& part : path) where += "/" + part;
            silent.push_back(where);
        });
        EXPECT_TRUE(silent.empty()) << window << " has silent buttons:\n" << json(silent).dump(1);
        EXPECT_EQ(Played(run, "congratulation"), congratulations) << window;
    }
}

// The first story quest completed by the start-up tutorial's finger: its completion window plays
// the congratulation, and its button clicks as it closes the window.
TEST(AppServicesSounds, TheQuestCompleteWindowCongratulatesAndItsButtonClicks) {
    testsupport::TempDir temp;
    const std::string dialog = "wait 2.5\nclick 225 400\nwait 2.5\nclick 225 400\nwait 2.5\nclick 225 400\n";
    const std::string toCompletion = "wait-map\nwait 1.5\ntutorial follow\nwait 2\ntutorial follow\nwait 1.5\n"
                                     "tutorial continue\nwait 1\ntutorial continue\nwait 1\n" +
                                     dialog + "wait 1.5\nkey escape tap\nwait 1.5\ntutorial follow\nwait 2\ntutorial follow\nwait 4\n";
    const GameRun shown = RunGame(temp, {}, "quest-congratulation", toCompletion, {.untilMap = false});
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    ASSERT_TRUE(Shows(shown.state, "QuestCompleteWindowView")) << "the completion window is up";
    EXPECT_EQ(Played(shown, "congratulation"), 1) << shown.state["audio"].dump();

    // Again from the start (the tutorial did not end), and the window left by its button.
    const GameRun closed = RunGame(temp, {}, "quest-closed", toCompletion + "tap-ui CloseButton\nwait 1.5\n", {.untilMap = false});
    ASSERT_EQ(closed.exitCode, 0) << closed.output;
    EXPECT_FALSE(Shows(closed.state, "QuestCompleteWindowView"));
    EXPECT_GE(Played(closed, "button_click"), 1) << closed.state["audio"].dump();
    EXPECT_GE(Played(closed, "popup_close"), 1);
}

// The discoveries book, opened on its default tab: a tap on the tab of the category that holds the
// only gift shows that tab at once, waits a moment, then glides its list to the gift's panel.
TEST(AppServicesDiscoveries, ATabTapWaitsThenGlidesToTheFirstGift) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp, {{"Server/StartField.json", [](json& field) {
                                                                field["cells"] = json::array();
                                                                for (auto& [kind, items] : field["items"].items()) items = json::array();
                                                            }}});
    const GameRun spawned = RunGame(temp, assets, "spawn", "wait-map\nspawn 50201 0 0\nwait 11\n");
    ASSERT_EQ(spawned.exitCode, 0) << spawned.output;
    // The HUD's button opens the book on the gift's category, scrolled to it once the glide ends.
    const GameRun opened = RunGame(temp, assets, "hud", "wait-map\nwait 1\n" + e2e::ClickUi(spawned.state, 298.0f, -110.0f) + "wait 1.5\n");
    ASSERT_EQ(opened.exitCode, 0) << opened.output;
    const json window = opened.state["discoveries"]["window"];
    ASSERT_TRUE(window.is_object()) << opened.state["discoveries"].dump();
    const std::string category = window["category"];
    const double target = window["scrollTarget"];
    ASSERT_GT(target, 0.0) << window.dump();
    EXPECT_EQ(window["scroll"].get<double>(), target) << window.dump();

    // A moment after the tap the list is on its way (the end of the run adds a few frames), and
    // after the half second it stands at the gift's panel.
    struct Case {
        double wait;
        bool arrived;
    };
    for (const Case& c : {Case{0.25, false}, Case{1.0, true}}) {
        const GameRun run = RunGame(temp, assets, c.arrived ? "tab-there" : "tab-moving",
                                    "wait-map\nwait 1\nwindow DiscoveriesWindowPresenter\nwait 1.5\ntap-ui Tab_" + category +
                                        "\nwait " + std::to_string(c.wait) + "\n");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const json shown = run.state["discoveries"]["window"];
        ASSERT_EQ(shown["category"], category) << shown.dump();
        EXPECT_EQ(shown["scrollTarget"].get<double>(), target) << shown.dump();
        const double scroll = shown["scroll"];
        if (c.arrived) {
            EXPECT_EQ(scroll, target) << shown.dump();
        } else {
            EXPECT_GT(scroll, 0.0) << shown.dump();
            EXPECT_LT(scroll, target) << shown.dump();
        }
        EXPECT_GE(Played(run, "button_click"), 1) << "the tab clicks";
    }
}

// The development console shows a rewarded ad on its test placement and starts only dialogs the
// design data has.
TEST(AppServicesConsole, TheRewardedAdAndTheTestDialogUseWhatTheGameHas) {
    if (!Telemetry::kDevelopmentBuild) GTEST_SKIP() << "a release build has no console";
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const GameRun run = RunGame(temp, assets, "console",
                                "wait-map\nwait 1\nconsole Show Rewarded Ad\nwait 2\n"
                                "console Init Test Dialog\nwait 1\nconsole Init Test Dialog\nwait 1\nconsole Init Test Dialog\nwait 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.state["ads"]["shownCount"], 1) << run.state["ads"].dump();
    EXPECT_EQ(e2e::Count(run.output, "CheatsService: test dialog "), 3) << run.output;
    for (const char* missing : {"test dialog 7", "test dialog 8", "test dialog 9", "test dialog 10", "test dialog 11"})
        EXPECT_EQ(e2e::Count(run.output, missing), 0) << missing;
}

// A development build shows the frame rate over the map, in the objects that outlive scene loads;
// a release build has no such overlay.
TEST(AppServicesFrameRate, TheOverlayShowsTheFrameRateOnlyInADevelopmentBuild) {
    testsupport::TempDir temp;
    const auto assets = e2e::AssetsWithoutTutorials(temp);
    const GameRun run = RunGame(temp, assets, "fps", "wait-map\nwait 2\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.state.contains("persistentViews")) << run.output;
    std::string text;
    int overlays = 0;
    for (const auto& root : run.state["persistentViews"]) {
        if (root.value("name", "") != "FPSCounter") continue;
        ++overlays;
        std::vector<std::string> path;
        Walk(root, path, [&](const json& object, const std::vector<std::string>&) {
            if (object.value("name", "") == "DynamicInfo") text = object.value("text", "");
        });
    }
    if (!Telemetry::kDevelopmentBuild) {
        EXPECT_EQ(overlays, 0) << run.state["persistentViews"].dump();
        return;
    }
    EXPECT_EQ(overlays, 1) << run.state["persistentViews"].dump();
    EXPECT_NE(text.find(" FPS "), std::string::npos) << text;
    EXPECT_NE(text.find(" ms "), std::string::npos) << text;
}

}  // namespace

