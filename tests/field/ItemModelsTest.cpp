/*
 * Checks the item models, the registry that searches them, the generator that picks new items, the
 * random source behind it and the worker queries. Models are created by the real factory from
 * design records that each test adds, then driven by direct calls while subscribers note the
 * events and their order. The generator tests need no field: they pair the fake records with a
 * context that supplies the player's level and active character, so the same rules can be
 * evaluated for different players.
 */
#include "app/signals/MapItemSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "field/FieldTestSupport.hpp"
#include "field/ItemGeneratorService.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/MapItems/ChestItemModel.hpp"
#include "field/MapItems/DegradeItemModels.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "field/MapItems/PlaceholderItemModel.hpp"
#include "field/MapItems/SimpleItemModels.hpp"
#include "data/profile/QuestsProgressDataModels.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Game::Map::MapItems;
using namespace ConfigsData;

// In each entry the number is the weight for the draw and the flag marks a guaranteed item.
ItemsGenerationRules Rules(int count, std::vector<ItemGenerationParams> params) {
    ItemsGenerationRules rules;
    rules.Count = count;
    rules.GenerationParams = std::move(params);
    return rules;
}

// The destroy time is ten times the XP, so one argument identifies a state in both kinds of check:
// State(2, 1) rewards 2 XP and takes 20 seconds.
DegradeStateInfo State(int xp, int count) {
    DegradeStateInfo state;
    state.XpForDestroy = xp;
    state.DestroyTime = 10 * xp;
    state.GeneratedItems = Rules(count, {{"A1", 1, false}});
    return state;
}

class ItemModelsTest : public ::testing::Test {
protected:
    // Each test gets a new fixture object, so records and chains added by one test do not reach
    // the next.
    fieldtest::Field field;
};

// ---- the base model --------------------------------------------------------------------------------

TEST_F(ItemModelsTest, PendingRemovalSilencesEverythingButSale) {
    auto model = field.constructor.CreateItemModel("A1");
    EXPECT_FALSE(model->Playable());
    EXPECT_TRUE(model->Mergeable());
    EXPECT_TRUE(model->Movable());
    std::vector<std::string> events;
    model->BecamePlayable.Subscribe([&](bool v) { events.push_back(v ? "playable" : "unplayable"); });
    model->BecameInteractable.Subscribe([&](bool v) { events.push_back(v ? "interactable" : "locked"); });
    model->SelectionChanged.Subscribe([&](bool) { events.push_back("select"); });
    model->SelectForSaleChanged.Subscribe([&](bool) { events.push_back("sale"); });
    // The model was not playable to begin with, yet the call still notifies. Subscribers cannot
    // take an event as proof that the value changed.
    model->SetPlayable(false);
    EXPECT_EQ(events, (std::vector<std::string>{"unplayable", "locked"}));
    events.clear();
    model->SetPendingForRemove(true);
    model->SetPlayable(true);
    model->SetInteractable(true);
    model->Select(true);
    model->SelectForSale(true);
    // These are the only events of the five calls above: neither "playable", "interactable" nor
    // "select" gets through once removal is pending.
    EXPECT_EQ(events, (std::vector<std::string>{"locked", "sale"}));
    EXPECT_FALSE(model->Mergeable());
    EXPECT_FALSE(model->Movable());
    EXPECT_FALSE(model->ItemVisible());
}

TEST_F(ItemModelsTest, SizeComesFromTheRecordAndAMissingRecordBindsNothing) {
    field.configs.Add<CollectableData>("WIDE", 2, 1);
    EXPECT_EQ(field.constructor.CreateItemModel("WIDE")->Size(), (engine::Vector2Int{2, 1}));
    // A model without a record has to answer its queries with empty values, since nothing has
    // given it an id or a size yet.
    CollectableItemModel unbound(nullptr, nullptr);
    engine::log::LogCapture capture;
    EXPECT_FALSE(unbound.SetObjectData(nullptr));
    EXPECT_EQ(unbound.DesignId(), "");
    EXPECT_EQ(unbound.Size(), (engine::Vector2Int{0, 0}));
    EXPECT_FALSE(unbound.Mergeable());
}

