// The behaviour components on a small field: a producing building, a build, an obstacle worn down
// state by state, a restored house that produces, the timer skip and a work that ended while the
// game was closed. The worker service is the real one over an in-memory save.

#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "data/config/FieldObjectData.hpp"
#include "data/economy/EnergyService.hpp"
#include "data/economy/WalletService.hpp"
#include "engine/core/Random.hpp"
#include "field/FieldTestSupport.hpp"
#include "field/ItemGeneratorService.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/MapItems/DegradeItemModels.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "items/components/BuildingComponents.hpp"
#include "items/components/DegradeComponents.hpp"
#include "items/components/HouseComponents.hpp"
#include "items/components/ItemComponentsService.hpp"
#include "items/workers/WorkerService.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

namespace {

using namespace std::chrono_literals;
using namespace ConfigsData;
using Game::Items::Components::ItemComponentsService;

// A wallet in memory with 10 of each currency. Spending more than the balance changes nothing and
// reports nothing, so a test notices a refused payment only by the unchanged balance. Reading a
// currency that has no entry throws, because at() does not create one.
class FakeWallet final : public Services::Wallet::IWalletService {
public:
    int GetCurrencyCount(Models::CurrencyType type) const override { return balance.at(type); }
    void AddCurrency(Models::CurrencyType type, int count) override { balance[type] += count; }
    void UseCurrency(Models::CurrencyType type, int count) override {
        if (balance[type] >= count) balance[type] -= count;
    }
    bool IsEnoughCurrency(Models::CurrencyType type, int count) const override { return balance.at(type) >= count; }
    std::map<Models::CurrencyType, int> balance{{Models::CurrencyType::Soft, 10}, {Models::CurrencyType::Hard, 10}};
};

// Energy in memory, starting at 10. A use of zero, of a negative count or of more than is left is
// ignored without a report.
class FakeEnergy final : public Services::Energy::IEnergyService {
public:
    void AddEnergy(int count) override { energy += count; }
    void UseEnergy(int count) override {
        if (count > 0 && energy >= count) energy -= count;
    }
    bool IsEnoughEnergy(int count) const override { return energy >= count; }
    int energy = 10;
};

// Fixed answers for the generator, level 1 and no active character, so that generated items do not
// vary with a player's progress.
class Context final : public Game::Map::IItemGenerationContext {
public:
    int Level() const override { return 1; }
    std::string ActiveCharacterProgressionId() const override { return {}; }
    int ActiveCharacterSequenceIndex() const override { return 0; }
};

// Builds the generation rules of one cycle: count is how many items it gives and time how many
// seconds the wait after it lasts. The default of 0 means no wait.
ItemsGenerationRules Rules(int count, std::vector<ItemGenerationParams> params, int time = 0) {
    ItemsGenerationRules rules;
    rules.Count = count;
    rules.TimeToGenerate = time;
    rules.GenerationParams = std::move(params);
    return rules;
}

DegradeStateInfo MakeState(int seconds, int energy, ItemsGenerationRules rules) {
    DegradeStateInfo state;
    state.DestroyTime = seconds;
    state.EnergyToDestroy = energy;
    state.GeneratedItems = std::move(rules);
    return state;
}

// Joins the real worker service, generator and components over a test clock and fake purses. Tests
// place an item, tap it or press its buttons, move the clock with Pass, and then read the result
// from the dumped component state, the balances and the recorded signals.
class ItemComponentsTest : public ::testing::Test {
protected:
    ItemComponentsTest() {
        // Each mill tap costs 2 coins, and after three taps it waits 10 seconds.
        auto mill = field.configs.Add<BuildingData>("MILL");
        mill->GenerationPrice = 2;
        mill->ItemsGenerationRules = Rules(3, {{"A1", 1, true}}, 10);
        auto tower = field.configs.Add<BuildingData>("TOWER");
        tower->BuildTime = 120;
        tower->ItemsGenerationRules = Rules(1, {{"B1", 1, true}});
        // The rock has two states. The first takes 30 seconds and 2 energy and gives one certain
        // item; the second takes 60 seconds and 3 energy and gives five items drawn from A1 and
        // B1.
        auto rock = field.configs.Add<ObstacleData>("ROCK");
        rock->Mergeable = rock->Movable = false;
        rock->ObstacleStates = {MakeState(30, 2, Rules(1, {{"A1", 1, true}})),
                                MakeState(60, 3, Rules(5, {{"A1", 1, false}, {"B1", 1, false}}))};
        // The house needs one restore stage of 60 seconds for 4 coins, and then offers one
        // generation stage that costs 3 energy and gives four items.
        auto house = field.configs.Add<HouseData>("HOUSE");
        house->RefreshTime = 600;
        house->RestoreStages = {{60, 4}};
        house->GenerationStages.resize(1);
        house->GenerationStages[0].Price = 3;
        house->GenerationStages[0].ItemsGenerationRules = Rules(4, {{"B1", 1, false}});
        // Twelve cells; the loops in FillField repeat these dimensions and must change with them.
        field.BuildEmpty(4, 3);
        service.Initialize();
        // A single worker is enough to make a second build fail while the first is running.
        field.workers.SetWorkerCount(1);
        components.Initialize();
        // As the field does: a spawn from a building's cell stamps its last generation time.
        spawnConnection = field.bus.Connect<Signals::Map::SpawnSingleItemSignal>([this](const Signals::Map::SpawnSingleItemSignal& s) {
            spawned.push_back(s.ItemId);
            // The cast yields null when the cell is empty or holds something other than a
            // building, and then nothing is stamped.
            if (auto building = std::dynamic_pointer_cast<Game::Map::MapItems::BuildingItemModel>(
                    field.provider.GetItemModelByFieldCoordinates(s.SpawnCoordinates))) {
                building->SetGenerationStartTime(field.time.now);
            }
        });
        // Items handed out as a batch arrive by this other signal. They go into the same list, so
        // a test reads one sequence whichever way an item was spawned.
        spawnsConnection = field.bus.Connect<Signals::Map::SpawnItemsSignal>([this](const Signals::Map::SpawnItemsSignal& s) {
            for (const auto& id : s.ItemsIds) spawned.push_back(id);
        });
        workerConnection = field.bus.Connect<Signals::Workers::NotEnoughWorkerSignal>([this] { ++noWorker; });
    }

