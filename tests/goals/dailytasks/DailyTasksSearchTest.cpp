/*
 * Checks how the search for a daily task's target picks what to point at. The first tests call the
 * plain choosing rules directly with small lists of items, positions, quests and obstacles, with
 * no map behind them. The later ones run the whole search handler on a signal bus: a requirement
 * goes in, and the highlight signal it fires, or the error it logs, is what the test looks at.
 * Both coins are replaced by fixed answers there, so the outcome does not depend on chance.
 */
#include <gtest/gtest.h>

#include "app/installers/SignalInstaller.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "goals/dailytasks/DailyTasksSearch.hpp"
#include "app/signals/Signals.hpp"
#include "engine/view/ViewTree.hpp"

#include <map>

#include <cmath>
#include <limits>

namespace {

using namespace Services::DailyTask;

// The defaults describe a one-cell item at level 0; cases that need another size or level say so.
SearchItem At(std::string id, std::string design, int x, int y, int level = 0, engine::Vector2Int size = {1, 1}) {
    SearchItem item;
    item.runtimeId = std::move(id);
    item.designId = std::move(design);
    item.pivot = {x, y};
    item.size = size;
    item.level = level;
    return item;
}

// Results are compared as ordered lists, so a change in the order of a group fails here too. In
// the uniting case items 1 and 2 do not touch until item 3 arrives between them, and the expected
// order is 1, 3, 2.
TEST(DailyTaskSearch, MergeGroupsFollowTheNeighbourAndLevelRules) {
    struct Case {
        std::string name;
        std::vector<SearchItem> items;
        int minimum;
        std::vector<std::string> expected;
    };
    // Taking out the middle item leaves cells 0 and 2, which do not touch. Two items would meet
    // that case's minimum of 2, so it is the gap that leaves the list empty.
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
    // For the 2x2 items, pivots two columns and one row apart still overlap in one row and share
    // an edge; two columns and two rows apart leave only a corner. In the level case both pairs
    // reach the minimum, yet only the level 0 pair is returned.
    for (const auto& c : cases) EXPECT_EQ(MergeSearchCandidates(c.items, c.minimum), c.expected) << c.name;
}

TEST(DailyTaskSearch, NearestAndStoryQuestChoice) {
    int asked = 0;
    // Both near and near2 get the same position, so only their order in the list can decide
    // between them.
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
    // The result is an index into the list: a lone quest that requires nothing is still returned
    // as 0, and -1 stands for an empty list.
    EXPECT_EQ(ChooseStoryQuest({{0, 0}}), 0);
    // Both quests are half done, 1 of 2 and 2 of 4, so the share left is compared and not the
    // steps left. By steps the second would win with 2 against 1.
    EXPECT_EQ(ChooseStoryQuest({{2, 1}, {4, 2}}), 0);  // a later quest needs a strictly larger value
    EXPECT_EQ(ChooseStoryQuest({}), -1);
}

TEST(DailyTaskSearch, AKindWithoutAHandlerIsLogged) {
    engine::SignalBus bus;
    Installers::DeclareSignals(bus);
    // Only the bus is supplied. A requirement kind that has no handler ends in one logged error
    // naming its type, and the search returns normally.
    DailyTasksSearchHandler handler({bus, nullptr, nullptr, {}, {}, {}});
    engine::log::LogCapture capture;
    ConfigsData::DailyTasks::Requirements::CollectFirefliesRequirementData fireflies;
    handler.Search(fireflies);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Unhandled daily task requirement data type CollectFirefliesRequirementData"), 1);
}

}  // namespace

