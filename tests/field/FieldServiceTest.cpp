/*
 * Drives the field service through signals on an in-memory field and reads the outcome back from
 * the grid, the registry and a recording drone service. Load draws a text layout and has the
 * service take its items over, Drag fires the end of a drag, and Step advances the loop, because
 * merges and conversions finish only after a delay. Picture then turns the grid into text for
 * comparison, and ExpectConsistent checks that grid, registry and free count still agree. Items
 * that find no place on the field end up in the recording drones.
 */
#include "app/signals/AppSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "backend/BackendClientTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "features/drones/DroneService.hpp"
#include "field/FieldDifference.hpp"
#include "data/config/FieldObjectData.hpp"
#include "field/CharacterItemsConvertService.hpp"
#include "field/FieldService.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/FieldTestSupport.hpp"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

using engine::Vector2Int;
using Game::Map::CellCoordinates;
using Game::Map::FieldService;
using Game::Map::SpawnItemPlacement;

// Stands in for the drone service and records handovers instead of flying anything. Entry i of
// drones and entry i of placements belong to the same call, so the two vectors may only grow
// together.
class RecordingDrones final : public Game::Drones::IDroneService {
public:
    const std::vector<Game::Drones::DronePtr>& FieldDrones() const override { return drones; }
    void SetItemsToUiDrone(const std::vector<Models::DroneRewardItem>&) override {}
    void CreateFieldDroneWithItem(Models::DroneRewardItem reward, SpawnItemPlacement placement) override {
        auto drone = std::make_shared<Models::DroneModel>();
        // The reward is the drone's one recorded item, which is why the tests read it with
        // RewardList.front().
        drone->RewardList.push_back(reward);
        drones.push_back(drone);
        placements.push_back(placement);
    }
    void SwitchToFieldDrone() override {}
    // Nothing clears this list during a test, so a second handover is found at index 1, not 0.
    std::vector<Game::Drones::DronePtr> drones;
    std::vector<SpawnItemPlacement> placements;
};

class FieldServiceTest : public backendtest::LoopFixture {
protected:
    FieldServiceTest()
        : service(FieldService::Services{field.bus, field.grid, field.provider, field.writer, field.items,
                                         field.constructor, field.merge, field.calculation, field.workerData,
                                         field.configs, &field.time, &drones},
                  false) {
        // Runs in the constructor, so the service already listens when a test body starts to build
        // its field.
        service.Initialize();
    }

    // Takes column x and row y as array indices, the same order the layout strings use.
    CellCoordinates Cell(int x, int y) { return CellCoordinates::FromArrayIndices(x, y); }
    // Builds the field and lets the service take its items over, as the load does.
    void Load(const std::vector<std::string>& rows) {
        field.Build(rows);
        // Build applies the map cells before it places the drawn items, so that pass meets an
        // empty grid. This second pass is the one in which the service finds the items.
        Rescan();
    }
    // Tests also call this after they add items with field.Place, which a layout letter cannot
    // draw, such as a 2 x 2 item.
    void Rescan() { field.writer.ApplyMapCells(); }
    void Drag(int x1, int y1, int x2, int y2) {
        // The id is looked up at the start cell when the drag is made, so a second drag of the
        // same item must start from where the first one left it.
        const std::string id = field.provider.GetItemRuntimeIdAtCell(x1, y1);
        field.bus.Fire(Signals::Map::MapDragEndSignal(id, Cell(x1, y1), Cell(x2, y2)));
    }
    // Design ids by cell, "." for a free cell, one string per row.
    std::vector<std::string> Picture() {
        // An item larger than one cell shows its design id on each cell it covers, so a 2 x 2 BIG
        // appears as "BIG BIG" in two rows.
        std::vector<std::string> rows;
        for (int y = 0; y < field.grid.Height(); ++y) {
            std::string row;
            for (int x = 0; x < field.grid.Width(); ++x) {
                const auto model = field.At(x, y);
                // The "." is wrapped in std::string so that both branches have one type and the
                // plus joins strings. The separator is left out at x = 0, so a row has no leading
                // space.
                row += (x ? " " : "") + (model ? model->DesignId() : std::string("."));
            }
            rows.push_back(row);
        }
        return rows;
    }
    // The grid, the registry and the free count agree.
    void ExpectConsistent() {
        // Converts the grid and the registry to their saved form and verifies that, so a cell and
        // an item that disagree about each other show up here.
        const auto saved = Game::Map::FieldExtensions::Convert(field.grid, field.data);
        EXPECT_TRUE(Game::Map::FieldExtensions::VerifyField(saved));
        // Counts the free cells one by one, independently of the search helper, whose own figure
        // is compared with the result.
        int free = 0;
        for (int x = 0; x < field.grid.Width(); ++x)
            for (int y = 0; y < field.grid.Height(); ++y)
                free += field.grid.GetCell(x, y)->CellPlayable() && !field.grid.GetCell(x, y)->HasItem();
        EXPECT_EQ(field.search.FreeCellsCount(), free);
    }

