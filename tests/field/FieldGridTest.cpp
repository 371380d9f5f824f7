/*
 * Builds small fields in memory and checks how saved cells become a grid, how areas and pivots are
 * read, how the search picks a free place, and how writes keep the free-cell count right. The
 * first group feeds saved models straight into Initialize and counts logged errors. The later
 * group shares a fixture whose field is drawn from text rows or filled by Place, then read through
 * its provider, writer and search. Grid setup also depends on a static start point, so tests that
 * may disturb it put it back to (0, 0).
 */
#include "app/helpers/GridCoordinatesConverter.hpp"
#include "app/signals/MapSignals.hpp"
#include "engine/core/Log.hpp"
#include "field/FieldDataModel.hpp"
#include "field/FieldTestSupport.hpp"
#include "field/ItemPivot.hpp"
#include "field/MapItems/PlaceholderItemModel.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Vector2Int;
using engine::log::Level;
using Game::Map::CellCoordinates;
using Game::Map::CellData;
using Game::Map::FieldDataModel;

// Hands out a shared pointer because a test further down compares addresses to see whether the
// grid kept this very cell.
std::shared_ptr<CellData> Saved(const std::string& id, int x, int y) {
    return std::make_shared<CellData>(id, ConfigsData::FieldCellCoordinates(x, y));
}

// Z takes part in comparison, so a stray z would make two cells at the same x and y unequal.
// Addition therefore drops it: (3, 4, 0) + (1, 1, 5) gives (4, 5, 0), which still equals a cell
// built from x and y alone.
TEST(FieldCellCoordinatesTest, ZIsPartOfEqualityButAdditionIgnoresIt) {
    EXPECT_FALSE(CellCoordinates::FromGridCoordinates(engine::Vector3Int{3, 4, 1}) == CellCoordinates::FromGridCoordinates(3, 4));
    const auto moved = CellCoordinates::FromGridCoordinates(3, 4) + engine::Vector3Int{1, 1, 5};
    EXPECT_EQ(moved, CellCoordinates::FromGridCoordinates(4, 5));
    EXPECT_EQ(moved.GridCoordinates.z, 0);
}

TEST(FieldDataModelTest, SavedCellsInAnyOrderLandOnTheirOwnCells) {
    // In order, then two out of order, one of them last.
    FieldDataModel saved({Saved("a", 0, 1), Saved("b", 2, 0), Saved("c", 1, 1), Saved("d", 0, 0)}, 0, 0, 3, 2);
    FieldDataModel grid;
    // Four of the six cells are saved, so Initialize has to place each by its own coordinates and
    // fill the two gaps, (1, 0) and (2, 1), with empty cells.
    grid.Initialize(saved);
    ASSERT_EQ(grid.Width(), 3);
    ASSERT_EQ(grid.Height(), 2);
    EXPECT_EQ(grid.GetCell(0, 1)->RuntimeId, "a");
    EXPECT_EQ(grid.GetCell(2, 0)->RuntimeId, "b");
    EXPECT_EQ(grid.GetCell(1, 1)->RuntimeId, "c");
    EXPECT_EQ(grid.GetCell(0, 0)->RuntimeId, "d");
    EXPECT_EQ(grid.GetCell(1, 0)->RuntimeId, "");
    // Compares pointers, not contents: the grid shares ownership of this cell with the saved
    // model, so a change made through one is seen through the other.
    EXPECT_EQ(grid.GetCell(0, 1), saved.ActiveCells()[0].get()) << "the ordered pass keeps the saved cell itself";
}

TEST(FieldDataModelTest, ASecondSavedCellOnAnOccupiedPlaceIsLoggedAndSkipped) {
    // Runs the clash once with the pair at the front of the list and once at the end, so that the
    // outcome cannot depend on where the duplicate turns up.
    for (const auto& cells : {std::vector{Saved("a", 0, 0), Saved("b", 0, 0), Saved("c", 1, 1)},
                              std::vector{Saved("c", 1, 1), Saved("a", 0, 0), Saved("b", 0, 0)}}) {
        // Created anew in each pass, so that the exact count of 1 below covers this order of cells
        // alone.
        engine::log::LogCapture capture;
        FieldDataModel grid;
        grid.Initialize(FieldDataModel(cells, 0, 0, 2, 2));
        EXPECT_EQ(capture.Count(Level::Error, "holds a and also b"), 1);
        EXPECT_EQ(grid.GetCell(0, 0)->RuntimeId, "a") << "the first saved cell keeps its place";
        EXPECT_EQ(grid.GetCell(1, 1)->RuntimeId, "c");
    }
}

