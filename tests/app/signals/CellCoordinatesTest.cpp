/*
 * Checks that a cell's array indices and grid coordinates agree whichever half it is built from,
 * and that equality, hashing, arithmetic and text follow from them. The grid position is the index
 * plus the converter's start point, which the fixture sets to (3, 5).
 */
#include "field/CellCoordinates.hpp"
#include "app/helpers/GridCoordinatesConverter.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using Game::Map::CellCoordinates;
using Helpers::GridCoordinatesConverter;

// The start point is process-wide: each test sets it and puts (0, 0) back.
class CellCoordinatesTest : public ::testing::Test {
protected:
    CellCoordinatesTest() { GridCoordinatesConverter::SetFieldSize({3, 5}); }
    ~CellCoordinatesTest() override { GridCoordinatesConverter::SetFieldSize({0, 0}); }
};

TEST_F(CellCoordinatesTest, BothNamesFollowFromEitherHalf) {
    const auto fromGrid = CellCoordinates::FromGridCoordinates(7, 8);
    // 7 - 3 = 4 and 8 - 5 = 3.
    EXPECT_EQ(fromGrid.ArrayIndices, (engine::Vector2Int{4, 3}));
    EXPECT_EQ(fromGrid.GridCoordinates, (engine::Vector3Int{7, 8, 0}));

    const auto fromIndices = CellCoordinates::FromArrayIndices(engine::Vector2Int{4, 3});
    EXPECT_EQ(fromIndices, fromGrid);
    EXPECT_EQ(std::hash<CellCoordinates>{}(fromIndices), std::hash<CellCoordinates>{}(fromGrid));

    // A grid z other than 0 is kept and makes the cell differ.
    const auto raised = CellCoordinates::FromGridCoordinates(engine::Vector3Int{7, 8, 1});
    EXPECT_EQ(raised.ArrayIndices, fromGrid.ArrayIndices);
    EXPECT_NE(raised, fromGrid);

    std::unordered_set<CellCoordinates> cells{fromGrid, fromIndices, raised};
    // fromIndices equals fromGrid and is dropped as a duplicate; raised differs in z and stays.
    EXPECT_EQ(cells.size(), 2u);
}

TEST_F(CellCoordinatesTest, ArithmeticMovesIndicesAndTextShowsBoth) {
    const auto cell = CellCoordinates::FromArrayIndices(2, 3);
    EXPECT_EQ(cell.ToString(), "array coordinates: (2, 3), grid coordinates: (5, 8, 0)");

    const auto moved = CellCoordinates::FromGridCoordinates(engine::Vector3Int{5, 8, 4}) + engine::Vector3Int{1, -1, 9};
    // Grid (5, 8) is index (2, 3), and adding (1, -1) gives (3, 2).
    EXPECT_EQ(moved, CellCoordinates::FromArrayIndices(3, 2));  // z ignored and reset
    // Subtraction works on indices. Subtracting the grid halves, (6, 7) - (4, 6), would give grid
    // (2, 1), which is index (-1, -4).
    EXPECT_EQ(moved - CellCoordinates::FromArrayIndices(1, 1), CellCoordinates::FromArrayIndices(2, 1));
}

}  // namespace
