// Rewarded ads and the energy bonus wheel through the real game over the embedded backend: ads
// offered for a reward and decided by the driver's `ad` commands, paid through the wallet; the wheel opened by its window name, stopped and claimed by clicks; offscreen frames of
// an ad and of the wheel, checked at a few pixels. Artifacts stay under build/ads-screens.

#include "e2e/GameRuns.hpp"
#include "e2e/Process.hpp"
#include "engine/sdl/PngImage.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

namespace {

struct Run {
    nlohmann::json state;
    std::optional<engine::sdl::PixelImage> frame;
    std::string output;
    int exitCode = -1;
};

std::filesystem::path Artifacts() { return e2e::ArtifactDir("ads-screens"); }

using e2e::AssetsWithoutTutorials;

Run Play(const std::string& name, const std::string& script, const std::filesystem::path& dataDir,
         const std::filesystem::path& assets) {
    const auto dir = Artifacts();
    const auto scriptFile = dir / (name + ".txt");
    const auto dump = dir / (name + ".json");
    const auto png = dir / (name + ".png");
    std::filesystem::remove(png);
    std::string text = script;
    for (auto at = text.find("@PNG"); at != std::string::npos; at = text.find("@PNG")) text.replace(at, 4, png.string());
    testsupport::WriteFile(scriptFile, text);
    std::vector<std::string> args = {"--headless", "--offscreen", "--until-map", "--script", scriptFile.string(),
                                     "--dump-state", dump.string(), "--data-dir", dataDir.string(),
                                     "--assets", assets.string()};
    const auto result = e2e::RunProgram("merge-game", args);
    Run run;
    run.exitCode = result.exitCode;
    run.output = result.output;
    if (std::filesystem::exists(dump)) run.state = nlohmann::json::parse(testsupport::ReadFile(dump));
    if (std::filesystem::exists(png)) run.frame = engine::sdl::LoadPng(png);
    return run;
}

std::vector<nlohmann::json> Events(const std::filesystem::path& dataDir) {
    std::vector<nlohmann::json> lines;
    const auto file = dataDir / "Analytics" / "event_analytics.jsonl";
    if (!std::filesystem::exists(file)) return lines;
    std::istringstream in(testsupport::ReadFile(file));
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::vector<std::string> EventNames(const std::vector<nlohmann::json>& events, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& e : events) {
        const std::string name = e["event"];
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

int Hard(const Run& run) { return run.state["player"]["wallet"]["hard"].get<int>(); }


// 20 hard currency for an ad on the "test" placement (5 s between ads on the backend).
constexpr const char* kShowAd = "ad reward Store_10301\n";

TEST(AdsEndToEnd, AWatchedRewardedAdPaysItsRewardAndASkippedOnePaysNothing) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const auto data = temp.Path() / "data";
    const auto run = Play("rewarded", std::string("wait-map\nwait 2\nad skip\n") + kShowAd + "wait 2\nad complete\n" + kShowAd +
                                          "wait 2\n",
                          data, assets);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // 10 at the start, nothing for the skipped ad, 20 for the watched one.
    EXPECT_EQ(Hard(run), 30) << run.state["ads"].dump(1);
    const auto& last = run.state["ads"]["lastAds"];
    ASSERT_EQ(last.size(), 2u) << run.state["ads"].dump(1);
    EXPECT_EQ(last[0], (nlohmann::json{{"placement", "test"}, {"outcome", "closed"}}));
    EXPECT_EQ(last[1], (nlohmann::json{{"placement", "test"}, {"outcome", "rewarded"}}));
    EXPECT_EQ(run.state["ads"]["rewardedReady"], true) << "a new video loads after each";
    // Every configured placement has asked the backend for its time.
    std::vector<std::string> placements;
    for (const auto& p : run.state["ads"]["placements"]) placements.push_back(p["placement"]);
    for (const char* id : {"fireflies", "storeEnergy", "test", "timeSkip"})
        EXPECT_NE(std::find(placements.begin(), placements.end(), id), placements.end()) << id;

    const auto events = Events(data);
    EXPECT_EQ(EventNames(events, "ad_rewarded_"),
              (std::vector<std::string>{"ad_rewarded_start", "ad_rewarded_cancel", "ad_rewarded_start", "ad_rewarded_show"}));
    EXPECT_EQ(EventNames(events, "ad_impression_show").size(), 2u);
}

TEST(AdsEndToEnd, ARewardWhoseReportIsLostAndRepeatedIsGrantedOnce) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const auto data = temp.Path() / "data";
    const auto first = Play("lost-reward", std::string("wait-map\nwait 2\nfault lost-reply addCurrency\nad complete\n") +
                                               kShowAd + "wait 8\n",
                            data, assets);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(Hard(first), 30);
    // The backend's own balance, read by the next run: the repeat was answered from its reply cache.
    const auto second = Play("lost-reward-again", "wait-map\nwait 1\n", data, assets);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(Hard(second), 30) << second.output;
}

TEST(AdsEndToEnd, AnAdIsAFullScreenViewWithACountdownAndACloseButton) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const auto probe = Play("ad-probe", "wait-map\nwait 1\n", temp.Path() / "probe", assets);
    ASSERT_EQ(probe.exitCode, 0) << probe.output;
    // Mid-ad frame, then the close button pressed as a player would: closed without reward.
    const auto run = Play("ad-view", std::string("wait-map\nwait 2\n") + kShowAd + "wait 1.5\nscreenshot @PNG\n" +
                                         e2e::ClickUi(probe.state, 280.0f, 560.0f) + "wait 1\n",
                          temp.Path() / "data", assets);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.frame) << run.output;
    const int w = run.frame->width, h = run.frame->height;
    const auto centre = run.frame->AtScreen(w / 2, h / 2);  // the ad's picture
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 150);
    EXPECT_LT(centre.b, 80);
    const auto corner = run.frame->AtScreen(5, 5);  // the ad covers the map
    EXPECT_LT(corner.r, 60);
    EXPECT_LT(corner.g, 60);
    const float scale = std::min(w / 720.0f, h / 1280.0f);
    const auto close = run.frame->AtScreen(static_cast<int>(w / 2 + 240 * scale), static_cast<int>(h / 2 + 520 * scale));
    EXPECT_GT(close.r, 180);
    EXPECT_LT(close.g, 80);
    EXPECT_EQ(Hard(run), 10) << "closed before its end: no reward";
    ASSERT_FALSE(run.state["ads"]["lastAds"].empty());
    EXPECT_EQ(run.state["ads"]["lastAds"].back()["outcome"], "closed");
    EXPECT_EQ(run.state["ads"]["showing"], false);
}