TEST(FieldDataModelTest, EmptyListGivesEmptyCellsAndOutsideCellsAreSkipped) {
    engine::log::LogCapture capture;
    FieldDataModel grid;
    // Neither saved cell fits a 2 x 2 field: (9, 9) lies past the far edges and x = -1 before the
    // near one. Each costs one logged error, and the grid is still built in full.
    grid.Initialize(FieldDataModel({Saved("far", 9, 9), Saved("neg", -1, 0)}, 0, 0, 2, 2));
    EXPECT_EQ(capture.Count(Level::Error, "outside the field"), 2);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(grid.GetCell(x, y)->RuntimeId, "");
            // A cell filled in for a gap must know its own position too, not only have an empty
            // id.
            EXPECT_EQ(grid.GetCell(x, y)->GridCoordinates, ConfigsData::FieldCellCoordinates(x, y));
        }
    // A read outside the grid answers null instead of an empty cell, so callers have to test the
    // pointer before using it.
    EXPECT_EQ(grid.GetCell(2, 0), nullptr);
    EXPECT_EQ(grid.GetCell(-1, 0), nullptr);
}

TEST(FieldDataModelTest, BoundsThatDoNotStartAtTheStartPointAreAnError) {
    // The start point is static and outlives this test, which is why the last line sets it back to
    // (0, 0) for the tests that run afterwards.
    Helpers::GridCoordinatesConverter::SetFieldSize({-2, 3});
    engine::log::LogCapture capture;
    FieldDataModel grid;
    grid.Initialize(FieldDataModel({}, 0, 0, 2, 2));
    EXPECT_EQ(capture.Count(Level::Error, "field start point"), 1);
    grid.Initialize(FieldDataModel({}, -2, 3, 0, 5));
    // The second grid starts at (-2, 3), as the start point does, so the count stays at the 1 left
    // by the first grid, which started at (0, 0).
    EXPECT_EQ(capture.Count(Level::Error, "field start point"), 1);
    Helpers::GridCoordinatesConverter::SetFieldSize({0, 0});
}

TEST(FieldDataModelTest, SavedBoundsLargerThanAnyMapGiveAnEmptyGrid) {
    engine::log::LogCapture capture;
    FieldDataModel grid;
    // The product of these sides is 4 * 10^18, far beyond a 32-bit int, so the bounds have to be
    // refused before a cell count is computed from them or memory is reserved.
    grid.Initialize(FieldDataModel({Saved("a", 0, 0)}, 0, 0, 2000000000, 2000000000));
    EXPECT_EQ(grid.Width(), 0);
    EXPECT_EQ(capture.Count(Level::Error, "exceed"), 1);
    Helpers::GridCoordinatesConverter::SetFieldSize({0, 0});
}

// ---- reads, area tests and the pivot ---------------------------------------------------------

class FieldQueriesTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so no items, locks or counts carry over
    // from one test to the next.
    fieldtest::Field field;
};

