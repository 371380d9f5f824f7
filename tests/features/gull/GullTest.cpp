// The gull over the map: its loop, taps on it, and the easter egg that counts them across launches.

#include "../../field/FieldTestSupport.hpp"

#include "app/signals/MapSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "features/gull/GullEasterEggHandler.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "field/view/GullView.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Game::EasterEggs::GullEasterEggHandler;
using Game::Map::View::GullView;

// The last entry of Path repeats the first, so a path of n entries has n - 1 segments and is
// sampled at k / segments. If it held five entries, k = 4 would give parameter 1.0, and the modulo
// on the index would compare that point with Path[0].
TEST(GullTest, TheLoopPassesThroughItsPointsAndCloses) {
    const int segments = static_cast<int>(GullView::Path.size()) - 1;
    for (int k = 0; k <= segments; ++k) {
        const auto p = GullView::PathPoint(static_cast<float>(k) / static_cast<float>(segments));
        const auto& want = GullView::Path[static_cast<std::size_t>(k % segments)];
        EXPECT_NEAR(p.x, want.x, 1e-4f) << k;
        EXPECT_NEAR(p.y, want.y, 1e-4f) << k;
    }
    // Smooth through the start: just before and just after the loop's end lie close together.
    const auto before = GullView::PathPoint(0.9999f), after = GullView::PathPoint(0.0001f);
    EXPECT_LT(std::hypot(before.x - after.x, before.y - after.y), 0.01f);
    // NaN fails ordered comparisons, so an ordinary range clamp lets it through; PathPoint must
    // still return finite coordinates.
    const auto odd = GullView::PathPoint(std::nanf(""));
    EXPECT_TRUE(std::isfinite(odd.x) && std::isfinite(odd.y));
}

TEST(GullTest, TapsOnTheGullAreReportedWithItsPositionAndOthersPassThrough) {
    engine::SignalBus bus;
    Installers::DeclareSignals(bus);
    engine::ViewTree views;
    engine::TweenManager tweens;
    bool midas = false;
    // The gull asks the predicate at the time of each tap, which is why changing the captured flag
    // further down takes effect without rebuilding the view.
    GullView gull(views, bus, tweens, {5.0f, 5.0f}, {}, [&midas] { return midas; });
    std::vector<engine::Vector3> taps;
    auto connection = bus.Connect<Signals::EasterEggs::GullClickSignal>(
        [&taps](const Signals::EasterEggs::GullClickSignal& s) { taps.push_back(s.CurrentPosition); });
    engine::FrameTime frame;
    frame.deltaTime = 20.0f;  // well along the loop
    tweens.Update(frame);
    const engine::Vector3 at = gull.Position();
    EXPECT_GT(std::hypot(at.x - 5.0f, at.y - 5.0f), 0.5f);  // it flew

    // The two offsets bracket the hit area: 2.0 to the side misses and 0.2 hits.
    EXPECT_FALSE(gull.Tap({at.x + 2.0f, at.y}));
    EXPECT_FALSE(gull.BeginDrag({at.x, at.y}));  // a drag on it pans the map
    EXPECT_TRUE(gull.Tap({at.x + 0.2f, at.y}));
    ASSERT_EQ(taps.size(), 1u);
    // The signal carries the gull's own position, not the finger's: the tap was at at.x + 0.2, and
    // that difference would fail here.
    EXPECT_FLOAT_EQ(taps[0].x, at.x);
    EXPECT_TRUE(gull.Tap({at.x, at.y}));  // a second twitch while the first runs
    EXPECT_EQ(taps.size(), 2u);
    midas = true;
    // In Midas mode the tap is still consumed, so it does not fall through to the map, but no
    // click is reported and the list stays at two.
    EXPECT_TRUE(gull.Tap({at.x, at.y}));
    EXPECT_EQ(taps.size(), 2u);
}

class GullEasterEggTest : public ::testing::Test {
protected:
    void SetUp() override {
        fieldtest::AddStandardRecords(field.configs);
        field.Build({"....", "...."});
        // The tests of one process share this path, so a count left by an earlier one would shift
        // the milestones.
        std::filesystem::remove(prefsFile);
        spawns = field.bus.Connect<Signals::Map::SpawnSingleItemSignal>(
            [this](const Signals::Map::SpawnSingleItemSignal& s) { spawned.push_back(s); });
        paid = field.bus.Connect<Signals::EasterEggs::GullGenerateItemSignal>(
            [this](const Signals::EasterEggs::GullGenerateItemSignal& s) { payouts.push_back(s.ClickCount); });
    }
    void TearDown() override {
        std::filesystem::remove(prefsFile);
        std::filesystem::remove(prefsFile.string() + ".bak");
    }
    // The taps go straight onto field.bus, with no GullView involved; the handler argument is
    // unused, and what counts is that a handler on that bus has been initialized.
    void Taps(GullEasterEggHandler&, int count, engine::Vector3 at = {2.5f, 1.5f, 0.0f}) {  // cell (2, 1)
        for (int i = 0; i < count; ++i) field.bus.Fire(Signals::EasterEggs::GullClickSignal{at});
    }

