/*
 * Counts taps on the gull in the preferences and pays an item at fixed counts. Initialize connects
 * the click signal to OnGullClick, which raises the stored count, compares it with the Rewards
 * table and fires the spawn request. The handler keeps references to its services, so they must
 * outlive it.
 */
#include "features/gull/GullEasterEggHandler.hpp"

#include "app/signals/MapSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/view/GridCoordinatesConverter.hpp"

#include <limits>

namespace Game::EasterEggs {

GullEasterEggHandler::GullEasterEggHandler(engine::SignalBus& signalBus, engine::IPreferences& preferences,
                                           const Map::IFieldDataProvider& field,
                                           const Map::IGridCoordinatesConverter& grid)
    : signalBus_(signalBus), preferences_(preferences), field_(field), grid_(grid) {}

// The table is built once, on the first call, and shared by later calls. Its entries are compared
// by exact count, so their order does not matter.
const std::vector<GullEasterEggHandler::RewardInfo>& GullEasterEggHandler::Rewards() {
    static const std::vector<RewardInfo> rewards{{10, "60101"}, {100, "60102"}, {1000, "60103"}};
    return rewards;
}

void GullEasterEggHandler::Initialize() {
    connection_ = signalBus_.Connect<Signals::EasterEggs::GullClickSignal>(
        [this](const Signals::EasterEggs::GullClickSignal& signal) { OnGullClick(signal.CurrentPosition); });
}

// Assigning an empty connection drops the old one, which ends the subscription.
void GullEasterEggHandler::Dispose() { connection_ = {}; }

int GullEasterEggHandler::TapCount() const { return preferences_.GetInt(CountKey, 0); }

void GullEasterEggHandler::OnGullClick(const engine::Vector3& position) {
    if (field_.FreeCellsCount() <= 0) return;
    const int previous = TapCount();
    // A count at the top of the range stays there (no milestone lies beyond it).
    const int count = previous == std::numeric_limits<int>::max() ? previous : previous + 1;
    // Stored before the signals go out, so a handler that reads TapCount already sees the new
    // value.
    preferences_.SetInt(CountKey, count);
    for (const RewardInfo& reward : Rewards()) {
        // Equality rather than "at least" pays a milestone only on the tap that reaches it: 99
        // matches nothing, 100 gives "60102", and 101 gives nothing again.
        if (reward.Count != count) continue;
        engine::log::Info("GullEasterEggHandler: tap {} pays out {}", count, reward.ItemId);
        Signals::Map::SpawnSingleItemSignal spawn;
        spawn.SpawnCoordinates = grid_.WorldToCellCoordinates(position);
        spawn.ItemId = reward.ItemId;
        spawn.Placement = Map::SpawnItemPlacement::EasterEgg;
        spawn.Price = 0;
        spawn.CurrencyType = ::Models::CurrencyType::Soft;
        signalBus_.Fire(spawn);
        signalBus_.Fire(Signals::EasterEggs::GullGenerateItemSignal{count});
    }
}

}  // namespace Game::EasterEggs