TEST_F(FieldQueriesTest, ReadsOutsideTheFieldAreRefusedNotMade) {
    // In these drawings the row index is y and the column index is x, with the first row at y = 0.
    // Here A stands at (0, 0) and the unplayable # at (1, 1).
    field.Build({"A.", ".#"});
    // One point past each of the four sides of the 2 x 2 field, and one past a corner, so that a
    // missing test on a single side shows up.
    for (const Vector2Int bad : {Vector2Int{-1, 0}, Vector2Int{0, -1}, Vector2Int{2, 0}, Vector2Int{0, 2}, Vector2Int{-1, -1}}) {
        SCOPED_TRACE(testing::Message() << bad.x << "," << bad.y);
        EXPECT_EQ(field.provider.GetItemRuntimeIdAtCell(bad.x, bad.y), "");
        EXPECT_EQ(field.provider.GetItemModelByFieldIndices(bad.x, bad.y), nullptr);
        EXPECT_FALSE(field.provider.IsCellPlayable(bad.x, bad.y));
        EXPECT_FALSE(field.provider.AreaPlayable(bad, {1, 1}));
        EXPECT_FALSE(field.provider.AreaEmpty(bad.x, bad.y, {1, 1}));
        // There is no item to look up outside the field, so the cell itself comes back as its
        // pivot. An answer equal to the input therefore does not prove that an item stands there.
        EXPECT_EQ(field.provider.GetItemPivotPosition(bad), bad);
    }
    EXPECT_FALSE(field.provider.IsCellPlayable(1, 1));
    // The overload taking x and y refused outside areas above, while this one, taking a point and
    // an id, accepts them. Code calling it has to check the bounds itself.
    EXPECT_TRUE(field.provider.AreaEmpty(Vector2Int{5, 5}, {1, 1}, "")) << "the three-argument form tests no bounds";
}

TEST_F(FieldQueriesTest, AreaEmptyTestsEveryCellAndPivotFindsTheLowerLeftCell) {
    field.BuildEmpty(12, 12);
    auto square = field.Place("SQ1", 3, 7);
    // The area spans x 2 to 3 and y 6 to 7, so the taken cell is its last corner. A test of the
    // first cell alone would wrongly pass.
    EXPECT_FALSE(field.provider.AreaEmpty(2, 6, {2, 2})) << "only (3, 7) of the area is taken";
    EXPECT_TRUE(field.provider.AreaEmpty(0, 0, {3, 3}));
    for (const Vector2Int cell : {Vector2Int{3, 7}, Vector2Int{4, 7}, Vector2Int{3, 8}, Vector2Int{4, 8}})
        EXPECT_EQ(field.provider.GetItemPivotPosition(cell), (Vector2Int{3, 7}));
    EXPECT_EQ(field.provider.GetItemPivotPosition({6, 6}), (Vector2Int{6, 6}));
    EXPECT_EQ(field.provider.GetItemFieldPosition(square->RuntimeId()), CellCoordinates::FromArrayIndices(3, 7));
    // Cells held by the id passed in count as empty. Without this an item could not be put down on
    // a place that overlaps its own footprint.
    EXPECT_TRUE(field.provider.AreaEmpty(Vector2Int{3, 7}, {2, 2}, square->RuntimeId()));
}

TEST_F(FieldQueriesTest, DropTestRefusesLeavingTheFieldAndWiderItemsOfAnotherDesign) {
    field.Build({"A.B", "...", "..."});
    auto dragged = field.At(0, 0);
    // The target cell holds B, yet the drop is allowed: unlike AreaEmpty, this test accepts a cell
    // occupied by a single-cell item.
    EXPECT_TRUE(field.provider.AreaAvailable({2, 0}, {1, 1}, dragged->RuntimeId()));
    // Starting at x = 2 with width 2 the area needs column 3, while the field has columns 0 to 2.
    EXPECT_FALSE(field.provider.AreaAvailable({2, 2}, {2, 1}, dragged->RuntimeId())) << "leaves the field";
    auto square = field.Place("SQ1", 1, 1);
    EXPECT_FALSE(field.provider.AreaAvailable({1, 1}, {1, 1}, dragged->RuntimeId())) << "a wider item of another design";
    // The same cell is accepted when the id passed is that of the square standing there, so an
    // item does not block itself.
    EXPECT_TRUE(field.provider.AreaAvailable({1, 1}, {1, 1}, square->RuntimeId()));
}

// ---- the free-place search ---------------------------------------------------------------------

