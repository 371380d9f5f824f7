#include <gtest/gtest.h>

#include "app/installers/SignalInstaller.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "goals/dailytasks/DailyTasksSearch.hpp"

#include <cmath>
#include <limits>

namespace {

using namespace Services::DailyTask;

SearchItem At(std::string id, std::string design, int x, int y, int level = 0, engine::Vector2Int size = {1, 1}) {
    SearchItem item;
    item.runtimeId = std::move(id);
    item.designId = std::move(design);
    item.pivot = {x, y};
    item.size = size;
    item.level = level;
    return item;
}

TEST(DailyTaskSearch, MergeGroupsFollowTheNeighbourAndLevelRules) {
    struct Case {
        std::string name;
        std::vector<SearchItem> items;
        int minimum;
        std::vector<std::string> expected;
    };
    SearchItem unplayable = At("u", "a", 1, 0);
    unplayable.playable = false;
    SearchItem fixed = At("f2", "f", 1, 0);
    fixed.mergeable = false;
    const std::vector<Case> cases = {
        {"three in an L form one group", {At("1", "a", 0, 0), At("2", "a", 1, 0), At("3", "a", 1, 1)}, 3, {"1", "2", "3"}},
        {"corners do not touch", {At("1", "a", 0, 0), At("2", "a", 1, 1), At("3", "a", 2, 2)}, 3, {}},
        {"an item touching two groups unites them",
         {At("1", "a", 0, 0), At("2", "a", 2, 0), At("3", "a", 1, 0)}, 3, {"1", "3", "2"}},
        {"too few for the minimum", {At("1", "a", 0, 0), At("2", "a", 1, 0), At("3", "a", 2, 0)}, 4, {}},
        {"an unplayable item does not count", {At("1", "a", 0, 0), unplayable, At("3", "a", 2, 0)}, 2, {}},
        {"not mergeable", {At("f1", "f", 0, 0), fixed, At("f3", "f", 2, 0)}, 3, {}},
        {"2x2 items one column apart share an edge",
         {At("1", "b", 0, 0, 0, {2, 2}), At("2", "b", 2, 1, 0, {2, 2})}, 2, {"1", "2"}},
        {"2x2 items meeting at a corner do not",
         {At("1", "b", 0, 0, 0, {2, 2}), At("2", "b", 2, 2, 0, {2, 2})}, 2, {}},
        {"only the lowest level stays",
         {At("h1", "high", 5, 5, 2), At("h2", "high", 5, 6, 2), At("l1", "low", 0, 0, 0), At("l2", "low", 0, 1, 0)}, 2,
         {"l1", "l2"}},
        {"no level: nothing", {At("1", "x", 0, 0, -1), At("2", "x", 0, 1, -1)}, 2, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(MergeSearchCandidates(c.items, c.minimum), c.expected) << c.name;
}

TEST(DailyTaskSearch, NearestAndStoryQuestChoice) {
    int asked = 0;
    auto position = [&](const std::string& id) {
        ++asked;
        return id == "far" ? engine::Vector3{10, 0, 0} : engine::Vector3{1, 0, 0};
    };
    EXPECT_EQ(GetNearest({"only"}, position, {}), "only");
    EXPECT_EQ(asked, 0);  // one candidate: no position asked
    EXPECT_EQ(GetNearest({"far", "near", "near2"}, position, {}), "near");  // the earlier of equals
    EXPECT_FALSE(GetNearest({}, position, {}).has_value());

    // (required, progress): an untouched quest beats a half-done one; 0/0 never wins.
    EXPECT_EQ(ChooseStoryQuest({{4, 2}, {3, 0}}), 1);
    EXPECT_EQ(ChooseStoryQuest({{0, 0}, {2, 1}}), 1);
    EXPECT_EQ(ChooseStoryQuest({{0, 0}}), 0);
    EXPECT_EQ(ChooseStoryQuest({{2, 1}, {4, 2}}), 0);  // a later quest needs a strictly larger value
    EXPECT_EQ(ChooseStoryQuest({}), -1);
}

TEST(DailyTaskSearch, AKindWithoutAHandlerIsLogged) {
    engine::SignalBus bus;
    Installers::DeclareSignals(bus);
    DailyTasksSearchHandler handler({bus, nullptr, nullptr, {}, {}, {}});
    engine::log::LogCapture capture;
    ConfigsData::DailyTasks::Requirements::CollectFirefliesRequirementData fireflies;
    handler.Search(fireflies);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Unhandled daily task requirement data type CollectFirefliesRequirementData"), 1);
}

}  // namespace
