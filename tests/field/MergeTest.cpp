/*
 * Checks the merge rules on small fields drawn as rows of letters, reading the outcome from the
 * calculation's return values, the bus signals and the models' events, with no views involved. A
 * merge finds the alike items connected to the drop cell, adds the dragged item last and turns the
 * number of members into results and leftovers on the nearest cells. It then sends one success
 * signal that lists what to destroy and what to create, or sends the item back. The members are
 * marked as pending but stay on the field; the random test at the end removes and places items
 * itself, as a listener to the signal would.
 */
#include "app/signals/MapSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "field/FieldTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

namespace {

using engine::Vector2Int;
using Game::Map::CellCoordinates;
using Game::Map::Merge::MergeService;
using Signals::Merge::MergeResponseSuccessSignal;
using Positions = std::vector<Vector2Int>;

// Keeps the latest success signal, so an empty value of last means that no merge has happened. The
// field is declared before the connections and so outlives them when the members are destroyed.
class MergeTest : public ::testing::Test {
protected:
    MergeTest() {
        success = field.bus.Connect<MergeResponseSuccessSignal>([this](const MergeResponseSuccessSignal& s) { last = s; });
        space = field.bus.Connect<Signals::Map::NotEnoughSpaceSignal>([this] { ++noSpace; });
    }

    // Asks for the group around a start cell. The runtime id names the dragged item, which ends
    // the list wherever it stands.
    Positions Group(Vector2Int start, const std::string& design, const std::string& runtimeId) {
        return field.calculation.GetMergeableItemsCoordinates(start, design, runtimeId);
    }
    std::string Id(int x, int y) const { return field.provider.GetItemRuntimeIdAtCell(x, y); }

    fieldtest::Field field;
    std::optional<MergeResponseSuccessSignal> last;
    int noSpace = 0;
    engine::ScopedConnection success;
    engine::ScopedConnection space;
};

// ---- the group search ----------------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    // Each string is one row, so the letter for cell (x, y) is rows[y][x], while start and
    // expected are written with x first.
    std::vector<std::string> rows;
    Vector2Int start;
    Positions expected;  // the dragged item at (4, 0) comes last
};