TEST_F(FieldQueriesTest, RingOneIsVisitedColumnByColumn) {
    field.BuildEmpty(11, 11);
    field.Place("B1", 5, 5);
    // Block every ring-1 cell, then free them one at a time in reverse: the first free one in the
    // ring order is always taken (no neighbour holds the id looked for).
    const std::vector<Vector2Int> ring = {{4, 4}, {4, 5}, {4, 6}, {5, 4}, {5, 6}, {6, 4}, {6, 5}, {6, 6}};
    std::vector<std::shared_ptr<Game::Map::MapItems::BaseMapItemModel>> blockers;
    for (const auto& cell : ring) blockers.push_back(field.Place("B1", cell.x, cell.y));
    for (int i = static_cast<int>(ring.size()) - 1; i >= 0; --i) {
        // Freed cells stay free, so at step i the cells from i to the end are all open and the
        // answer must be the earliest of them. With i = 6, both (6, 5) and (6, 6) are open and (6,
        // 5) has to win.
        field.writer.RemoveItemFromField(*blockers[static_cast<std::size_t>(i)]);
        EXPECT_EQ(field.provider.FindPosition({5, 5}, {1, 1}, "none", {1, 1}), ring[static_cast<std::size_t>(i)]);
    }
}

TEST_F(FieldQueriesTest, FreeNeighbourWinsWithinTheRingAndAFreeStartComesFirst) {
    field.Build({".......",
                 ".......",
                 "...B...",
                 "..BBB..",
                 "...BBB.",
                 "...BB..",
                 "......."});
    // From (3, 3): ring 1 holds only (2, 2), (2, 4), (4, 2) free; (2, 2) has free neighbours.
    EXPECT_EQ(field.provider.FindPosition({3, 3}, {1, 1}, "", {1, 1}), (Vector2Int{2, 2}));
    // With an id that no neighbour holds, the first free candidate is kept.
    EXPECT_EQ(field.provider.FindPosition({3, 3}, {1, 1}, "zz", {1, 1}), (Vector2Int{2, 2}));
    engine::log::LogCapture capture;
    EXPECT_EQ(field.provider.FindPosition({0, 0}, {1, 1}, "", {1, 1}), (Vector2Int{0, 0}));
    EXPECT_TRUE(capture.Lines().empty()) << "a free start returns before any log line";
}

TEST_F(FieldQueriesTest, NeighbourPreferenceSkipsEarlierCandidates) {
    field.Build({".B.",
                 "BBB",
                 "BB."});
    // Ring 1 of (1, 1): (0, 0) first (its neighbours are taken or outside), (2, 0) and (2, 2)
    // later. With idToFind empty (a free neighbour): none of them has one, so (0, 0).
    EXPECT_EQ(field.provider.FindPosition({1, 1}, {1, 1}, "", {1, 1}), (Vector2Int{0, 0}));
    // Looking for the id standing at (2, 1): (2, 0) is its neighbour and wins over (0, 0).
    const std::string id = field.provider.GetItemRuntimeIdAtCell(2, 1);
    // The cell (2, 2) touches (2, 1) as well, but the ring goes column by column and reaches (2,
    // 0) first. The preference for a neighbour outranks the order, and the order decides between
    // equal candidates.
    EXPECT_EQ(field.provider.FindPosition({1, 1}, {1, 1}, id, {1, 1}), (Vector2Int{2, 0}));
}

TEST_F(FieldQueriesTest, OffsetsInsideTheSourceFootprintAreNeverTaken) {
    field.BuildEmpty(12, 12);
    auto source = field.Place("SQ1", 5, 5);
    field.writer.RemoveItemFromField(*source);
    // The source stands at (5, 5) in the caller's view but its cells are free here: the search
    // must not put the item inside that footprint.
    field.Place("B1", 5, 5);
    // The last argument is the size of the source, here 2 x 2 from (5, 5). The start is blocked by
    // the B1 just placed, so ring 1 is searched and its first cell, (4, 4), is free.
    const Vector2Int found = field.provider.FindPosition({5, 5}, {1, 1}, "zz", {2, 2});
    EXPECT_EQ(found, (Vector2Int{4, 4}));
    for (const Vector2Int excluded : {Vector2Int{6, 5}, Vector2Int{6, 6}, Vector2Int{5, 6}}) EXPECT_FALSE(found == excluded);
    // A 3 x 1 source also keeps its third cell.
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y)
            if (!((x == 7 && y == 5) || (x == 5 && y == 5))) field.Place("B1", x, y);
    field.writer.RemoveItemFromField(*field.At(6, 5));
    // Only (6, 5) and (7, 5) are free now, and both lie in the 3 x 1 footprint from x = 5 to 7.
    // Nothing may be taken, so FindPosition falls back to the start although that cell is
    // occupied.
    EXPECT_EQ(field.provider.FindPosition({5, 5}, {1, 1}, "zz", {3, 1}), (Vector2Int{5, 5})) << "only source cells free";
    EXPECT_FALSE(field.provider.FindFreePosition({5, 5}, {1, 1}, "zz", {3, 1}).has_value());
}