    fieldtest::Field field;
    RecordingDrones drones;
    // Declared after field and drones because it is built from their members and addresses: it is
    // constructed last and destroyed first, while they still exist.
    FieldService service;
};

TEST_F(FieldServiceTest, MergesOfThreeFourFiveAndSevenPlaceResultsAfterTheDelay) {
    // n - 1 alike items in row 0 and the dragged one at (0, 2), dropped on (0, 0): the results
    // take the group's cells nearest to the drop cell, results before leftovers.
    const std::vector<std::pair<int, std::string>> cases = {
        {3, "A2 . . . . ."}, {4, "A2 A1 . . . ."}, {5, "A2 A2 . . . ."}, {7, "A2 A2 A1 . . ."}};
    for (const auto& [alike, row0] : cases) {
        SCOPED_TRACE(alike);
        // Build replaces the grid but leaves the registry alone, so without this reset the items
        // of the previous case would remain registered.
        field.data.Reset();
        // The row is always 6 cells wide: alike - 1 letters and 7 - alike dots. For 4 that gives
        // "AAA..." and for 7 "AAAAAA" with no dot.
        Load({std::string(static_cast<std::size_t>(alike - 1), 'A') + std::string(static_cast<std::size_t>(7 - alike), '.'),
                     "......", "A....."});
        const std::vector<std::string> before = Picture();
        int destroyed = 0;
        auto removed = field.bus.Connect<Signals::Map::RemoveMapItemFromCollectionSignal>([&] { ++destroyed; });
        int fromMerge = 0;
        auto created = field.bus.Connect<Signals::Map::ItemModelCreatedSignal>(
            [&](const Signals::Map::ItemModelCreatedSignal& s) { fromMerge += s.CreatedFromMerge; });
        Drag(0, 2, 0, 0);
        Step(10, 0.02);  // 0.2 s: the merged items still stand
        EXPECT_EQ(Picture(), before);
        EXPECT_EQ(destroyed, 0);
        // Brings the total to 0.3 s. Together with the check at 0.2 s this pins the delay between
        // the two times.
        Step(5, 0.02);
        EXPECT_EQ(Picture(), (std::vector<std::string>{row0, ". . . . . .", ". . . . . ."}));
        // Leftovers are removed and created again, not kept in place. With four alike items, four
        // are removed and two are created, one A2 and one A1, and the next check expects both to
        // be marked as coming from the merge.
        EXPECT_EQ(destroyed, alike);
        EXPECT_EQ(fromMerge, alike == 3 ? 1 : alike == 7 ? 3 : 2);
        ExpectConsistent();
    }
}

TEST_F(FieldServiceTest, DropMovesPushesAsideOrSendsTheItemHome) {
    // The bottom row is unplayable, so 8 cells can hold items. Two are taken, which gives the 6
    // free cells expected at the end.
    Load({"AB..", "....", "####"});
    const auto a = field.At(0, 0);
    const auto b = field.At(1, 0);
    std::vector<CellCoordinates> discarded;
    a->DragDiscarded.Subscribe([&](CellCoordinates cell) { discarded.push_back(cell); });

    Drag(0, 0, 0, 2);  // onto an unplayable cell
    // The event carries the cell the item returns to, not the cell it was dropped on.
    EXPECT_EQ(discarded, std::vector<CellCoordinates>{Cell(0, 0)});
    Drag(0, 0, 0, 0);  // where it stands
    EXPECT_EQ(field.At(0, 0), a);
    Drag(0, 0, 3, 1);  // a free cell
    EXPECT_EQ(field.At(3, 1), a);
    Drag(3, 1, 1, 0);  // onto B: B moves to a free cell next to the drop cell, A takes its place
    EXPECT_EQ(field.At(1, 0), a);
    // Checks only that B left the drop cell. Which neighbour it takes is left open, so a change in
    // the search order does not break this test.
    EXPECT_NE(field.provider.GetItemFieldPosition(b->RuntimeId()).ArrayIndices, (Vector2Int{1, 0}));
    EXPECT_EQ(field.search.FreeCellsCount(), 6);
    // Still the one entry from the unplayable cell: a drop in place, a move and a push aside must
    // not raise the event.
    EXPECT_EQ(discarded.size(), 1u);
    ExpectConsistent();
}

