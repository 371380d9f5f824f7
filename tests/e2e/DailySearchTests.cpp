// The daily tasks window's Go buttons, pressed by finger: each task kind of the sample closes
// the window and points the arrow at where the task can be done.

#include "e2e/GameRuns.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

using nlohmann::json;

// A copy of the sample whose days give the one task `taskId` (its record edited by `edit`).
std::filesystem::path OneTaskAssets(const testsupport::TempDir& temp, const std::string& taskId,
                                    const std::function<void(json&)>& edit = {}) {
    return e2e::AssetsWithoutTutorials(temp, {{"Configs/DailyTasks.json", [taskId, edit](json& daily) {
        json kept = json::array();
        for (auto& task : daily["DailyTasks"]) {
            if (task["Id"] != taskId) continue;
            if (edit) edit(task);
            kept.push_back(task);
        }
        daily["DailyTasks"] = kept;
    }}}, "assets-" + taskId);
}

const json* FieldItem(const json& state, const std::string& runtimeId) {
    for (const auto& item : state["field"]["items"])
        if (item["runtimeId"] == runtimeId) return &item;
    return nullptr;
}

bool WindowOpen(const json& state, const std::string& root) { return state["scenes"].dump().find("\"name\":\"" + root) != std::string::npos; }

struct Arrow {
    std::string kind, target, item, side, design;
};

// The arrows shown, with the design of the map item each stands by.
std::vector<Arrow> Arrows(const json& state) {
    std::vector<Arrow> arrows;
    if (!state.contains("pointerArrows")) return arrows;
    for (const auto& entry : state["pointerArrows"]) {
        Arrow arrow{entry.value("kind", ""), entry.value("target", ""), entry.value("item", ""), entry.value("side", ""), ""};
        if (const json* item = FieldItem(state, arrow.item)) arrow.design = (*item)["designId"];
        // A map item's view is named after its design.
        if (arrow.design.empty() && arrow.target.rfind("Item_", 0) == 0) arrow.design = arrow.target.substr(5);
        arrows.push_back(arrow);
    }
    return arrows;
}

e2e::GameRun PressGo(const testsupport::TempDir& temp, const std::filesystem::path& assets, const std::string& name,
                     const std::string& setup = "") {
    return e2e::RunGame(temp, assets, name,
                        "wait-map\n" + setup + "wait 1\ntap-ui DailyTasksButton\nwait 1.5\ntap-ui SearchButton\nwait 0.5\n",
                        {.dataDir = temp.Path() / ("data-" + name)});
}