// The rings are cut at the field's edge; the search still reaches the farthest cell, whichever
// side of the start it lies on.
TEST_F(FieldQueriesTest, TheOnlyFreeCellIsFoundAtTheFarEndOfANarrowField) {
    struct Case {
        std::vector<std::string> rows;
        Vector2Int start;
        Vector2Int free;
    };
    // The free cells lie 18, 17 and 5 rings away from their starts, much farther than the short
    // side of each field. A search limited by the short side, or by the distance to the nearer
    // edge, would miss them.
    const std::vector<Case> cases = {
        {{"BBBBBBBBBBBBBBBBBB.", "BBBBBBBBBBBBBBBBBBB"}, {0, 0}, {18, 0}},
        {{"BBBBBBBBBBBBBBBBBBB", ".BBBBBBBBBBBBBBBBBB"}, {17, 0}, {0, 1}},
        {{"BB", "BB", "BB", "BB", "BB", "BB", "B."}, {0, 1}, {1, 6}},
    };
    for (const auto& c : cases) {
        field.Build(c.rows);
        EXPECT_EQ(field.provider.FindPosition(c.start, {1, 1}, "", {1, 1}), c.free) << c.rows.front();
        EXPECT_EQ(field.provider.FindFreePosition(c.start, {1, 1}, "", {1, 1}), c.free);
    }
}

TEST_F(FieldQueriesTest, FullFieldReturnsTheStartAndNoFreePosition) {
    field.Build({"AB", "BA"});
    EXPECT_EQ(field.provider.FindPosition({1, 0}, {1, 1}, "", {1, 1}), (Vector2Int{1, 0}));
    // FindPosition returns the start both when it is free and when nothing is. Code that must tell
    // the two apart needs FindFreePosition, which is empty on failure.
    EXPECT_FALSE(field.provider.FindFreePosition({1, 0}, {1, 1}, "", {1, 1}).has_value());
}

// ---- writes, locks and the free-cell count -------------------------------------------------------

TEST_F(FieldQueriesTest, NoWriteCoversAnotherItemOrLeavesTheField) {
    field.Build({"A..", "..."});
    auto other = field.constructor.CreateItemModel("SQ1");
    engine::log::LogCapture capture;
    const int freeBefore = field.search.FreeCellsCount();
    struct Case {
        Vector2Int at;
        const char* log;
    };
    // The item covers 2 x 2 cells. At (0, 0) it meets A, at (2, 0) it needs column 3, at (-1, 0)
    // it begins before the field, and at (1, 1) it needs row 2 of a field with only rows 0 and 1.
    for (const Case& bad : {Case{{0, 0}, "is not empty"}, Case{{2, 0}, "outside the field"}, Case{{-1, 0}, "outside the field"},
                            Case{{1, 1}, "outside the field"}}) {
        EXPECT_FALSE(field.writer.SetItemOnField(bad.at.x, bad.at.y, *other));
        // The capture lives through the whole loop and three cases share one message, so its count
        // keeps growing and only a lower bound can be checked here.
        EXPECT_GE(capture.Count(Level::Error, bad.log), 1) << bad.log;
    }
    EXPECT_EQ(field.provider.GetItemRuntimeIdAtCell(0, 0), field.At(0, 0)->RuntimeId());
    // Both cells were part of a refused area, so an id left here would mean that cells were
    // written before the whole area had been checked.
    for (int x = 1; x < 3; ++x) EXPECT_EQ(field.provider.GetItemRuntimeIdAtCell(x, 1), "");
    EXPECT_EQ(field.search.FreeCellsCount(), freeBefore);
    EXPECT_FALSE(field.search.FindItemFieldPosition(other->RuntimeId()));

    // A width of 0 covers no cell, so tests made cell by cell would find nothing to object to. The
    // size has to be checked on its own.
    auto flat = std::make_shared<Game::Map::MapItems::PlaceholderItemModel>(nullptr, nullptr, "X", Vector2Int{0, 1}, "", nullptr);
    flat->SetRuntimeId("flat");
    EXPECT_FALSE(field.writer.SetItemOnField(1, 1, *flat));
    EXPECT_EQ(capture.Count(Level::Error, "has incorrect size"), 1);
}

