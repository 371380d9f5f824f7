// The timer-skip window end to end, by finger: a tap on a building under construction opens it,
// and each way out (its close button, the dimmed background, paying gems, stopping, the free skip
// in the last minute, a watched ad, and the building's timer running out while it shows) closes
// it, does what it says once, and leaves the game running (the window used to read its own
// members after its close had released it). A paid skip is still paid once after a restart.

#include "e2e/GameRuns.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The window's buttons in the reference layout (the panel stands in the middle).
const std::string kClose = e2e::ClickUi(200.0f, 230.0f);
const std::string kBackground = e2e::ClickUi(0.0f, 480.0f);
const std::string kPay = e2e::ClickUi(0.0f, 10.0f);
const std::string kFree = e2e::ClickUi(0.0f, -100.0f);
const std::string kStop = e2e::ClickUi(0.0f, -210.0f);

// 20204 takes 300 s to build; with more than a minute left a tap on it opens the window.
constexpr const char* kBuilding =
    "wait-map\nspawn 20204 0 0\nwait 1.5\ntap-cell 0 0\nitem press 0 0\nwait 0.5\n";
constexpr const char* kOpen = "tap-cell 0 0\nwait 1\n";

bool WindowShown(const json& state) { return state["scenes"].dump().find("TimerSkipWindow") != std::string::npos; }

json Build(const json& state) {
    for (const auto& item : state["field"]["items"]) {
        if (item["cells"][0] != json::array({0, 0})) continue;
        const auto& all = state["workers"]["components"];
        const std::string id = item["runtimeId"];
        return all.contains(id) ? all[id]["build"] : json();
    }
    return nullptr;
}

int Hard(const json& state) { return state["player"]["wallet"]["hard"].get<int>(); }

// The timer-skip ad is offered from the first level here (the shipped data asks for level 2).
std::filesystem::path AssetsWithTheSkipAd(const testsupport::TempDir& temp) {
    return e2e::AssetsWithoutTutorials(temp, {{"Configs/AdPlacements.json", [](json& ads) {
                                                   for (auto& placement : ads["Placements"]) {
                                                       if (placement["PlacementId"] != "timeSkip") continue;
                                                       placement["RequiredPlayerLevel"] = 1;
                                                       placement["RequiredTutorialStepId"] = "";
                                                   }
                                               }}},
                                       "ad-assets");
}

struct WayOut {
    const char* name;
    std::string script;  // after the building was started
    bool built;          // the building is finished afterwards
    bool working;        // its work still runs afterwards
    int gemsPaid;
    bool ad = false;
};

TEST(TimerSkipWindowByFinger, EveryWayOutClosesTheWindowAndDoesWhatItSaysOnce) {
    const std::vector<WayOut> ways = {
        {"close", std::string(kOpen) + kClose + "wait 1\n", false, true, 0},
        {"background", std::string(kOpen) + kBackground + "wait 1\n", false, true, 0},
        // (The field save that records the finished building comes a few seconds later.)
        {"pay", std::string(kOpen) + kPay + "wait 4\n", true, false, 5},
        {"stop", std::string(kOpen) + kStop + "wait 1\n", false, false, 0},
        // Opened with a little over a minute left, the offer turns free while it shows.
        {"free", "wait 233\n" + std::string(kOpen) + "wait 8\n" + kFree + "wait 4\n", true, false, 0},
        // Left open, the building finishes by itself and the window goes with its timer.
        {"timer-end", std::string(kOpen) + "wait 302\n", true, false, 0},
        // A watched ad takes three minutes off the five: the building is done two minutes on.
        {"ad", std::string(kOpen) + "ad complete\n" + kFree + "wait 1.5\n", false, true, 0, true},
        {"ad-then-done", std::string(kOpen) + "ad complete\n" + kFree + "wait 125\n", true, false, 0, true},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        testsupport::TempDir temp;
        const auto assets = way.ad ? AssetsWithTheSkipAd(temp) : e2e::AssetsWithoutTutorials(temp);
        const auto start = e2e::RunGame(temp, assets, std::string(way.name) + "-start", "wait-map\nwait 0.5\n");
        ASSERT_EQ(start.exitCode, 0) << start.output;
        // The window is seen open, then left.
        const std::string shown = way.name == std::string("free") ? "wait 233\n" + std::string(kOpen) : std::string(kOpen);
        const auto open = e2e::RunGame(temp, assets, std::string(way.name) + "-open", kBuilding + shown, {.dataDir = temp.Path() / "peek"});
        ASSERT_EQ(open.exitCode, 0) << open.output;
        EXPECT_TRUE(WindowShown(open.state)) << "a tap on the building under construction opens the window";

        const auto run = e2e::RunGame(temp, assets, way.name, kBuilding + way.script);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(WindowShown(run.state));
        const json build = Build(run.state);
        ASSERT_FALSE(build.is_null()) << run.state["workers"].dump();
        EXPECT_EQ(build["buildRequired"].get<bool>(), !way.built) << build.dump();
        EXPECT_EQ(!run.state["workers"]["works"].empty(), way.working) << run.state["workers"].dump();
        EXPECT_EQ(Hard(run.state), Hard(start.state) - way.gemsPaid);
        if (way.ad) {
            EXPECT_EQ(run.output.find("Trying to skip time with ad, but ad is not ready!"), std::string::npos);
        }

        // What the backend kept: paid once, and the building as it was left.
        const auto again = e2e::RunGame(temp, assets, std::string(way.name) + "-again", "wait-map\nwait 1\n");
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(Hard(again.state), Hard(run.state));
        const json kept = Build(again.state);
        ASSERT_FALSE(kept.is_null());
        EXPECT_EQ(kept["buildRequired"].get<bool>(), !way.built);
    }
}

}  // namespace