// ---- the kinds -------------------------------------------------------------------------------------

TEST_F(ItemModelsTest, ChestSeedsOnceAndStopsMergingWhenOpened) {
    auto chest = field.configs.Add<ChestData>("CHEST", 1, 1, "CHEST2");
    // Set after Add, which works because the registered record is this same object.
    chest->ItemsGenerationRules = Rules(3, {{"A1", 1, false}});
    // The seed is drawn at random, so one model would say little about its range; fifty make a
    // bound that is off more likely to show.
    for (int i = 0; i < 50; ++i) {
        auto made = std::dynamic_pointer_cast<ChestItemModel>(field.constructor.CreateItemModel("CHEST"));
        ASSERT_TRUE(made);
        EXPECT_GE(made->GenerationSeed(), 1);
        EXPECT_LE(made->GenerationSeed(), 9999);
        EXPECT_EQ(made->ItemsLeftForGeneration(), 3);
    }
    auto saved = std::dynamic_pointer_cast<ChestItemModel>(field.constructor.CreateChestModel("CHEST", "c", 77, 3));
    // Completing a saved model must keep its seed. A new one would change what the chest still has
    // to give after each load.
    field.constructor.InitializeSavedModel(*saved);
    EXPECT_EQ(saved->GenerationSeed(), 77);
    EXPECT_TRUE(saved->Mergeable());
    // One reported item is enough: a chest that has started to give items can no longer merge,
    // although some are left.
    saved->UpdateGeneratedItemsCount(1);
    EXPECT_FALSE(saved->Mergeable());
}

TEST_F(ItemModelsTest, ObstacleLosesStatesThenIsDestroyedInOrder) {
    auto record = field.configs.Add<ObstacleData>("ROCK");
    // The three XP values differ so that the order of the degrade events shows which state each
    // one came from.
    record->ObstacleStates = {State(1, 2), State(2, 0), State(3, 1)};
    auto rock = std::dynamic_pointer_cast<ObstacleItemModel>(field.constructor.CreateItemModel("ROCK"));
    std::vector<std::string> order;
    auto degrade = field.bus.Connect<Signals::MapItems::MapItemDegradeSignal>(
        [&](const Signals::MapItems::MapItemDegradeSignal& s) { order.push_back("degrade " + std::to_string(s.XpReward)); });
    auto gone = field.bus.Connect<Signals::MapItems::ObstacleDestroyedSignal>([&] { order.push_back("destroyed signal"); });
    rock->Destroyed.Subscribe([&](BaseMapItemModel&) { order.push_back("Destroyed"); });
    EXPECT_TRUE(rock->Workable());
    rock->SetReadyToCollect();
    EXPECT_TRUE(rock->ReadyToCollect());
    EXPECT_FALSE(rock->Workable());
    // Reports the two items of the first state before the states are worn down.
    rock->UpdateGeneratedItemsCount(2);
    for (int i = 0; i < 3; ++i) rock->DecreaseState();
    // Each step rewards the XP of the state just lost. The model's own event comes before the bus
    // signal, so bus listeners run when the field's handlers are already through.
    EXPECT_EQ(order, (std::vector<std::string>{"degrade 1", "degrade 2", "degrade 3", "Destroyed", "destroyed signal"}));
    // The index does not stop at the last state: -1 means that none is left, and CurrentState then
    // has nothing to return.
    EXPECT_EQ(rock->CurrentStateIndex(), -1);
    EXPECT_EQ(rock->CurrentState(), nullptr);
}