// Every kind of the sample, one task a day: the window closes and one arrow stands by the
// kind's target (a map item of the right sort, or the HUD element the rule names).
TEST(DailySearchEndToEnd, EveryTaskKindOfTheSamplePointsAtItsTarget) {
    testsupport::TempDir temp;
    struct Case {
        std::string task;
        std::string setup;  // what the field gets first
        std::function<bool(const Arrow&)> fits;
        std::string why;
    };
    const auto item = [](const std::set<std::string>& designs, const std::string& side = "Top") {
        return [designs, side](const Arrow& a) { return a.kind == "mapItem" && a.side == side && designs.count(a.design) > 0; };
    };
    const auto hud = [](const std::string& target, const std::string& side) {
        return [target, side](const Arrow& a) { return a.kind == "ui" && a.target == target && a.side == side; };
    };
    const auto either = [](std::function<bool(const Arrow&)> a, std::function<bool(const Arrow&)> b) {
        return [a, b](const Arrow& arrow) { return a(arrow) || b(arrow); };
    };
    const std::set<std::string> coins = {"60101", "60102", "60103", "60104", "60105"};
    const std::set<std::string> energy = {"60001", "60002", "60003", "60004", "60005"};
    const std::vector<Case> cases = {
        {"daily_merge", "spawn 20101 0 0\nspawn 20101 1 0\nspawn 20101 0 1\n", item({"20101"}), "the group of three"},
        {"daily_merge_five", "spawn 20101 0 0\nspawn 20101 1 0\nspawn 20101 0 1\nspawn 20101 1 1\nspawn 20101 2 0\n",
         item({"20101"}), "the group of five"},
        {"daily_collect_coins", "spawn 60101 0 0\n", item(coins), "a coin item"},
        {"daily_collect_energy", "spawn 60001 0 0\n", item(energy), "an energy item"},
        {"daily_spend_coins", "", either(hud("ShopButton", "Left"), [](const Arrow& a) { return a.kind == "mapItem"; }),
         "a generating building or the market button"},
        {"daily_spend_energy", "", [](const Arrow& a) { return a.kind == "mapItem" && a.design.rfind("8", 0) == 0; },
         "the cheapest obstacle"},
        {"daily_open_chests", "spawn 70001 0 0\n", item({"70001"}), "the chest"},
        {"daily_clear_bushes", "", [](const Arrow& a) { return a.kind == "mapItem" && a.design.rfind("8", 0) == 0; },
         "a weakest obstacle"},
        {"daily_character_quests", "",
         either(hud("CharactersQuestsButton", "Top"), [](const Arrow& a) { return a.kind == "mapItem" && a.side == "Left"; }),
         "a character with a quest or the characters button"},
        {"daily_market", "", hud("ShopButton", "Left"), "the market button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        const auto run = PressGo(temp, OneTaskAssets(temp, c.task), c.task, c.setup);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(WindowOpen(run.state, "DailyTasksWindow")) << "the Go button closes the window";
        const auto arrows = Arrows(run.state);
        ASSERT_EQ(arrows.size(), 1u) << run.state.value("pointerArrows", json()).dump();
        EXPECT_TRUE(c.fits(arrows[0])) << c.why << ": " << run.state["pointerArrows"].dump();
        EXPECT_EQ(e2e::Count(run.output, "Unhandled daily task requirement data type"), 0) << run.output;
        EXPECT_EQ(e2e::Count(run.output, "ClickSignalDispatcher: no signal bus"), 0) << run.output;
    }
}

// Several groups of alike items (the field's strip of five and two spawned ones): the Go button
// points at the candidate nearest to the camera, which is the one nearest the screen's centre
// before the camera moves.
TEST(DailySearchEndToEnd, TheMergeSearchTakesTheCandidateNearestTheCamera) {
    testsupport::TempDir temp;
    const auto assets = OneTaskAssets(temp, "daily_merge");
    const std::string groups = "spawn 20101 0 0\nspawn 20101 1 0\nspawn 20101 0 1\nspawn 20101 6 6\nspawn 20101 7 6\nspawn 20101 6 7\n";
    const auto look = e2e::RunGame(temp, assets, "camera", "wait-map\n" + groups + "wait 1\n", {.dataDir = temp.Path() / "data-camera"});
    ASSERT_EQ(look.exitCode, 0) << look.output;
    const json& camera = look.state["map"]["camera"];
    const float cx = camera["screenWidth"].get<float>() / 2, cy = camera["screenHeight"].get<float>() / 2;
    json nearest;
    float best = 1e30f;
    int candidates = 0;
    for (const auto& item : look.state["map"]["items"]) {
        if (item["designId"] != "20101") continue;
        ++candidates;
        const float dx = item["screen"][0].get<float>() - cx, dy = item["screen"][1].get<float>() - cy;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = item["cell"];
        }
    }
    ASSERT_GE(candidates, 9) << "three groups";

    const auto run = PressGo(temp, assets, "nearest", groups);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto arrows = Arrows(run.state);
    ASSERT_EQ(arrows.size(), 1u) << run.state.value("pointerArrows", json()).dump();
    const json* pointed = FieldItem(run.state, arrows[0].item);
    ASSERT_NE(pointed, nullptr);
    // An item of the nearest one's group (its cells touch): item views stand a little apart
    // from their cells' screen points, so the very nearest item may differ from the cells' one.
    const json& cell = (*pointed)["cells"][0];
    const int apart = std::abs(cell[0].get<int>() - nearest[0].get<int>()) + std::abs(cell[1].get<int>() - nearest[1].get<int>());
    EXPECT_LE(apart, 2) << cell.dump() << " is not in the group of " << nearest.dump();
}

}  // namespace