TEST_F(FieldQueriesTest, GuardedPlacementWantsAFreePlayableArea) {
    field.Build({".L", "#."});
    auto item = field.constructor.CreateItemModel("B1");
    EXPECT_FALSE(field.writer.TryPlaceItemOnField(1, 0, *item)) << "locked";
    EXPECT_FALSE(field.writer.TryPlaceItemOnField(0, 1, *item)) << "not playable";
    EXPECT_TRUE(field.writer.TryPlaceItemOnField(1, 1, *item));
}

TEST_F(FieldQueriesTest, PlacingAnItemAgainWhereItStandsKeepsTheFreeCount) {
    field.BuildEmpty(4, 4);
    auto big = field.Place("BIG", 1, 1);
    auto small = field.Place("A1", 0, 0);
    ASSERT_EQ(field.search.FreeCellsCount(), 16 - 4 - 1);
    // A drop where the item already stands: placed again at the same pivot, with or without a
    // removal first.
    EXPECT_TRUE(field.writer.SetItemOnField(1, 1, *big));
    EXPECT_TRUE(field.writer.TryPlaceItemOnField(0, 0, *small));
    EXPECT_EQ(field.search.FreeCellsCount(), 11);
    field.writer.RemoveItemFromField(*big);
    EXPECT_TRUE(field.writer.SetItemOnField(1, 1, *big));
    EXPECT_EQ(field.search.FreeCellsCount(), 11);
    field.writer.RemoveItemFromField(*big);
    field.writer.RemoveItemFromField(*small);
    // Removing both items gives back 4 and 1 cells, 11 + 5 = 16. An error in either direction
    // during the repeated placements would still show in this total.
    EXPECT_EQ(field.search.FreeCellsCount(), 16);
}

TEST_F(FieldQueriesTest, RemovingAnItemNotOnTheFieldChangesNothing) {
    field.Build({"A."});
    // Has the same design as the item on the field but was never placed, so a removal that matched
    // by design instead of runtime id would take away the wrong item.
    auto stray = field.constructor.CreateItemModel("A1");
    engine::log::LogCapture capture;
    field.writer.RemoveItemFromField(*stray);
    EXPECT_EQ(capture.Count(Level::Error, "doesn't exist on Map"), 1);
    EXPECT_EQ(field.provider.GetItemRuntimeIdAtCell(0, 0), field.At(0, 0)->RuntimeId());
    EXPECT_EQ(field.search.FreeCellsCount(), 1);
    // An unknown id yields the pair (-1, -1), which is no valid cell, so the result must be
    // checked before it is used as an index. FindItemFieldPosition reports the same case as an
    // empty result.
    EXPECT_EQ(field.search.GetItemFieldPosition("nobody"), CellCoordinates::FromArrayIndices(-1, -1));
}