TEST_F(ItemModelsTest, MineStaysAfterItsStatesUntilDestroyed) {
    auto record = field.configs.Add<MineData>("MINE");
    record->States = {State(1, 1)};
    // The destroy state is kept apart from the list of states and comes into play only when that
    // list is used up.
    record->DestroyState = State(5, 4);
    auto mine = std::dynamic_pointer_cast<MineItemModel>(field.constructor.CreateItemModel("MINE"));
    int destroyed = 0;
    mine->Destroyed.Subscribe([&](BaseMapItemModel&) { ++destroyed; });
    mine->DecreaseState();
    // Here a mine differs from an obstacle: losing the last state does not remove it. It can still
    // be worked on, but only to be destroyed.
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(mine->Destroyable());
    EXPECT_FALSE(mine->Degradable());
    EXPECT_TRUE(mine->Workable());
    mine->SetReadyToCollect();
    // The 4 comes from the destroy state; the single item of the worn state no longer counts.
    EXPECT_EQ(mine->ItemsLeftForGeneration(), 4);
    mine->Destroy();
    EXPECT_EQ(destroyed, 1);
}

// The field's Destroyed handler removes the model from the registry, which held its last
// reference: the model must outlive its own event, and what follows it still sees its state.
TEST_F(ItemModelsTest, ObstacleAndMineOutliveTheirDestroyedEvent) {
    auto rockRecord = field.configs.Add<ObstacleData>("ROCK");
    rockRecord->ObstacleStates = {State(1, 0)};
    auto mineRecord = field.configs.Add<MineData>("MINE");
    mineRecord->States = {State(1, 0)};
    for (const std::string id : {"ROCK", "MINE"}) {
        std::shared_ptr<BaseMapItemModel> holder = field.constructor.CreateItemModel(id);
        // Watches the model's lifetime without extending it, so the holder remains the only owner
        // outside the call.
        std::weak_ptr<BaseMapItemModel> weak = holder;
        // Drops the last outside reference in the middle of the model's own call, as removal from
        // the registry would.
        holder->Destroyed.Subscribe([&](BaseMapItemModel&) { holder.reset(); });
        bool aliveAfterEvent = false;
        std::string destroyedDesign;
        auto gone = field.bus.Connect<Signals::MapItems::ObstacleDestroyedSignal>(
            [&](const Signals::MapItems::ObstacleDestroyedSignal& s) {
                // Sampled inside the signal that follows Destroyed, which is the moment a model
                // that did not hold on to itself would already be gone.
                aliveAfterEvent = !weak.expired();
                destroyedDesign = s.ObstacleDesignModelId;
            });
        engine::log::LogCapture capture;
        // Called through a plain pointer, as the worker service does: only the holder owns it.
        BaseMapItemModel* raw = holder.get();
        if (auto* rock = dynamic_cast<ObstacleItemModel*>(raw)) {
            rock->DecreaseState();
            EXPECT_TRUE(aliveAfterEvent) << id;
            EXPECT_EQ(destroyedDesign, "ROCK");
        } else {
            // Only the obstacle branch checks the signal. For the mine, the log line and the
            // expiry below carry the test.
            auto* mine = dynamic_cast<MineItemModel*>(raw);
            ASSERT_NE(mine, nullptr);
            mine->Destroy();
        }
        // The line contains the design id and is expected once even though the handler has already
        // let go of the model.
        EXPECT_EQ(capture.Count(engine::log::Level::Info, id + " removed!"), 1) << id;
        // The other half of the rule: whatever keeps the model alive during the call must let go
        // at its end, or each destroyed item would leak.
        EXPECT_TRUE(weak.expired()) << id << ": freed once the call ended";
    }
}