    fieldtest::Field field;
    Game::Map::GridCoordinatesConverterImpl grid;
    // The process id keeps test processes that run at the same time from sharing a file.
    std::filesystem::path prefsFile =
        std::filesystem::temp_directory_path() / ("gull-prefs-" + std::to_string(::getpid()) + ".json");
    std::vector<Signals::Map::SpawnSingleItemSignal> spawned;
    std::vector<int> payouts;
    // Declared last and so destroyed first: the callbacks write to the vectors above and hang on
    // the field's bus.
    engine::ScopedConnection spawns, paid;
};

TEST_F(GullEasterEggTest, MilestonesPayOutOnceEachAndTheCountSurvivesARestart) {
    {
        // The enclosing block is the first launch. Its preferences are gone before a second object
        // opens the same file, so the count can reach the second launch through the disk alone.
        engine::FilePreferences prefs(prefsFile);
        GullEasterEggHandler handler(field.bus, prefs, field.provider, grid);
        handler.Initialize();
        Taps(handler, 9);
        EXPECT_TRUE(spawned.empty());
        Taps(handler, 1);
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_EQ(spawned[0].ItemId, "60101");
        EXPECT_EQ(spawned[0].Placement, Game::Map::SpawnItemPlacement::EasterEgg);
        EXPECT_EQ(spawned[0].Price, 0);
        EXPECT_EQ(spawned[0].SpawnCoordinates, Game::Map::CellCoordinates::FromGridCoordinates(2, 1));
        EXPECT_EQ(payouts, std::vector<int>{10});
        Taps(handler, 40);
        // The bus outlives this handler, so a subscription left on it would still be called by the
        // second launch's taps.
        handler.Dispose();
    }
    // The next launch goes on counting from 50.
    engine::FilePreferences prefs(prefsFile);
    GullEasterEggHandler handler(field.bus, prefs, field.provider, grid);
    handler.Initialize();
    EXPECT_EQ(handler.TapCount(), 50);
    Taps(handler, 50);
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(spawned[1].ItemId, "60102");
    Taps(handler, 900);
    ASSERT_EQ(spawned.size(), 3u);
    EXPECT_EQ(spawned[2].ItemId, "60103");
    // The list spans both launches: the running count goes 10, 50, 100, 1000, and the milestone at
    // 10 is not paid again after the restart.
    EXPECT_EQ(payouts, (std::vector<int>{10, 100, 1000}));
    Taps(handler, 5);
    EXPECT_EQ(spawned.size(), 3u);
}

TEST_F(GullEasterEggTest, AFullFieldDoesNotCountTheTap) {
    fieldtest::Field full;
    fieldtest::AddStandardRecords(full.configs);
    full.Build({"AB"});
    engine::FilePreferences prefs(prefsFile);
    // One tap short of the first milestone, so a tap that was counted by mistake would show both
    // in the count and as a spawned item.
    prefs.SetInt(GullEasterEggHandler::CountKey, 9);
    GullEasterEggHandler handler(full.bus, prefs, full.provider, grid);
    handler.Initialize();
    std::vector<std::string> items;
    auto c = full.bus.Connect<Signals::Map::SpawnSingleItemSignal>(
        [&items](const Signals::Map::SpawnSingleItemSignal& s) { items.push_back(s.ItemId); });
    full.bus.Fire(Signals::EasterEggs::GullClickSignal{});
    EXPECT_EQ(handler.TapCount(), 9);
    EXPECT_TRUE(items.empty());
}

TEST_F(GullEasterEggTest, ACountAtTheTopOfItsRangeStaysThere) {
    engine::FilePreferences prefs(prefsFile);
    // One more increment would overflow a signed int, which is undefined behaviour. The field has
    // empty cells here, so the count stays put because of its range and not because the field is
    // full.
    prefs.SetInt(GullEasterEggHandler::CountKey, std::numeric_limits<int>::max());
    GullEasterEggHandler handler(field.bus, prefs, field.provider, grid);
    handler.Initialize();
    Taps(handler, 2);
    EXPECT_EQ(handler.TapCount(), std::numeric_limits<int>::max());
    EXPECT_TRUE(spawned.empty());
}

}  // namespace