// The order matters because callers use it as it is. Walks go sideways before they go up or down:
// from the T's middle come (0, 0) and (2, 0), then (1, 1) and (1, 2). In the ring the walk goes
// left and all the way round, and the right neighbour (2, 0) is reached last, once.
TEST_F(MergeTest, GroupSearchVisitsShapesDepthFirstInTheFixedOrder) {
    const std::vector<ShapeCase> cases = {
        {"L from its top", {"A...A", "A....", "AAA.."}, {0, 0}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {4, 0}}},
        {"L from its corner", {"A...A", "A....", "AAA.."}, {0, 2}, {{0, 2}, {1, 2}, {2, 2}, {0, 1}, {0, 0}, {4, 0}}},
        {"T from the bar's middle", {"AAA.A", ".A...", ".A..."}, {1, 0}, {{1, 0}, {0, 0}, {2, 0}, {1, 1}, {1, 2}, {4, 0}}},
        {"ring", {"AAA.A", "A.A..", "AAA.."}, {1, 0},
         {{1, 0}, {0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {4, 0}}},
        {"other designs and gaps stop walks", {"ABA.A", "A....", "...A."}, {0, 0}, {{0, 0}, {0, 1}, {4, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fieldtest::Field shape;
        shape.Build(c.rows);
        // The dragged item stands apart at (4, 0) behind an empty column, so it is in the group
        // because it is dragged and not because it is connected.
        EXPECT_EQ(shape.calculation.GetMergeableItemsCoordinates(c.start, "A1", shape.provider.GetItemRuntimeIdAtCell(4, 0)),
                  c.expected);
    }
}

TEST_F(MergeTest, BusyLockedOrPendingItemsSplitTheGroup) {
    for (const char* middle : {"w", "a", "p"}) {
        SCOPED_TRACE(middle);
        fieldtest::Field split;
        // Puts the blocked item at x 1, as in "AwA.A". The A at x 2 is alike but lies behind it,
        // so the start and the dragged item are all that remain. "p" is not a letter of the field:
        // a plain A is built and marked on the next line.
        split.Build({std::string("A") + (middle[0] == 'p' ? "A" : middle) + "A.A"});
        if (middle[0] == 'p') split.At(1, 0)->SetPendingForRemove(true);
        EXPECT_EQ(split.calculation.GetMergeableItemsCoordinates({0, 0}, "A1", split.provider.GetItemRuntimeIdAtCell(4, 0)),
                  (Positions{{0, 0}, {4, 0}}));
    }
}

TEST_F(MergeTest, MultiCellItemsCountOnceByTheirPivot) {
    field.BuildEmpty(6, 6);
    field.Place("SQ1", 0, 0);
    field.Place("SQ1", 2, 0);
    field.Place("SQ1", 0, 2);
    auto dragged = field.Place("SQ1", 4, 4);
    // The start (2, 2) is an empty cell. Its left neighbour (1, 2) belongs to the item with its
    // pivot at (0, 2), and the pivot is what the list holds, so an item of four cells appears
    // once.
    EXPECT_EQ(Group({2, 2}, "SQ1", dragged->RuntimeId()), (Positions{{0, 2}, {0, 0}, {2, 0}, {4, 4}}));
    // From a pivot, its own other cells end both walks.
    EXPECT_EQ(Group({0, 0}, "SQ1", dragged->RuntimeId()), (Positions{{0, 0}, {4, 4}}));
}

// ---- result counts and positions -----------------------------------------------------------------

TEST(MergeCountsTest, ResultsAndLeftoversFollowTheTable) {
    // Both arrays start at a group of 3, so the entry for n is at n - 3. A group of 7 reads index
    // 4: two results and one leftover.
    const int results[] = {1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5, 5, 6, 6, 6, 7, 7, 8};
    const int leftovers[] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int n = 3; n <= 20; ++n) {
        const auto [r, l] = MergeService::CountMergeResults(n);
        EXPECT_EQ(r, results[n - 3]) << n;
        EXPECT_EQ(l, leftovers[n - 3]) << n;
    }
    for (int n = 10; n <= 200; ++n) {
        const auto [r, l] = MergeService::CountMergeResults(n);
        EXPECT_EQ(l, 0) << n;
        // Each full five gives two results and a remainder of three or four gives one more: 13
        // makes 2 * 2 + 1 = 5, 12 makes 4. The rule starts at 10 because the smaller groups of 4
        // and 7 leave an item over.
        EXPECT_EQ(r, 2 * (n / 5) + (n % 5 >= 3 ? 1 : 0)) << n;
    }
}

TEST(MergeCountsTest, ResultsTakeTheNearestCellsLeftoversTheNext) {
    ConfigsData::BaseFieldObjectData record;
    record.ID = "A1";
    record.MergeResultId = "A2";
    // Seven A1 give two A2 and one A1. The first A2 takes the centre (2, 0); (1, 0) and (3, 0) are
    // equally near, and the one listed first gets the second A2, which leaves the other to the
    // leftover.
    const auto placed = MergeService::GetCreatedItemsPositions({2, 0}, MergeService::GetMergeResultIds(7, record),
                                                               {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
    const std::vector<std::pair<Vector2Int, std::string>> expected = {{{2, 0}, "A2"}, {{1, 0}, "A2"}, {{3, 0}, "A1"}};
    EXPECT_EQ(placed, expected);
}

// ---- the merge -------------------------------------------------------------------------------------

TEST_F(MergeTest, ThreeInARowDroppedOnTheMiddleGiveOneResultOnTheDropCell) {
    field.Build({"AAA"});  // full: an equal-size result needs no free cell
    // The ids are read before the merge to check the destroy list against them: the drop cell
    // first, then its neighbour, the dragged item last.
    const std::string middle = Id(1, 0), left = Id(0, 0), dragged = Id(2, 0);
    int merged = 0;
    // Listens on a member that is neither dragged nor dropped on: it too must hear of the merge,
    // with the drop cell and not its own cell.
    field.At(0, 0)->Merged.Subscribe([&](CellCoordinates cell) { merged += cell == CellCoordinates::FromArrayIndices(1, 0); });
    field.merge.Merge(*field.At(2, 0), {1, 0});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->MergedItemsCount, 3);
    EXPECT_EQ(last->MergedItemsDesignId, "A1");
    EXPECT_EQ(last->DropCoordinates, CellCoordinates::FromArrayIndices(1, 0));
    const std::vector<std::pair<CellCoordinates, std::string>> create = {{CellCoordinates::FromArrayIndices(1, 0), "A2"}};
    EXPECT_EQ(last->ItemsToCreate, create);
    const std::vector<std::pair<std::string, CellCoordinates>> destroy = {{middle, CellCoordinates::FromArrayIndices(1, 0)},
                                                                          {left, CellCoordinates::FromArrayIndices(0, 0)},
                                                                          {dragged, CellCoordinates::FromArrayIndices(2, 0)}};
    EXPECT_EQ(last->ItemsToDestroy, destroy);
    EXPECT_EQ(merged, 1);
    for (int x = 0; x < 3; ++x) EXPECT_FALSE(field.At(x, 0)->Mergeable()) << "pending removal";
}

TEST_F(MergeTest, LargerGroupsGiveResultsAndLeftoversOnTheNearestMembers) {
    struct Case {
        int count;
        std::vector<std::pair<int, std::string>> create;  // x of the cell, design
    };
    // The item at the right end is dropped on x 1. That cell gets the first result, then x 0 and x
    // 2 follow at equal distance with the lower one first. In the row of 4 the second place holds
    // a leftover A1, in the row of 5 a second A2.
    for (const Case& c : {Case{4, {{1, "A2"}, {0, "A1"}}}, Case{5, {{1, "A2"}, {0, "A2"}}},
                          Case{7, {{1, "A2"}, {0, "A2"}, {2, "A1"}}}}) {
        SCOPED_TRACE(c.count);
        fieldtest::Field row;
        row.Build({std::string(static_cast<std::size_t>(c.count), 'A')});
        std::optional<MergeResponseSuccessSignal> got;
        auto connection = row.bus.Connect<MergeResponseSuccessSignal>([&](const MergeResponseSuccessSignal& s) { got = s; });
        row.merge.Merge(*row.At(c.count - 1, 0), {1, 0});
        ASSERT_TRUE(got);
        std::vector<std::pair<CellCoordinates, std::string>> expected;
        for (const auto& [x, id] : c.create) expected.emplace_back(CellCoordinates::FromArrayIndices(x, 0), id);
        EXPECT_EQ(got->ItemsToCreate, expected);
        EXPECT_EQ(got->ItemsToDestroy.size(), static_cast<std::size_t>(c.count));
    }
}

TEST_F(MergeTest, TooSmallAGroupSendsTheItemBack) {
    field.Build({"AA."});
    std::optional<CellCoordinates> back;
    field.At(1, 0)->DragDiscarded.Subscribe([&](CellCoordinates cell) { back = cell; });
    // Created before the merge so that it catches the message; the count of 2 in it includes the
    // dragged item.
    engine::log::LogCapture capture;
    field.merge.Merge(*field.At(1, 0), {0, 0});
    EXPECT_FALSE(last);
    // The item goes back to the cell it came from, (1, 0), and not to the cell it was dropped on.
    EXPECT_EQ(back, CellCoordinates::FromArrayIndices(1, 0));
    EXPECT_EQ(capture.Count("Not enough elements to merge! current elements: 2"), 1);
    EXPECT_TRUE(field.At(0, 0)->Mergeable());
}

TEST_F(MergeTest, MirrorBoosterJoinsTheTargetsGroupAndPaysItsExperience) {
    auto character = field.configs.Add<ConfigsData::CharacterData>("CH1", 1, 1, "CH2");
    character->Xp = 7;
    field.configs.Add<ConfigsData::CharacterData>("CH2");
    field.Build({"..M"});
    field.Place("CH1", 0, 0);
    auto target = field.Place("CH1", 1, 0);
    field.merge.Merge(*field.At(2, 0), {1, 0});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->MergedItemsCount, 3);
    EXPECT_EQ(last->MergeRewardXpAmount, 7);
    // The reported design is that of the dragged mirror, while the result and the experience come
    // from the target: CH1 makes CH2 and pays its 7 once, not per member.
    EXPECT_EQ(last->MergedItemsDesignId, "M1");
    ASSERT_EQ(last->ItemsToCreate.size(), 1u);
    EXPECT_EQ(last->ItemsToCreate[0].second, "CH2");
    EXPECT_EQ(last->ItemsToCreate[0].first, CellCoordinates::FromArrayIndices(1, 0));
    EXPECT_EQ(last->ItemsToDestroy.back().first, field.At(2, 0)->RuntimeId()) << "the mirror comes last";
    // In this merge the other CH1 leads the list and the target follows it, unlike a plain merge,
    // where the item on the drop cell comes first.
    EXPECT_EQ(last->ItemsToDestroy[1].first, target->RuntimeId());
}

TEST_F(MergeTest, SpaceTestComparesBothSidesOfTheResult) {
    field.configs.Add<ConfigsData::CollectableData>("TOWER", 1, 4);
    field.configs.Add<ConfigsData::CollectableData>("T1", 1, 1, "TOWER");
    struct Case {
        const char* design;
        std::vector<std::string> rows;
        bool merges;
    };
    // 2 x 2 from three 1 x 1: 4 - 3 = 1 free cell needed. 1 x 4 of the same width: also tested.
    for (const Case& c : {Case{"C1", {"CCC"}, false}, Case{"C1", {"CCC."}, true}, Case{"T1", {"..."}, false},
                          Case{"T1", {"...", "..."}, true}}) {
        SCOPED_TRACE(testing::Message() << c.design << " " << c.rows.size() << "x" << c.rows[0].size());
        fieldtest::Field f;
        f.configs.Add<ConfigsData::CollectableData>("TOWER", 1, 4);
        f.configs.Add<ConfigsData::CollectableData>("T1", 1, 1, "TOWER");
        f.Build(c.rows);
        // T1 has no letter of its own in the rows, so its three items are placed by hand on the
        // first row. In the one-row field that leaves no free cell, in the two-row field three.
        if (std::string(c.design) == "T1")
            for (int x = 0; x < 3; ++x) f.Place("T1", x, 0);
        int merged = 0, refused = 0, back = 0;
        auto a = f.bus.Connect<MergeResponseSuccessSignal>([&] { ++merged; });
        auto b = f.bus.Connect<Signals::Map::NotEnoughSpaceSignal>([&](const Signals::Map::NotEnoughSpaceSignal& s) {
            // Adds 1 only when the signal asks for the hint, so a refusal without it would fail
            // the check below.
            refused += s.ShowHint;
        });
        f.At(2, 0)->DragDiscarded.Subscribe([&](CellCoordinates) { ++back; });
        f.merge.Merge(*f.At(2, 0), {1, 0});
        EXPECT_EQ(merged, c.merges ? 1 : 0);
        EXPECT_EQ(refused, c.merges ? 0 : 1);
        EXPECT_EQ(back, c.merges ? 0 : 1);
        // After a merge the members are pending and no longer mergeable; after a refusal they must
        // be free to merge again.
        EXPECT_TRUE(f.At(0, 0)->Mergeable() != c.merges);
    }
}

// ---- property: a merge touches exactly its group ------------------------------------------------

TEST_F(MergeTest, RandomFieldsMergeExactlyTheConnectedGroup) {
    // The fixed seed gives the same fields on each run, so a failing round can be repeated by its
    // number.
    engine::Random random(1234);
    const char palette[] = {'A', 'A', 'A', 'A', 'B', '.', '#', 'a', 'w'};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        fieldtest::Field f;
        const int width = random.Range(3, 9), height = random.Range(3, 9);
        std::vector<std::string> rows(static_cast<std::size_t>(height));
        // The upper bound of Range is exclusive: 0 to 8 index the nine letters. Four of the nine
        // are A, which makes connected groups frequent enough to be worth testing.
        for (auto& row : rows)
            for (int x = 0; x < width; ++x) row.push_back(palette[random.Range(0, 9)]);
        f.Build(rows);
        // A free alike item to drag and a free alike target to drop on.
        std::vector<Vector2Int> alike;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 'A') alike.push_back({x, y});
        // The search for a drop cell below repeats until it differs from the home cell, and would
        // not end with a single alike item.
        if (alike.size() < 2) continue;
        const Vector2Int home = alike[static_cast<std::size_t>(random.Range(0, static_cast<int>(alike.size())))];
        Vector2Int drop = home;
        while (drop == home) drop = alike[static_cast<std::size_t>(random.Range(0, static_cast<int>(alike.size())))];
        const std::string dragged = f.provider.GetItemRuntimeIdAtCell(home.x, home.y);

        // The expected group: the 4-connected free alike items around the drop cell, and the dragged one.
        std::set<std::string> expected{dragged};
        // A flood fill over the letters, independent of the merge code. It reads rows, so the
        // locked and busy variants do not count as A and cut the group as they should.
        std::vector<Vector2Int> open{drop};
        std::set<std::pair<int, int>> seen{{drop.x, drop.y}};
        while (!open.empty()) {
            const Vector2Int c = open.back();
            open.pop_back();
            expected.insert(f.provider.GetItemRuntimeIdAtCell(c.x, c.y));
            for (const Vector2Int d : {Vector2Int{1, 0}, Vector2Int{-1, 0}, Vector2Int{0, 1}, Vector2Int{0, -1}}) {
                const Vector2Int n{c.x + d.x, c.y + d.y};
                // The home cell is not walked through: the dragged item has left it, so neighbours
                // connected only by way of it are outside the group. The item itself was put in
                // the set at the start.
                if (n.x < 0 || n.y < 0 || n.x >= width || n.y >= height || n == home || seen.count({n.x, n.y})) continue;
                if (rows[static_cast<std::size_t>(n.y)][static_cast<std::size_t>(n.x)] != 'A') continue;
                seen.insert({n.x, n.y});
                open.push_back(n);
            }
        }
        std::map<std::string, Vector2Int> before;
        // Taken before the merge, as the reference for the cells in the destroy list and for the
        // items that must not move.
        for (const auto& item : f.items.Items()) before[item->RuntimeId()] = f.search.FindItemFieldPosition(item->RuntimeId()).value();

        std::optional<MergeResponseSuccessSignal> got;
        auto connection = f.bus.Connect<MergeResponseSuccessSignal>([&](const MergeResponseSuccessSignal& s) { got = s; });
        f.merge.Merge(*f.items.GetItemModel(dragged), drop);
        const int n = static_cast<int>(expected.size());
        if (n < 3) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(got->MergedItemsCount, n);
        std::set<std::string> destroyed;
        for (const auto& [id, cell] : got->ItemsToDestroy) {
            EXPECT_TRUE(destroyed.insert(id).second) << "destroyed twice: " << id;
            EXPECT_EQ(before.at(id), cell.ArrayIndices);
        }
        EXPECT_EQ(destroyed, expected);

        const auto [r, l] = MergeService::CountMergeResults(n);
        ASSERT_EQ(got->ItemsToCreate.size(), static_cast<std::size_t>(r + l));
        std::set<std::pair<int, int>> groupCells, createCells;
        for (const auto& id : expected) groupCells.insert({before.at(id).x, before.at(id).y});
        for (std::size_t i = 0; i < got->ItemsToCreate.size(); ++i) {
            const auto& [cell, id] = got->ItemsToCreate[i];
            // The list holds the r results first and the leftovers after them, so the index alone
            // decides which design is expected.
            EXPECT_EQ(id, static_cast<int>(i) < r ? "A2" : "A1");
            EXPECT_TRUE(groupCells.count({cell.ArrayIndices.x, cell.ArrayIndices.y})) << "results stay on the group's cells";
            EXPECT_TRUE(createCells.insert({cell.ArrayIndices.x, cell.ArrayIndices.y}).second) << "two results on one cell";
        }

        // Apply it as the field does: every item outside the group stays where it was.
        for (const auto& [id, cell] : got->ItemsToDestroy) {
            auto model = f.items.GetItemModel(id);
            f.writer.RemoveItemFromField(*model);
            f.items.RemoveItemModel(id);
        }
        for (const auto& [cell, id] : got->ItemsToCreate) {
            auto model = f.constructor.CreateItemModel(id);
            EXPECT_TRUE(f.writer.TryPlaceItemOnField(cell.ArrayIndices.x, cell.ArrayIndices.y, *model));
            f.items.AddMapItem(model, cell);
        }
        // Ten items with a group of five, for example, leave 10 - 5 + 2 = 7.
        EXPECT_EQ(f.items.Items().size(), before.size() - static_cast<std::size_t>(n) + static_cast<std::size_t>(r + l));
        for (const auto& [id, position] : before) {
            if (!expected.count(id)) {
                EXPECT_EQ(f.search.FindItemFieldPosition(id), position) << id;
            }
        }
    }
}

}  // namespace