TEST_F(ItemModelsTest, HouseRestoresThenGeneratesAndRefreshes) {
    auto record = field.configs.Add<HouseData>("HOUSE");
    record->RefreshTime = 60;
    record->RestoreStages = {{10, 1}, {20, 2}};
    // Two stages that give 2 items and then 1, so the counts reported below complete exactly one
    // stage each.
    record->GenerationStages.resize(2);
    record->GenerationStages[0].ItemsGenerationRules = Rules(2, {});
    record->GenerationStages[1].ItemsGenerationRules = Rules(1, {});
    auto house = std::dynamic_pointer_cast<HouseItemModel>(field.constructor.CreateItemModel("HOUSE"));
    EXPECT_FALSE(house->Mergeable());
    EXPECT_FALSE(house->Movable());
    EXPECT_TRUE(house->ItemVisible()) << "also on a location that is not bought";
    std::vector<std::string> order;
    house->ItemsGenerationBecameAvailable.Subscribe([&] { order.push_back("available"); });
    house->RestoreStageFinished.Subscribe([&] { order.push_back("stage"); });
    house->CompleteRestore();
    house->CompleteRestore();
    // Generation opens with the first finished restore stage, right after its event, and is not
    // announced again by the second.
    EXPECT_EQ(order, (std::vector<std::string>{"stage", "available", "stage"}));
    EXPECT_EQ(house->RestoreTime(), 0) << "no restore stage left";

    const auto before = house->NextGenerationTime();
    house->SetGenerationPrepare();
    // Reports both items of stage 0, which moves on to stage 1 at once. The refresh time stays as
    // it was because a stage remains.
    house->UpdateSpawnedItemsCount(2);
    EXPECT_EQ(house->CurrentGenerationStateIndex(), 1);
    EXPECT_EQ(house->NextGenerationTime(), before);
    house->SetGenerationPrepare();
    house->UpdateSpawnedItemsCount(1);
    // The last stage is used up, so the wait of 60 seconds starts from the current time, and until
    // the refresh there are no rules to generate from.
    EXPECT_EQ(house->NextGenerationTime(), field.time.now + std::chrono::seconds(60));
    EXPECT_EQ(house->GenerationRules(), nullptr);
    house->CompleteRefresh();
    EXPECT_EQ(house->CurrentGenerationStateIndex(), 0);
}

// ---- the registry and the factory -----------------------------------------------------------------

TEST_F(ItemModelsTest, ChainSearchTakesStagesUpwardsAndOnlyPlayableItems) {
    for (int stage = 1; stage <= 5; ++stage) field.configs.Add<CollectableData>("S" + std::to_string(stage));
    field.configs.chains.push_back({"chainS", "S", {"S1", "S2", "S3", "S4", "S5"}});
    field.BuildEmpty(6, 2);
    // Must come before the item is placed there, because Place reads the cell once to set the
    // model's playable state.
    field.writer.SetCellInteractable(5, 1, false);
    auto low = field.Place("S1", 0, 0);
    auto two1 = field.Place("S2", 1, 0);
    auto four = field.Place("S4", 2, 0);
    auto two2 = field.Place("S2", 3, 0);
    field.Place("S4", 4, 0);
    field.Place("S2", 5, 1);  // locked cell: not playable
    std::vector<std::string> found;
    field.items.FindItemsOrProgression("S2", found, false, 3);
    // The wanted stage comes first, then higher ones. S3 has no items, and the limit of 3 leaves
    // room for only one of the two S4.
    EXPECT_EQ(found, (std::vector<std::string>{two1->RuntimeId(), two2->RuntimeId(), four->RuntimeId()}));
    field.items.FindItemsOrProgression("S2", found, true, 0);
    // With the flag set, the search returns the stage below S2 instead. The list is replaced, not
    // extended, and a limit of 0 does not mean an empty result.
    EXPECT_EQ(found, (std::vector<std::string>{low->RuntimeId()}));
    std::vector<std::string> designs;
    field.items.GetAllUniqueDesignIds(designs);
    EXPECT_EQ(designs, (std::vector<std::string>{"S1", "S2", "S4"}));
    EXPECT_EQ(field.items.FindPlayableItemsWithDesignModelId("S2").size(), 2u);
    // The level is the position in the chain counted from 0, so S4 gives 3. An item outside any
    // chain gives -1.
    EXPECT_EQ(field.items.GetLevelByDesignId("S4"), 3);
    field.configs.Add<CollectableData>("LONE");
    EXPECT_EQ(field.items.GetLevelByDesignId("LONE"), -1);
    auto lone = field.Place("LONE", 0, 1);
    field.items.FindItemsOrProgression("LONE", found, false, 5);
    // Without a chain the search still finds items of the design itself.
    EXPECT_EQ(found, (std::vector<std::string>{lone->RuntimeId()}));
    // Seven items are placed, and the S2 on the locked cell is left out.
    EXPECT_EQ(field.items.GetPlayableItemIdsByType<CollectableItemModel>().size(), 6u);
}