    Game::Workers::WorkerService::Services WorkerServices() {
        // The save callback either confirms at once or, with holdSaves set, stores the
        // confirmation for the test to run later. That opens the gap between the end of a work and
        // its save, which an immediate confirmation would hide.
        return {field.bus, field.workers, field.workerData, field.time, field.data,
                [this](const Models::Workers::WorkersDataModel&, std::function<void()> ok, std::function<void()>) {
                    if (holdSaves) {
                        held.push_back(std::move(ok));
                    } else {
                        ok();
                    }
                },
                [] { return 1; }, {}, {}, {}, {}, [] { return 0.0; }, [this](int p) { return wallet.IsEnoughCurrency(Models::CurrencyType::Hard, p); },
                [this](int p) { wallet.UseCurrency(Models::CurrencyType::Hard, p); }};
    }

    Game::Items::Components::ComponentServices ComponentServices() {
        // The time left is cut to whole seconds and the division rounds down before one is added,
        // so 59 s gives 1, while 60 s and 119 s both give 2. The last callback only records the id
        // of the item whose window was requested.
        return {field.bus, field.workerData, service, field.time, field.provider, generator, wallet, energy, 60, {},
                [](Core::TimeSpan left) { return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(left).count() / 60 + 1); },
                [this](const std::string&, const std::string& id, Core::DateTime) { windows.push_back(id); }};
    }

    // Places the item and attaches its components in one go. A test that must change something
    // between these two steps calls field.Place itself.
    std::shared_ptr<Game::Map::MapItems::BaseMapItemModel> Place(const std::string& design, int x, int y) {
        auto model = field.Place(design, x, y);
        components.Attach(model);
        return model;
    }
    // One tap is this pair of calls in this order, and the tests count one effect for the pair.
    void Tap(const std::shared_ptr<Game::Map::MapItems::BaseMapItemModel>& model) {
        model->Select(false);
        model->Select(true);
    }
    // The clock moves first and a single tick follows, so the components see the whole span as one
    // jump with no ticks in between.
    void Pass(Core::TimeSpan span) {
        field.time.now += span;
        components.Tick();
    }
    // Returns a copy, so a stored state is a snapshot that later taps do not alter.
    nlohmann::ordered_json State(const std::string& id, const char* component) {
        return components.Dump()[id][component];
    }
    // Fills every free cell but `keep` with an item.
    void FillField(int keep) {
        // The free count is read again before each placement, so filling stops as soon as keep
        // cells are left. With one item on the field, 11 cells are free and a keep of 2 places
        // nine. If no more than keep are free to begin with, nothing is placed.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                if (!field.At(x, y) && field.provider.FreeCellsCount() > keep) field.Place("C1", x, y);
    }

