#pragma once
// The gull's reward: taps on the gull flying over the map are counted on the device across
// launches (the "GullClickKey" preference), and the 10th, 100th and 1000th counted tap each put a
// special item on the field, placed by the field's free-place search from the cell under the
// gull. A tap while the field has no free cell is not counted.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"

#include <string>
#include <vector>

namespace engine {
class IPreferences;
class SignalBus;
}  // namespace engine
namespace Game::Map {
class IFieldDataProvider;
class IGridCoordinatesConverter;
}  // namespace Game::Map

namespace Game::EasterEggs {

class GullEasterEggHandler final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr const char* CountKey = "GullClickKey";

    struct RewardInfo {
        int Count = 0;
        std::string ItemId;
    };

    GullEasterEggHandler(engine::SignalBus& signalBus, engine::IPreferences& preferences,
                         const Map::IFieldDataProvider& field, const Map::IGridCoordinatesConverter& grid);

    void Initialize() override;
    void Dispose() override;

    int TapCount() const;
    static const std::vector<RewardInfo>& Rewards();

private:
    void OnGullClick(const engine::Vector3& position);

    engine::SignalBus& signalBus_;
    engine::IPreferences& preferences_;
    const Map::IFieldDataProvider& field_;
    const Map::IGridCoordinatesConverter& grid_;
    engine::ScopedConnection connection_;
};

}  // namespace Game::EasterEggs