TEST_F(ItemModelsTest, AnObstacleGeneratesWhatItsCurrentStateGives) {
    auto record = field.configs.Add<ObstacleData>("ROCK");
    record->ObstacleStates = {State(1, 1), State(1, 1), State(1, 1)};
    // Only the last state gives B1. The rock should count as a source of B2 in that state alone,
    // since B1 merges into B2.
    record->ObstacleStates[2].GeneratedItems = Rules(1, {{"B1", 1, false}});
    field.BuildEmpty(2, 1);
    auto rock = std::dynamic_pointer_cast<ObstacleItemModel>(field.Place("ROCK", 0, 0));
    std::vector<std::string> found;
    field.items.FindItemsOrProgressionInGenerators("B2", found);
    EXPECT_TRUE(found.empty());
    rock->SetObstacleState(2);
    field.items.FindItemsOrProgressionInGenerators("B2", found);
    // A generator is found even though it gives an earlier stage and not the wanted item itself.
    EXPECT_EQ(found, (std::vector<std::string>{rock->RuntimeId()}));
}

TEST_F(ItemModelsTest, FactoryPicksKindsByRecordClass) {
    // A class the factory cannot know by name, so it is recognised only if the factory accepts
    // classes derived from the known record types.
    struct DerivedQuestElement : QuestElementData {};
    auto element = std::make_shared<DerivedQuestElement>();
    element->ID = "QE";
    field.configs.records["QE"] = element;
    EXPECT_TRUE(std::dynamic_pointer_cast<QuestElementItemModel>(field.constructor.CreateItemModel("QE")));
    EXPECT_TRUE(std::dynamic_pointer_cast<BoosterMirrorItemModel>(field.constructor.CreateItemModel("M1")));
    // For a new item an unknown id gives null, unlike a saved item, which becomes a placeholder so
    // that its data is not lost.
    EXPECT_EQ(field.constructor.CreateItemModel("nothing"), nullptr);
    EXPECT_EQ(field.constructor.CreateItemModel("A1")->RuntimeId().substr(0, 4), "item");
}

TEST_F(ItemModelsTest, ASavedItemWithoutItsRecordBecomesAnInertPlaceholder) {
    engine::log::LogCapture capture;
    auto lost = field.constructor.CreateObstacleModel("GONE", "r1", 2, 1, 55);
    auto* placeholder = dynamic_cast<PlaceholderItemModel*>(lost.get());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->RuntimeId(), "r1");
    EXPECT_EQ(placeholder->DesignId(), "GONE");
    EXPECT_EQ(placeholder->SavedKind(), "obstacles");
    // The arguments 2, 1 and 55 return under their saved keys, so the item can be written back
    // unchanged although nothing here can interpret it.
    EXPECT_EQ(placeholder->SavedState(), (nlohmann::json{{"s", 2}, {"il", 1}, {"gs", 55}}));
    EXPECT_FALSE(placeholder->Mergeable());
    EXPECT_FALSE(placeholder->Movable());
    int selected = 0;
    placeholder->SelectionChanged.Subscribe([&](bool) { ++selected; });
    placeholder->Select(true);
    EXPECT_EQ(selected, 0);
    // A record of another kind's class is no record either.
    EXPECT_TRUE(dynamic_cast<PlaceholderItemModel*>(field.constructor.CreateBuildingModel("A1", "r2", {}, true).get()));

    // Its footprint follows its saved cells when the map is applied.
    field.grid.Initialize(Game::Map::FieldDataModel(
        {std::make_shared<Game::Map::CellData>("r1", FieldCellCoordinates(1, 0)),
         std::make_shared<Game::Map::CellData>("r1", FieldCellCoordinates(1, 1)),
         std::make_shared<Game::Map::CellData>("r1", FieldCellCoordinates(2, 0)),
         std::make_shared<Game::Map::CellData>("r1", FieldCellCoordinates(2, 1))},
        0, 0, 3, 2));
    // The registered item and the four cells share the id "r1", which is how its cells are found.
    field.data.AddMapItem(lost);
    field.writer.ApplyMapCells();
    // No record is there to give a size, so it follows from the cells: x from 1 to 2 and y from 0
    // to 1 make 2 x 2.
    EXPECT_EQ(placeholder->Size(), (engine::Vector2Int{2, 2}));
}