TEST_F(FieldQueriesTest, LocksChangeTheCountOnlyForFreePlayableCells) {
    field.Build({"..A#"});
    int fired = 0;
    // Connected after the field is built, so only the changes made below are counted.
    auto connection = field.bus.Connect<Signals::Map::FreeCellsCountChangedSignal>([&] { ++fired; });
    EXPECT_EQ(field.search.FreeCellsCount(), 2);
    field.writer.SetCellInteractable(0, 0, false);
    EXPECT_EQ(field.search.FreeCellsCount(), 1);
    field.writer.SetCellInteractable(0, 0, true);
    EXPECT_EQ(field.search.FreeCellsCount(), 2);
    field.writer.SetCellInteractable(3, 0, true);  // not playable on the map
    field.writer.SetCellInteractable(3, 0, false);
    field.writer.SetCellInteractable(2, 0, false);  // occupied
    EXPECT_EQ(field.search.FreeCellsCount(), 2);
    // The signal follows the count and not the calls: locking (0, 0) went from 2 to 1 and
    // unlocking it from 1 to 2, while the calls on the unplayable and the occupied cell changed
    // nothing.
    EXPECT_EQ(fired, 2);
    // An item placed with its pivot on a locked cell leaves the count as it is.
    field.writer.SetCellInteractable(1, 0, false);
    EXPECT_EQ(field.search.FreeCellsCount(), 1);
    field.Place("B1", 1, 0);
    // The cell had already left the count when it was locked, so placing an item on it must not
    // subtract it a second time.
    EXPECT_EQ(field.search.FreeCellsCount(), 1);
    field.writer.SetCellInteractable(42, 0, false);  // outside: logged, nothing happens
}

TEST_F(FieldQueriesTest, LoadCountCachesPivotsAndCountsFreeCells) {
    field.BuildEmpty(4, 3);
    auto square = field.Place("SQ1", 1, 1);
    field.Place("A1", 0, 0);
    field.search.CountOnLoad();
    // The count starts over from the grid: 12 cells less 4 for the square and 1 for the single
    // item is 7. Subtracting the items again from the running count would give 2.
    EXPECT_EQ(field.search.FreeCellsCount(), 12 - 5);
    EXPECT_EQ(field.search.GetItemFieldPosition(square->RuntimeId()), CellCoordinates::FromArrayIndices(1, 1));
}

TEST_F(FieldQueriesTest, MapRecordsOutsideTheGridAreSkipped) {
    field.BuildEmpty(2, 2);
    // Added after the field was built, so the map now names a cell that the 2 x 2 grid does not
    // have.
    field.configs.map->Cells.emplace_back(ConfigsData::FieldCellCoordinates(7, 7), "far", true);
    engine::log::LogCapture capture;
    int created = 0;
    auto connection = field.bus.Connect<Signals::Map::FieldCellsCreatedSignal>([&] { ++created; });
    field.writer.ApplyMapCells();
    EXPECT_EQ(capture.Count(Level::Error, "outside the field"), 1);
    // One bad record does not stop the pass: the signal that the cells are ready is still fired,
    // and just once.
    EXPECT_EQ(created, 1);
}

// The one walk every multi-cell rule (drop shift, merge pivots, placeholder sizes) starts from.
TEST_F(FieldQueriesTest, ThePivotWalkFollowsOnlyTheNamedItemAndStopsAtTheEdge) {
    // Two squares of the same design stand side by side, at x 0 to 1 and x 2 to 3, with a single
    // item above the first. The walk has to compare runtime ids, since comparing designs would run
    // from one square into the other.
    field.BuildEmpty(6, 6);
    auto square = field.Place("SQ1", 0, 0);
    auto neighbour = field.Place("SQ1", 2, 0);
    auto single = field.Place("A1", 1, 2);
    struct Case {
        Vector2Int from;
        std::string id;
        Vector2Int pivot;
    };
    const Case cases[] = {
        {{1, 1}, square->RuntimeId(), {0, 0}},     // from the far cell, left then down to the edge
        {{0, 1}, square->RuntimeId(), {0, 0}},
        {{3, 1}, neighbour->RuntimeId(), {2, 0}},  // stops where the square beside it begins
        {{2, 0}, neighbour->RuntimeId(), {2, 0}},
        {{1, 2}, single->RuntimeId(), {1, 2}},     // the square below holds another item
        {{3, 1}, square->RuntimeId(), {3, 1}},     // a cell of another item is its own pivot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " " << c.id);
        EXPECT_EQ(Game::Map::ItemPivot(field.grid, c.from, c.id), c.pivot);
    }
}

}  // namespace
