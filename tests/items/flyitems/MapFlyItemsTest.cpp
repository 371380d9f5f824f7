// The jump of a new map item to its cell: its length by distance and its arc.

#include "items/flyitems/MapFlyItems.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Game::FlyItems::MapFlyItemService;

// The time is 0.75 s times the distance over four, capped at 0.75 s: 2 units give 0.375 s and 10
// units give 0.75 s. Negative and NaN distances give zero; NaN fails every ordered comparison, so
// it needs its own row.
TEST(MapFlyItems, AJumpTakesAQuarterOfTheLongestPerUnitUpToFourUnits) {
    struct Case {
        float distance, seconds;
    };
    for (const Case& c : {Case{2.0f, 0.375f}, Case{10.0f, 0.75f}, Case{4.0f, 0.75f}, Case{1.0f, 0.1875f}, Case{0.0f, 0.0f},
                          Case{-3.0f, 0.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        EXPECT_FLOAT_EQ(MapFlyItemService::JumpDuration(c.distance), c.seconds) << c.distance;
    }
}

// The argument is the share of the jump done, from 0 to 1.
TEST(MapFlyItems, TheArcStartsAndEndsOnTheLineAndPeaksAtJumpPowerHalfway) {
    EXPECT_FLOAT_EQ(MapFlyItemService::JumpHeight(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(MapFlyItemService::JumpHeight(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(MapFlyItemService::JumpHeight(0.5f), MapFlyItemService::JumpPower);
    EXPECT_LT(MapFlyItemService::JumpHeight(0.25f), MapFlyItemService::JumpPower);
}

}  // namespace