    fieldtest::Field field;
    FakeWallet wallet;
    FakeEnergy energy;
    Context context;
    // The fixed seed repeats the same draws on every run.
    engine::Random random{7};
    Game::Map::ItemGeneratorService generator{field.configs, context, &field.time, &random};
    bool holdSaves = false;
    std::vector<std::function<void()>> held;
    // The order of these members matters: the service is built from field, the generator from
    // context and random, and the components from all of them. Moving one above something it is
    // built from would hand over an object that does not exist yet.
    Game::Workers::WorkerService service{WorkerServices()};
    ItemComponentsService components{ComponentServices(), field.data};
    std::vector<std::string> spawned;
    std::vector<std::string> windows;
    int noWorker = 0;
    // Declared last and therefore destroyed first, before the list and counter that their handlers
    // write to.
    engine::ScopedConnection spawnConnection, spawnsConnection, workerConnection;
};

TEST_F(ItemComponentsTest, AProducingBuildingPaysEachTapThenWaitsItsTime) {
    auto mill = Place("MILL", 0, 0);
    auto building = std::dynamic_pointer_cast<Game::Map::MapItems::BuildingItemModel>(mill);
    // Three taps use up the cycle and cost 3 times 2 coins, which takes the balance from 10 to 4.
    for (int tap = 0; tap < 3; ++tap) Tap(mill);
    EXPECT_EQ(spawned, (std::vector<std::string>{"A1", "A1", "A1"})) << "a guaranteed entry on every tap";
    EXPECT_EQ(wallet.balance[Models::CurrencyType::Soft], 4);
    EXPECT_TRUE(State(mill->RuntimeId(), "generation")["waiting"]);
    EXPECT_FALSE(State(mill->RuntimeId(), "generation")["ready"]);
    Tap(mill);
    EXPECT_EQ(spawned.size(), 3u) << "a waiting building does nothing";
    // The wait is exactly over here, and the cycle starts again with its full three taps.
    Pass(10s);
    EXPECT_TRUE(State(mill->RuntimeId(), "generation")["ready"]);
    EXPECT_EQ(State(mill->RuntimeId(), "generation")["tapsLeft"], 3);

    // Not enough coins, then no free cell: nothing is spent, nothing spawned.
    wallet.balance[Models::CurrencyType::Soft] = 1;
    Tap(mill);
    EXPECT_EQ(spawned.size(), 3u);
    // Exactly the price of a tap, so coins can no longer be the reason for a refusal and only the
    // full field can.
    wallet.balance[Models::CurrencyType::Soft] = 2;
    FillField(0);
    Tap(mill);
    EXPECT_EQ(spawned.size(), 3u);
    EXPECT_EQ(wallet.balance[Models::CurrencyType::Soft], 2);
}

TEST_F(ItemComponentsTest, AComponentBoundAgainHoldsItsSubscriptionsOnce) {
    auto mill = Place("MILL", 0, 0);
    auto parts = components.Components(mill->RuntimeId());
    // The indexing below depends on this size, so the test stops here if it differs.
    ASSERT_EQ(parts.size(), 2u);
    // A pooled view initialized again for the same item must not charge a tap twice.
    parts[1]->Initialize(mill);
    parts[1]->Initialize(mill);
    Tap(mill);
    EXPECT_EQ(spawned.size(), 1u);
    // One charge takes 10 to 8; a doubled subscription would leave 6 and spawn two items.
    EXPECT_EQ(wallet.balance[Models::CurrencyType::Soft], 8);
    // Giving a mill's component the model of an A1 item must throw instead of binding to it.
    EXPECT_THROW(parts[0]->Initialize(field.Place("A1", 3, 2)), std::invalid_argument);
}