// ---- generation rules ----------------------------------------------------------------------------

class FakeContext final : public Game::Map::IItemGenerationContext {
public:
    // Plain fields that a test can change at any time; the generator picks up the new values on
    // its next call.
    int level = 5;
    std::string chain = "hero";
    int index = 2;
    int Level() const override { return level; }
    std::string ActiveCharacterProgressionId() const override { return chain; }
    int ActiveCharacterSequenceIndex() const override { return index; }
};

class GenerationTest : public ::testing::Test {
protected:
    GenerationTest() { configs.chains = {{"hero", "Hero", {"H0", "H1", "H2", "H3", "H4"}}}; }
    fieldtest::FakeConfigs configs;
    FakeContext context;
    fieldtest::FakeTime time;
    engine::Random random{3};
    // Declared last because it is built from the members above, which must exist before it and
    // outlive it.
    Game::Map::ItemGeneratorService generator{configs, context, &time, &random};
};

TEST_F(GenerationTest, GuaranteedIdsComeFirstThenTheDraws) {
    const auto rules = Rules(5, {{"G1", 1, true}, {"X", 1, false}, {"G2", 1, true}});
    const auto ids = generator.GenerateItemsIds(rules, 5, 10);
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids[0], "G1");
    EXPECT_EQ(ids[1], "G2");
    // Two of the five places go to guaranteed items, and the other three are drawn. The draws are
    // expected to yield only X, the one entry that is not guaranteed.
    for (std::size_t i = 2; i < 5; ++i) EXPECT_EQ(ids[i], "X");
    const auto three = Rules(2, {{"G1", 1, true}, {"G2", 1, true}, {"G3", 1, true}, {"X", 1, false}});
    // The count does not cap guaranteed items: all three come although 2 were asked for, and
    // nothing is left to draw.
    EXPECT_EQ(generator.GenerateItemsIds(three, 2, 10), (std::vector<std::string>{"G1", "G2", "G3"}));
}

TEST_F(GenerationTest, UnlockLevelsAndCharacterEntriesDecideTheEntries) {
    // The context's level is 5, so an unlock level of 6 drops the entry and one of exactly 5 keeps
    // it. Ids without a level count as 0.
    configs.unlockLevels["LATE"] = 6;
    configs.unlockLevels["NOW"] = 5;
    auto rules = Rules(1, {{"LATE", 1, false}, {"NOW", 1, false}, {"FREE", 1, false}});
    rules.CharacterGenerationParams = {{4, 2, false}, {1, 3, false}, {-3, 1, false}};
    std::vector<std::string> ids;
    for (const auto& entry : generator.GetGenerationParams(rules)) ids.push_back(entry.Id);
    // Character indexes are held between 0 and the active step, which is 2: the 4 becomes H2, the
    // 1 stays H1 and the -3 becomes H0.
    EXPECT_EQ(ids, (std::vector<std::string>{"NOW", "FREE", "H2", "H1", "H0"}));
    context.chain = "nobody";
    engine::log::LogCapture capture;
    // With an unknown chain the three character entries fall out, each with its own error, and the
    // ordinary entries remain usable.
    EXPECT_EQ(generator.GetGenerationParams(rules).size(), 2u);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "No DesignID for Character Item in ItemsGenerationRules"), 3);
}