TEST_F(FieldServiceTest, ADropOnAnItemThatCannotBePushedSendsTheItemHome) {
    Load({"A...", "....", "...."});
    // BIG covers (2, 1) to (3, 2). The 2 x 2 area starting at (0, 1) stays free, so lack of room
    // is not what keeps BIG from being pushed.
    field.Place("BIG", 2, 1);
    Rescan();
    const auto small = field.At(0, 0);
    std::vector<CellCoordinates> discarded;
    small->DragDiscarded.Subscribe([&](CellCoordinates cell) { discarded.push_back(cell); });
    // Aims at the far corner of BIG, not its origin cell, so each covered cell has to count as
    // occupied by it.
    Drag(0, 0, 3, 2);
    EXPECT_EQ(discarded, std::vector<CellCoordinates>{Cell(0, 0)});
    EXPECT_EQ(field.At(0, 0), small);
    ExpectConsistent();
}

TEST_F(FieldServiceTest, AFullFieldHandsMergeResultsAndSpawnsToDrones) {
    std::vector<bool> noSpace;
    auto hint = field.bus.Connect<Signals::Map::NotEnoughSpaceSignal>(
        [&](const Signals::Map::NotEnoughSpaceSignal& s) { noSpace.push_back(s.ShowHint); });
    // Three C1 merge into a 2 x 2 BIG. One cell is free, so the merge's count passes, but once the
    // group is gone no free 2 x 2 area is playable.
    Load({"CC...", "C#..B"});
    // SQ1 fills columns 2 and 3 of both rows, which leaves (4, 0) as the only free cell. Once the
    // three C1 are gone, the area at (0, 0) would still need the unplayable (1, 1).
    field.Place("SQ1", 2, 0);
    Rescan();
    Drag(0, 1, 1, 0);
    Step(20, 0.02);
    ExpectConsistent();
    ASSERT_EQ(drones.drones.size(), 1u);
    EXPECT_EQ(drones.drones[0]->RewardList.front(), (Models::DroneRewardItem{"BIG", 1}));
    EXPECT_EQ(drones.placements[0], SpawnItemPlacement::Field);
    // A spawn on a full field.
    field.data.Reset();
    // A field of two cells, both taken, so not even a 1 x 1 item fits.
    Load({"AB"});
    field.bus.Fire(Signals::Map::SpawnSingleItemSignal{Cell(0, 0), "A1", SpawnItemPlacement::Chest, 0, {}});
    ExpectConsistent();
    ASSERT_EQ(drones.drones.size(), 2u);
    EXPECT_EQ(drones.drones[1]->RewardList.front().MapItemId, "A1");
    // The drone receives the placement given with the spawn, here Chest, whereas the merge result
    // above arrived as Field.
    EXPECT_EQ(drones.placements[1], SpawnItemPlacement::Chest);
    // Two signals in all for the two handovers, both asking for the hint.
    EXPECT_EQ(noSpace, (std::vector<bool>{true, true}));
}

TEST_F(FieldServiceTest, SpawnsTakeTheNearestFreeCellsAndUnknownIdsAreIgnored) {
    Load({".....", ".....", "....."});
    engine::log::LogCapture capture;
    field.bus.Fire(Signals::Map::SpawnItemsSignal{Cell(2, 1), {"A1", "NOPE", "B1"}, SpawnItemPlacement::Field, 0, {}});
    int placed = 0;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 3; ++y)
            if (const auto m = field.At(x, y)) {
                ++placed;
                // Bounds the distance in steps along rows and columns without fixing the cells, so
                // ties between equally near cells may be resolved either way.
                EXPECT_LE(std::abs(x - 2) + std::abs(y - 1), 2) << m->DesignId();
            }
    // The unknown id stands between the two known ones, so a count of 2 also shows that it does
    // not stop the ids after it.
    EXPECT_EQ(placed, 2);
    EXPECT_GE(capture.Count(engine::log::Level::Error, "NOPE"), 1);
    ExpectConsistent();
}

TEST_F(FieldServiceTest, ThePreviewShowsOnlyGroupsOfThree) {
    Load({"AA.B", "....", "A..B"});
    std::vector<int> amounts;
    auto shown = field.bus.Connect<Signals::Merge::ItemsSelectedForMergeSignal>(
        [&](const Signals::Merge::ItemsSelectedForMergeSignal& s) { amounts.push_back(s.Amount); });
    const std::string a = field.provider.GetItemRuntimeIdAtCell(0, 2);
    const std::string b = field.provider.GetItemRuntimeIdAtCell(3, 2);
    // The dragged A1 joins the two in row 0 and makes three, so the preview is signalled. The B1
    // dragged next meets only one other and makes two, which must stay silent.
    field.bus.Fire(Signals::Map::MapItemDragSignal(a, Cell(0, 2), Cell(1, 0)));
    field.bus.Fire(Signals::Map::MapItemDragSignal(b, Cell(3, 2), Cell(3, 0)));
    EXPECT_EQ(amounts, std::vector<int>{3});
}