TEST_F(ItemComponentsTest, ABuildShowsTheSavingMarkerUntilItsEndIsSavedThenProduces) {
    auto tower = Place("TOWER", 0, 0);
    const auto id = tower->RuntimeId();
    EXPECT_TRUE(State(id, "build")["indicator"]);
    Tap(tower);
    EXPECT_TRUE(State(id, "build")["panel"]);
    Tap(tower);  // the tap of an unbuilt building produces nothing
    EXPECT_TRUE(spawned.empty());
    // Starting the build takes the only worker and begins the 120 seconds.
    ASSERT_TRUE(components.PressStart(id, false));
    EXPECT_TRUE(State(id, "build")["timer"]);
    EXPECT_EQ(field.workers.AvailableWorkerCount(), 0);

    // The only worker is busy: the next build is refused with the hint's signal.
    auto second = Place("TOWER", 2, 0);
    Tap(second);
    // PressStart returns true even though no worker is free. The refusal shows only in the signal
    // and in the work that was not started, so the return value does not prove a start.
    ASSERT_TRUE(components.PressStart(second->RuntimeId(), false));
    EXPECT_EQ(noWorker, 1);
    EXPECT_FALSE(field.workerData.IsWorkInProgress(second->RuntimeId()));

    // Must be set before the time passes, because the save is requested as soon as the tick finds
    // the work over.
    holdSaves = true;
    int ended = 0;
    auto endConnection = field.bus.Connect<Signals::MapItems::EndBuildSignal>([&] { ++ended; });
    Pass(120s);
    EXPECT_TRUE(State(id, "build")["saving"]);
    EXPECT_EQ(ended, 0) << "the result waits for the saved end";
    Tap(tower);
    EXPECT_TRUE(spawned.empty()) << "taps are ignored while the end is saved";
    ASSERT_EQ(held.size(), 1u);
    // Runs the stored confirmation, which stands for the save completing. Only now is the end
    // signal sent and the tower counted as built.
    held[0]();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(State(id, "build")["buildRequired"]);
    Tap(tower);
    EXPECT_EQ(spawned, (std::vector<std::string>{"B1"}));
}

TEST_F(ItemComponentsTest, AWorkThatEndedWhileTheGameWasClosedIsFinishedWhenItsItemIsShown) {
    // Placed without components on purpose, so that nothing is watching the work when its time
    // runs out.
    auto tower = field.Place("TOWER", 0, 0);
    field.workers.AddWork(tower->RuntimeId(), field.time.now + 120s);
    field.time.now += 1h;  // the game was closed meanwhile
    // No tick runs in this test, so the overdue work has to be finished by attaching alone.
    components.Attach(tower);
    EXPECT_FALSE(field.workerData.IsWorkInProgress(tower->RuntimeId()));
    EXPECT_FALSE(State(tower->RuntimeId(), "build")["buildRequired"]);
    EXPECT_TRUE(State(tower->RuntimeId(), "generation")["ready"]) << "and its item is usable at once";
}

TEST_F(ItemComponentsTest, ATapOnAWorkingItemSkipsForFreeOnlyWithinTheFreeTime) {
    auto tower = Place("TOWER", 0, 0);
    const auto id = tower->RuntimeId();
    Tap(tower);
    components.PressStart(id, false);
    // The build lasts 120 s, so 59.999 s later it is one millisecond over the free limit.
    Pass(60s - 1ms);  // 60.001 s left
    Tap(tower);
    EXPECT_EQ(windows, std::vector<std::string>{id}) << "more than the free time: the timer-skip window";
    EXPECT_TRUE(field.workerData.IsWorkInProgress(id));
    // The limit itself counts as free: at 60 s left the same tap ends the work and opens no
    // window.
    Pass(1ms);  // exactly 60 s left
    Tap(tower);
    EXPECT_FALSE(field.workerData.IsWorkInProgress(id));
    EXPECT_FALSE(State(id, "build")["buildRequired"]);
}