TEST_F(GenerationTest, TheRunningWeightMustReachTheRoll) {
    const std::vector<ItemGenerationParams> entries = {{"first", 1, false}, {"second", 3, false}};
    // Weights 1 and 3 give running sums of 1 and 4. A roll of 1.0 is already reached by the first
    // sum, while 1.5 needs the second. No entries give an empty id.
    EXPECT_EQ(Game::Map::ItemGeneratorService::PickByRoll(entries, 1.0f), "first");
    EXPECT_EQ(Game::Map::ItemGeneratorService::PickByRoll(entries, 1.5f), "second");
    EXPECT_EQ(Game::Map::ItemGeneratorService::PickByRoll({}, 0.0f), "");
}

TEST_F(GenerationTest, SameSeedSameListAndUnseededListsVary) {
    const auto rules = Rules(8, {{"a", 1, false}, {"b", 1, false}, {"c", 1, false}, {"d", 1, false}});
    EXPECT_EQ(generator.GenerateItemsIds(rules, 8, 4242), generator.GenerateItemsIds(rules, 8, 4242));
    std::set<std::vector<std::string>> unseeded;
    // A seed of -1 asks for an unseeded list. The fake clock stands still, so time alone cannot
    // make these five lists differ.
    for (int i = 0; i < 5; ++i) unseeded.insert(generator.GenerateItemsIds(rules, 8, -1));
    EXPECT_GT(unseeded.size(), 1u) << "reseeding after a draw keeps later draws apart, even at one instant";
}

// ---- the shared generator ----------------------------------------------------------------------------

TEST(RandomTest, ASeedAlwaysGivesTheSameSequence) {
    engine::Random a(42), b(42);
    // Compares a long run of values, not just the first, so a state that drifts apart later is
    // noticed too.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextUInt(), b.NextUInt());
    // A fixed output: a change here breaks every saved seed.
    engine::Random zero(0);
    EXPECT_EQ(zero.NextUInt(), 0x92CA2F0EU);
}