TEST_F(FieldServiceTest, TheLoadScanShowsSavedItemsAndFreesCellsOfLostIds) {
    // Uses Build without Load, so the pass that takes the items over happens below, after the
    // handlers are connected.
    field.Build({"AB..", "...."});
    // A cell that names an item the registry does not hold.
    field.grid.GetCell(3, 1)->SetItemIds("ghost");
    int done = 0;
    auto finished = field.bus.Connect<Signals::Tutorial::SavedItemsGenerationDoneSignal>([&] { ++done; });
    std::vector<std::string> shown;
    auto created = field.bus.Connect<Signals::Map::ItemModelCreatedSignal>(
        [&](const Signals::Map::ItemModelCreatedSignal& s) { shown.push_back(s.ItemModel->DesignId()); });
    engine::log::LogCapture capture;
    field.writer.ApplyMapCells();
    EXPECT_EQ(shown, (std::vector<std::string>{"A1", "B1"}));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(field.grid.GetCell(3, 1)->HasItem());
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Could not find map item with runtimeId: ghost"), 1);
}

TEST_F(FieldServiceTest, WithViewsTheLoadWaitsForTheLastViewOrItsFailure) {
    FieldService withViews(FieldService::Services{field.bus, field.grid, field.provider, field.writer, field.items,
                                                  field.constructor, field.merge, field.calculation, field.workerData,
                                                  field.configs, &field.time, &drones},
                           true);
    // The fixture's service listens on the same bus and works without views. Left active, it would
    // report the load as done at once and spoil the count.
    service.Dispose();
    withViews.Initialize();
    field.Build({"AB"});
    int done = 0;
    // Connected only after Build, whose own pass over the still empty grid would otherwise be able
    // to add to the count.
    auto finished = field.bus.Connect<Signals::Tutorial::SavedItemsGenerationDoneSignal>([&] { ++done; });
    field.writer.ApplyMapCells();
    ASSERT_EQ(withViews.PendingSavedItems().size(), 2u);
    withViews.OnItemViewShown(field.provider.GetItemRuntimeIdAtCell(0, 0));
    EXPECT_EQ(done, 0);
    // A failed view ticks its item off just as a shown one does, otherwise one broken view would
    // hold up the end of the load forever.
    withViews.OnItemViewFailed(field.provider.GetItemRuntimeIdAtCell(1, 0));
    EXPECT_EQ(done, 1);
}

TEST_F(FieldServiceTest, ADisposedServiceIsNeverCalledBackByTheModelsItLeaves) {
    Load({"A."});
    // Cell (0, 0) is taken, so B1 lands on (1, 0). It is spawned through the service on purpose,
    // so that the service itself has handled this model before it is disposed.
    field.bus.Fire(Signals::Map::SpawnSingleItemSignal{Cell(0, 0), "B1", SpawnItemPlacement::Field, 0, {}});
    const auto b = field.At(1, 0);
    ASSERT_TRUE(b);
    service.Dispose();
    b->SendItemDestroyed();  // no handler of the disposed service runs
    EXPECT_EQ(field.At(1, 0), b);
}