namespace {

TEST(DailyTaskSearch, ObstacleRulesTakeEveryTieOfTheWeakestAndTheCheapestUnworked) {
    const std::vector<SearchObstacle> obstacles = {
        {"a", true, 2, 5, false}, {"b", true, 1, 9, false}, {"c", false, 0, 1, false}, {"d", true, 1, 3, true}, {"e", true, 3, 3, false}};
    // Obstacle c has the lowest first number, 0, but its leading flag is false, so it is passed
    // over. Of the rest b and d tie at 1, and both are returned in list order.
    EXPECT_EQ(WeakestObstacles(obstacles), (std::vector<std::string>{"b", "d"}));
    // Here the second number decides: c, with 1, is out again by its leading flag, and d, with 3,
    // by its trailing one. That leaves a at 5, b at 9 and e at 3, so e wins.
    EXPECT_EQ(CheapestObstaclesToWearDown(obstacles), (std::vector<std::string>{"e"}));
    EXPECT_TRUE(WeakestObstacles({}).empty());
}

TEST(DailyTaskSearch, TheCoinIsTheStatesLowBitBeforeEachStep) {
    SearchCoin coin(1);  // one step after seeding: 1 ^ 1<<13 = 8193, ^ >>17 = 8193, ^ <<5 = 270369
    EXPECT_TRUE(coin.Next());   // 270369 is odd
    // Shifting and xoring zero gives zero again, so a coin seeded with 0 stays there and gives
    // false on every toss.
    SearchCoin zero(0);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(zero.Next());
}

// Without map items to point at, each kind's search falls back to its HUD element, on the side
// its rule gives; the market task always points at the market button.
TEST(DailyTaskSearch, KindsWithoutAMapTargetPointAtTheirHudElement) {
    using namespace ConfigsData::DailyTasks::Requirements;
    using Side = Guidance::PointerArrow::PointerArrowPosition;
    engine::SignalBus bus;
    Installers::DeclareSignals(bus);
    std::map<SearchHudElement, engine::ViewObject*> hud;
    // The map keeps plain pointers to the roots created in this tree, so the tree has to live as
    // long as the searches run.
    engine::ViewTree tree("hud");
    for (auto element : {SearchHudElement::SoftCurrency, SearchHudElement::HardCurrency, SearchHudElement::Energy,
                         SearchHudElement::MarketButton, SearchHudElement::CharactersQuestsButton})
        hud[element] = &tree.CreateRoot("element" + std::to_string(static_cast<int>(element)));
    DailyTasksSearchHandler::Dependencies d{bus};
    d.hudElement = [&](SearchHudElement element) { return hud[element]; };
    d.spendCurrencyCoin = [] { return true; };
    d.characterQuestsCoin = [] { return false; };
    DailyTasksSearchHandler handler(d);
    std::vector<std::pair<engine::ViewObject*, Side>> shown;
    auto connection = bus.Connect<Signals::Quests::HighlightUIItemSignal>(
        [&](const Signals::Quests::HighlightUIItemSignal& s) {
            shown.emplace_back(s.TargetUI, s.WhereToShow);
            EXPECT_EQ(s.Duration, 3.0f);
        });

    // No currency is set on this record or on spendCoins, so they also pin the default: it has to
    // lead to the soft currency element here.
    CollectCurrencyRequirementData coins;
    CollectCurrencyRequirementData gems;
    gems.RequiredCurrencyType = Models::CurrencyType::Hard;
    CollectEnergyRequirementData energy;
    SpendCurrencyRequirementData spendCoins;
    SpendCurrencyRequirementData spendGems;
    spendGems.RequiredCurrencyType = Models::CurrencyType::Hard;
    MarketPurchaseRequirementData market;
    CharactersQuestsRequirementData characters;
    const std::vector<std::pair<const DailyTaskRequirementData*, std::pair<SearchHudElement, Side>>> table = {
        {&coins, {SearchHudElement::SoftCurrency, Side::Bottom}},
        {&gems, {SearchHudElement::HardCurrency, Side::Bottom}},
        {&energy, {SearchHudElement::Energy, Side::Bottom}},
        {&spendCoins, {SearchHudElement::MarketButton, Side::Left}},
        {&spendGems, {SearchHudElement::MarketButton, Side::Left}},
        {&market, {SearchHudElement::MarketButton, Side::Left}},
        {&characters, {SearchHudElement::CharactersQuestsButton, Side::Top}},
    };
    for (const auto& [data, expected] : table) {
        // Emptied before each search, so that a size of one proves this search fired exactly one
        // signal. The check directly after the call also relies on the signal being delivered
        // before Search returns.
        shown.clear();
        handler.Search(*data);
        ASSERT_EQ(shown.size(), 1u) << data->TypeName();
        EXPECT_EQ(shown[0].first, hud[expected.first]) << data->TypeName();
        EXPECT_EQ(shown[0].second, expected.second) << data->TypeName();
    }

    // Kinds that look only on the map point at nothing when it holds nothing for them.
    shown.clear();
    engine::log::LogCapture capture;
    SpendEnergyRequirementData spendEnergy;
    OpenChestsRequirementData chests;
    DestroyObstaclesRequirementData obstacles;
    // The elements of a braced list in a range loop must share one type, hence the casts to the
    // common base.
    for (const DailyTaskRequirementData* data : {static_cast<const DailyTaskRequirementData*>(&spendEnergy),
                                                 static_cast<const DailyTaskRequirementData*>(&chests),
                                                 static_cast<const DailyTaskRequirementData*>(&obstacles)})
        handler.Search(*data);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(capture.Count(engine::log::Level::Error, ""), 0);
}

}  // namespace