TEST(RandomTest, RangesKeepTheirEnds) {
    engine::Random random(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        const int v = random.Range(0, 3);
        EXPECT_GE(v, 0);
        // The integer range leaves out its upper end, so 2 is the highest value; the float range
        // below may reach its end.
        EXPECT_LT(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
        const float f = random.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range returns its only bound, so callers need no special case when both ends are
    // equal.
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
}

// ---- worker queries --------------------------------------------------------------------------------

TEST_F(ItemModelsTest, WorkerQueriesAnswerFromTheModel) {
    auto record = field.configs.Add<MineData>("MINE");
    record->States = {State(1, 1), State(2, 1)};
    // Nine XP make 90 seconds, which neither of the two ordinary states can produce.
    record->DestroyState = State(9, 1);
    field.BuildEmpty(2, 1);
    auto mine = std::dynamic_pointer_cast<MineItemModel>(field.Place("MINE", 0, 0));
    EXPECT_EQ(field.workerData.GetTotalWorkTime(mine->RuntimeId(), 1), std::chrono::seconds(20));
    // Marks the states as used up, after which the destroy state alone sets the work time.
    mine->SetObstacleState(-1);
    EXPECT_EQ(field.workerData.GetTotalWorkTime(mine->RuntimeId(), 1), std::chrono::seconds(90)) << "whatever the index";
    EXPECT_EQ(field.workerData.GetTotalWorkTime("unknown", 0), Core::TimeSpan::zero());
    EXPECT_EQ(field.workerData.GetLeftTime(mine->RuntimeId()), Core::TimeSpan::zero());
    // Without a running work the end is the current time, which agrees with a remaining time of
    // zero.
    EXPECT_EQ(field.workerData.GetEndTime(mine->RuntimeId()), field.time.now);
    EXPECT_EQ(field.workerData.GetSkipEndTime(mine->RuntimeId()), field.time.now);
    // Here -1 stands for an unknown worker, so 0 can keep its meaning of no time left.
    EXPECT_EQ(field.workerData.GetSpecialWorkerLeftTime("nobody"), -1);
    int changes = 0;
    field.workerData.DataChangeEvent.Subscribe([&] { ++changes; });
    field.workers.AddSpecialWorker({"sw", 30});
    field.workers.AddWork(mine->RuntimeId(), "sw", field.time.now + std::chrono::seconds(5), field.time.now);
    // One notification for the added worker and one for the added work.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(field.workerData.IsSpecialWorkInProgress(mine->RuntimeId()));
    EXPECT_EQ(field.workerData.GetLeftTime(mine->RuntimeId()), std::chrono::seconds(5));
    // The only special worker is busy with the mine, and an empty id means that none is free.
    EXPECT_EQ(field.workerData.GetFreeSpecialWorker(), "");
    EXPECT_EQ(field.workerData.GetLeastTimeWork(), mine->RuntimeId());
}

// ---- the player's generation context ---------------------------------------------------------

// The generator reads the active character chain and step from the characters' quest progress
// model itself: character entries follow the chain as it is unlocked and stepped through.
TEST(PlayerGenerationContextTest, CharacterEntriesFollowTheQuestProgressModel) {
    fieldtest::FakeConfigs configs;
    configs.chains = {{"3000", "Amelie", {"30001", "30002", "30003"}}, {"3010", "Bruno", {"30101", "30102"}}};
    auto progress = std::make_shared<Models::CharactersQuestsProgressDataModel>();
    int level = 2;
    Game::Map::PlayerItemGenerationContext context([&level] { return level; }, progress);
    fieldtest::FakeTime time;
    engine::Random random{7};
    Game::Map::ItemGeneratorService generator{configs, context, &time, &random};
    auto rules = Rules(1, {{"50001", 1, false}});
    // Index 1 in the character's chain, weight 10 and guaranteed.
    rules.CharacterGenerationParams = {{1, 10, true}};
    // Evaluates the rules anew on each call, so every check below sees the progress model as it
    // stands at that moment.
    auto ids = [&] {
        std::vector<std::string> out;
        for (const auto& entry : generator.GetGenerationParams(rules)) out.push_back(entry.Id);
        return out;
    };

    engine::log::LogCapture capture;
    EXPECT_EQ(ids(), (std::vector<std::string>{"50001"})) << "no active character yet";
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "No DesignID for Character Item"), 1);
    progress->SetActiveCharacterProgressionId(std::string("3000"));
    EXPECT_EQ(ids(), (std::vector<std::string>{"50001", "30001"})) << "step 0 caps the entry's index 1";
    progress->SetActiveCharacterSequenceIndex(2);
    // Step 2 no longer limits the entry, so its own index 1 decides. The entry does not simply
    // follow the active step.
    EXPECT_EQ(ids(), (std::vector<std::string>{"50001", "30002"}));
    EXPECT_EQ(generator.GenerateItemsIds(rules, 1, 5).front(), "30002") << "a guaranteed character item comes first";
    progress->SetActiveCharacterProgressionId(std::string("3010"));
    // The step is set along with the new chain, so the test does not depend on what a change of
    // chain does to the old step.
    progress->SetActiveCharacterSequenceIndex(0);
    EXPECT_EQ(ids(), (std::vector<std::string>{"50001", "30101"}));
    EXPECT_EQ(context.Level(), 2);

    // Without the model the context answers no character and the player's level.
    Game::Map::PlayerItemGenerationContext bare([] { return 4; }, nullptr);
    // An empty chain id and step 0 are what the generator sees when there is no progress model;
    // the level still comes from the function.
    EXPECT_EQ(bare.ActiveCharacterProgressionId(), "");
    EXPECT_EQ(bare.ActiveCharacterSequenceIndex(), 0);
    EXPECT_EQ(bare.Level(), 4);
}

}  // namespace