TEST_F(FieldServiceTest, TheLastStageOfTheCharacterConvertsTheChainsOtherPlayableItems) {
    auto characters = std::make_shared<ConfigsData::CharactersConfig>();
    const std::vector<std::pair<const char*, const char*>> records = {{"H1", "A1"}, {"H2", "B1"}, {"H3", "C1"}};
    for (const auto& [id, convertTo] : records) {
        // Registers the design record that lets the item be created. The conversion target goes
        // into a separate record in the characters' config, which the convert service gets through
        // its last argument.
        field.configs.Add<ConfigsData::CharacterData>(id);
        ConfigsData::CharacterData record;
        record.ID = id;
        record.ConvertItemId = convertTo;
        characters->Characters.push_back(record);
    }
    characters->Initialize();
    field.configs.chains.push_back({"hero", "Hero", {"H1", "H2", "H3"}});
    field.Build({".....", "L...."});
    // The second H3 tests that one last stage survives, and the H1 at (0, 1) stands on the locked
    // cell drawn with 'L'.
    for (const auto& [id, x, y] : std::vector<std::tuple<const char*, int, int>>{
             {"H1", 0, 0}, {"H2", 1, 0}, {"H3", 2, 0}, {"H3", 3, 0}, {"H1", 0, 1}})
        field.Place(id, x, y);
    Rescan();
    Game::Map::CharacterItemsConvertService convert(field.items, field.provider, field.configs, field.bus,
                                                     [] { return std::string("hero"); }, [characters] { return characters; });
    // Given 0.4 s, longer than the conversion below needs, so an unchanged row means that nothing
    // was scheduled.
    convert.ConvertCharacterItems("H2");  // not the last stage
    Step(20, 0.02);
    EXPECT_EQ(Picture()[0], "H1 H2 H3 H3 .");
    convert.ConvertCharacterItems("H3");
    Step(5, 0.02);
    EXPECT_EQ(Picture()[0], "H1 H2 H3 H3 .");  // 200 ms later
    Step(10, 0.02);
    // Each replacement is spawned from the converted item's cell; one last stage and the item on
    // the locked cell stay.
    EXPECT_EQ(Picture(), (std::vector<std::string>{"A1 B1 H3 C1 .", "H1 . . . ."}));
    ExpectConsistent();
}


TEST_F(FieldServiceTest, ALeftoverBuildingOfAMergeComesBackBuiltAlsoWhenTheMirrorWasDragged) {
    // Add returns the same object it registers, so setting the build time here changes the record
    // the factory reads.
    for (const auto& record : {field.configs.Add<ConfigsData::BuildingData>("HB1", 1, 1, "HB2"),
                               field.configs.Add<ConfigsData::BuildingData>("HB2")})
        record->BuildTime = 60;
    field.configs.chains.push_back({"houses", "Houses", {"HB1", "HB2"}});
    // Four buildings, or three and the mirror booster: one result and one leftover building.
    for (const char* dragged : {"HB1", "M1"}) {
        SCOPED_TRACE(dragged);
        field.data.Reset();
        field.Build({"....", "....", "...."});
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}) field.Place("HB1", x, y);
        field.Place(dragged, 0, 2);
        // Finishes the buildings before the service sees them. The cast yields null for the
        // mirror, which is skipped.
        for (const auto& item : field.data.Items())
            if (auto* building = dynamic_cast<Game::Map::MapItems::BuildingItemModel*>(item.get())) building->CompleteBuilding();
        Rescan();
        Drag(0, 2, 0, 0);
        Step(20, 0.02);
        auto* leftover = dynamic_cast<Game::Map::MapItems::BuildingItemModel*>(field.At(1, 0).get());
        ASSERT_NE(leftover, nullptr);
        EXPECT_EQ(field.At(0, 0)->DesignId(), "HB2");
        EXPECT_EQ(leftover->DesignId(), "HB1");
        // The leftover is a new model of a record with a build time, so it must be marked as built
        // explicitly or the player would have to build it twice.
        EXPECT_FALSE(leftover->BuildRequired());
        ExpectConsistent();
    }
}

}  // namespace

// Stands outside the unnamed namespace but can still use its fixture, because those names are
// visible throughout this source file.
TEST_F(FieldServiceTest, ALargeItemSpawnedFromAFreeCellTakesFreeLandThatFitsItBeforeADrone) {
    // The spawn cell is free, but a 2 x 2 item does not fit there: it goes to the free 2 x 2 on
    // the right, not to a drone.
    Load({".A..", "A...", "...."});
    field.bus.Fire(Signals::Map::SpawnSingleItemSignal{Cell(0, 0), "BIG", SpawnItemPlacement::Reward, 0, {}});
    EXPECT_TRUE(drones.drones.empty());
    // The area starting at (1, 1) is free as well, so this picture also fixes which of the fitting
    // areas is chosen.
    EXPECT_EQ(Picture(), (std::vector<std::string>{". A1 BIG BIG", "A1 . BIG BIG", ". . . ."}));
    ExpectConsistent();
    // With no free 2 x 2 left it is kept by a drone.
    field.data.Reset();
    // Eight single cells are free here, yet each 2 x 2 area contains an A1. The number of free
    // cells alone must not decide whether the item fits.
    Load({".A..", "A.A.", "...A"});
    field.bus.Fire(Signals::Map::SpawnSingleItemSignal{Cell(0, 0), "BIG", SpawnItemPlacement::Reward, 0, {}});
    ASSERT_EQ(drones.drones.size(), 1u);
    EXPECT_EQ(drones.drones[0]->RewardList.front().MapItemId, "BIG");
}