TEST_F(ItemComponentsTest, AnObstacleIsWornDownStateByStateAndKeepsABatchThatDoesNotFit) {
    auto rock = Place("ROCK", 0, 0);
    const auto id = rock->RuntimeId();
    Tap(rock);
    EXPECT_TRUE(State(id, "degrade")["panel"]);
    // One less than the 2 energy the first state costs, so the press must start nothing.
    energy.energy = 1;
    components.PressStart(id, false);
    EXPECT_FALSE(field.workerData.IsWorkInProgress(id)) << "not enough energy";
    energy.energy = 10;
    components.PressStart(id, false);
    // Only the successful start is charged, 10 minus 2.
    EXPECT_EQ(energy.energy, 8);
    Pass(30s);
    EXPECT_EQ(State(id, "degrade")["bubble"], nlohmann::json::array({"A1"}));
    Tap(rock);  // a tap on a ready obstacle collects
    EXPECT_EQ(spawned, std::vector<std::string>{"A1"});
    EXPECT_EQ(State(id, "degrade")["stateIndex"], 1);

    Tap(rock);
    // The second state has its own price and time, 3 energy and 60 seconds.
    components.PressStart(id, false);
    Pass(60s);
    // Copied before collecting, since the bubble shrinks and the items left over are compared with
    // this list. The plain auto also matters: a reference would point into the temporary that
    // State returns.
    const auto batch = State(id, "degrade")["bubble"];
    ASSERT_EQ(batch.size(), 5u);
    // Drops the item from the first state so that the count below covers this batch only.
    spawned.clear();
    // Three free cells for five items force a partial collection.
    FillField(3);
    ASSERT_TRUE(components.PressCollect(id));
    EXPECT_EQ(spawned.size(), 3u);
    // Items leave from the front of the batch, so the fourth and fifth must remain, in their
    // order.
    const std::vector<std::string> rest = {batch[3], batch[4]};
    EXPECT_EQ(State(id, "degrade")["bubble"], rest);
    // A reload: the seed and the count left come back with the item.
    auto* degrade = dynamic_cast<Game::Map::MapItems::ObstacleItemModel*>(rock.get());
    // The new model receives only the state index, the count left and the seed. To show the same
    // two items, the seed must draw the same five again and the count of 2 must select the end of
    // that batch.
    auto reloaded = field.constructor.CreateObstacleModel("ROCK", "reloaded", degrade->CurrentStateIndex(),
                                                          degrade->ItemsLeftForGeneration(), degrade->GenerationSeed());
    ASSERT_TRUE(reloaded);
    // The new item is registered in the field data before its components are attached, as they
    // work on an item the data already knows.
    field.data.AddMapItem(reloaded);
    components.Attach(reloaded);
    EXPECT_EQ(State("reloaded", "degrade")["bubble"], rest);
}

TEST_F(ItemComponentsTest, ARestoredHouseOpensItsGenerationAndHandsOutWhatFits) {
    auto house = Place("HOUSE", 0, 0);
    const auto id = house->RuntimeId();
    Tap(house);
    EXPECT_TRUE(State(id, "restore")["panel"]);
    ASSERT_TRUE(components.PressStart(id, false));
    // The restore stage is paid in coins, 10 minus 4.
    EXPECT_EQ(wallet.balance[Models::CurrencyType::Soft], 6);
    Pass(60s);
    EXPECT_TRUE(State(id, "houseGeneration")["generationPanel"]) << "the last stage opens the generation panel";
    // The same press now acts on the generation stage, which is paid in energy instead: 10 minus 3
    // leaves 7.
    ASSERT_TRUE(components.PressStart(id, false));
    EXPECT_EQ(energy.energy, 7);
    EXPECT_EQ(State(id, "houseGeneration")["bubble"].size(), 4u);
    // Two free cells against four items: a tap hands out two and keeps two for later, and the
    // count left must match the bubble.
    FillField(2);
    Tap(house);
    EXPECT_EQ(spawned, (std::vector<std::string>{"B1", "B1"}));
    EXPECT_EQ(State(id, "houseGeneration")["bubble"].size(), 2u);
    EXPECT_EQ(State(id, "houseGeneration")["itemsLeft"], 2);
}