// The reward of the sector the wheel paid (from the log) and its currency in the dump.
struct Sector {
    std::string rewardId, kind;
    int amount = 0;
};

Sector PaidSector(const std::string& output, const std::filesystem::path& assets) {
    std::smatch m;
    Sector s;
    if (!std::regex_search(output, m, std::regex("claimed the energy bonus \"([^\"]+)\""))) return s;
    s.rewardId = m[1];
    const auto rewards = nlohmann::json::parse(testsupport::ReadFile(assets / "Configs/GameRewards.json"));
    for (const auto& r : rewards["Rewards"]) {
        if (r["Id"] != s.rewardId) continue;
        const std::string type = r["RewardsItems"][0]["$type"];
        s.amount = r["RewardsItems"][0]["Amount"];
        s.kind = type.find("Energy") != std::string::npos  ? "energy"
                 : type.find("Soft") != std::string::npos  ? "soft"
                 : type.find("Hard") != std::string::npos  ? "hard"
                                                            : type;
    }
    return s;
}

int Balance(const Run& run, const std::string& kind) {
    if (kind == "energy") return run.state["player"]["energy"]["current"].get<int>();
    return run.state["player"]["wallet"][kind].get<int>();
}

TEST(WheelEndToEnd, TheWheelSpinsStopsOnTheBackendsSectorAndPaysItOnce) {
    testsupport::TempDir temp;
    const auto assets = AssetsWithoutTutorials(temp);
    const auto data = temp.Path() / "data";
    // The same session without the claim: what the balances are without the bonus.
    const auto baseline = Play("wheel-baseline", "wait-map\nwait 18\n", temp.Path() / "baseline", assets);
    ASSERT_EQ(baseline.exitCode, 0) << baseline.output;
    const std::string stop = e2e::ClickUi(baseline.state, 0.0f, -450.0f);
    // A new player's bonus is due from the moment the backend made its store, which can be later
    // than the game's clock at the map when the start's answers come slowly (a loaded machine):
    // the wheel opens two seconds on.
    const auto run = Play("wheel", "wait-map\nwait 2\nwindow EnergyWheelWindow\nwait 1\n" + stop + "wait 14\nscreenshot @PNG\n" +
                                       stop + "wait 1\n",
                          data, assets);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Sector sector = PaidSector(run.output, assets);
    ASSERT_FALSE(sector.rewardId.empty()) << run.output;
    ASSERT_FALSE(sector.kind.empty()) << sector.rewardId;
    // Paid by the client; the backend's own copy agrees in the next run. (The stop sector is the
    // backend's draw: one sector pays a map item rather than a currency.)
    const bool currency = sector.kind == "energy" || sector.kind == "soft" || sector.kind == "hard";
    if (currency) {
        EXPECT_EQ(Balance(run, sector.kind), Balance(baseline, sector.kind) + sector.amount) << sector.rewardId;
    }
    const auto again = Play("wheel-again", "wait-map\nwait 1\nwindow EnergyWheelWindow\nwait 2\n", data, assets);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    if (currency && sector.kind != "energy") {
        EXPECT_EQ(Balance(again, sector.kind), Balance(run, sector.kind));
    }
    // Claimed: not due again, so the wheel stays closed.
    EXPECT_NE(again.output.find("the energy bonus is due at"), std::string::npos) << again.output;

    // The stopped wheel: the claim button where the stop button was, the pointer above the wheel.
    ASSERT_TRUE(run.frame) << run.output;
    const int w = run.frame->width, h = run.frame->height;
    const float scale = std::min(w / 720.0f, h / 1280.0f);
    auto at = [&](float x, float y) { return run.frame->AtScreen(static_cast<int>(w / 2 + x * scale), static_cast<int>(h / 2 + y * scale)); };
    const auto claim = at(120.0f, -450.0f);
    EXPECT_GT(claim.g, claim.r + 40) << "green claim button";
    const auto pointer = at(0.0f, 330.0f);
    EXPECT_GT(pointer.r, 180);
    EXPECT_LT(pointer.g, 80);
    const auto wheel = at(0.0f, 40.0f);  // the disc's centre, between the sectors
    EXPECT_GT(wheel.r, 200);
    EXPECT_GT(wheel.g, 170);
    EXPECT_LT(wheel.b, 140);
}

}  // namespace