// With a count of 0 there is nothing to collect, so no tap could ever end the stage. The press
// itself has to end it and move on to the next one.
TEST_F(ItemComponentsTest, AHouseStageThatGivesNothingEndsAtOnceInsteadOfHangingTheHouse) {
    auto record = field.configs.Add<HouseData>("HOLLOW");
    record->RefreshTime = 600;
    record->RestoreStages = {{60, 4}};
    record->GenerationStages.resize(2);
    record->GenerationStages[0].Price = 3;
    record->GenerationStages[0].ItemsGenerationRules = Rules(0, {});
    record->GenerationStages[1].Price = 1;
    record->GenerationStages[1].ItemsGenerationRules = Rules(1, {{"B1", 1, true}});
    auto house = Place("HOLLOW", 0, 0);
    const auto id = house->RuntimeId();
    Tap(house);
    ASSERT_TRUE(components.PressStart(id, false));
    Pass(60s);
    ASSERT_TRUE(State(id, "houseGeneration")["generationPanel"]);
    ASSERT_TRUE(components.PressStart(id, false));
    // The empty stage still costs its 3 energy.
    EXPECT_EQ(energy.energy, 7);
    EXPECT_TRUE(spawned.empty());
    const auto state = State(id, "houseGeneration");
    EXPECT_EQ(state["stage"], 1) << "the empty stage is over";
    EXPECT_TRUE(state["ready"]);
    EXPECT_TRUE(state["generationPanel"]) << "the next stage is offered";
    EXPECT_TRUE(state["bubble"].empty());
    // The second stage starts straight after the empty one, and its single item is then collected
    // by a tap as usual.
    ASSERT_TRUE(components.PressStart(id, false));
    Tap(house);
    EXPECT_EQ(spawned, (std::vector<std::string>{"B1"}));
}

TEST_F(ItemComponentsTest, ABuildingWithoutAWaitStaysReadyPastItsCycle) {
    // Two taps make a cycle and the wait is 0 seconds, so the third tap below falls in a second
    // cycle although the clock never moves.
    field.configs.Add<BuildingData>("WELL")->ItemsGenerationRules = Rules(2, {{"A1", 1, true}}, 0);
    auto well = Place("WELL", 0, 0);
    for (int tap = 0; tap < 3; ++tap) {
        Tap(well);
        EXPECT_TRUE(State(well->RuntimeId(), "generation")["ready"]) << "after tap " << tap + 1;
        EXPECT_FALSE(State(well->RuntimeId(), "generation")["waiting"]);
        // The taps must be refilled at once, or the count would be 0 after the second tap.
        EXPECT_GT(State(well->RuntimeId(), "generation")["tapsLeft"], 0);
    }
    EXPECT_EQ(spawned.size(), 3u);
}

}  // namespace

// This press and a tap on the item share the same time limit, but the button never opens the
// window: outside the limit it does nothing and returns false.
TEST_F(ItemComponentsTest, TheTimersFreeSkipButtonComesWithinTheFreeTimeAndEndsTheWorkUnpaid) {
    auto tower = Place("TOWER", 0, 0);
    const auto id = tower->RuntimeId();
    Tap(tower);
    ASSERT_TRUE(components.PressStart(id, false));
    int skipSignals = 0;
    auto skipConnection = field.bus.Connect<Signals::TimerSkip::TimerSkipSignal>([&] { ++skipSignals; });
    // A copy of the whole map, so the comparison at the end covers both currencies.
    const auto balance = wallet.balance;

    Pass(60s - 1ms);  // 60.001 s left
    // The key is absent, not false, while there is no button, which is why contains is used here
    // and again after the skip.
    EXPECT_FALSE(State(id, "build").contains("freeSkip"));
    EXPECT_FALSE(components.PressFreeSkip(id)) << "no button yet";
    EXPECT_TRUE(field.workerData.IsWorkInProgress(id));
    // Exactly 60 s are left, and the limit is inclusive, so the button appears on this tick.
    Pass(1ms);  // the free time is left
    EXPECT_TRUE(State(id, "build")["freeSkip"]);
    ASSERT_TRUE(components.PressFreeSkip(id));
    EXPECT_FALSE(field.workerData.IsWorkInProgress(id));
    EXPECT_FALSE(State(id, "build")["buildRequired"]) << "built there and then";
    EXPECT_FALSE(State(id, "build").contains("freeSkip"));
    EXPECT_EQ(skipSignals, 0) << "the button ends the timer itself";
    EXPECT_EQ(wallet.balance, balance) << "and costs nothing";
    EXPECT_TRUE(windows.empty());
    EXPECT_FALSE(components.PressFreeSkip(id)) << "a second press finds no button";
}
