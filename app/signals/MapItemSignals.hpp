#pragma once
// Map items, work timers and workers.

#include "app/signals/SignalFieldTypes.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Signals::MapItems {

// The player began dragging a map item.
struct ItemDragStartedSignal {
    std::string ItemRuntimeId;
};

// The drag of a map item ended.
struct ItemDragEndedSignal {};

// A map item was selected by a tap.
struct MapItemPressedSignal {
    std::string ItemDesignId;
    std::string ItemRuntimeId;
    ::Game::Map::CellCoordinates ItemCoordinates;

    MapItemPressedSignal(std::string itemDesignId, std::string itemRuntimeId, ::Game::Map::CellCoordinates itemCoordinates)
        : ItemDesignId(std::move(itemDesignId)), ItemRuntimeId(std::move(itemRuntimeId)), ItemCoordinates(itemCoordinates) {}
};

// Construction of a building started.
struct StartBuildSignal {};

// A building was finished.
struct EndBuildSignal {
    std::string BuildingDesignId;

    explicit EndBuildSignal(std::string buildingDesignId) : BuildingDesignId(std::move(buildingDesignId)) {}
};

// A degrading item's work timer ended; its output is ready to collect.
struct GenerationReadySignal {
    std::string RuntimeId;

    explicit GenerationReadySignal(std::string runtimeId) : RuntimeId(std::move(runtimeId)) {}
};

// An obstacle or mine lost one state, earning experience.
struct MapItemDegradeSignal {
    int XpReward = 0;
    std::string RuntimeId;
};

// An obstacle was destroyed.
struct ObstacleDestroyedSignal {
    std::string ObstacleDesignModelId;

    explicit ObstacleDestroyedSignal(std::string obstacleDesignModelId)
        : ObstacleDesignModelId(std::move(obstacleDesignModelId)) {}
};

// A chest was opened.
struct ChestOpenedSignal {
    std::string ChestDesignModelId;
};

// A partly opened chest shows its collect bubble with what it still holds (empty: none).
struct ChestBubbleChangedSignal {
    std::string RuntimeId;
    std::vector<std::string> ItemIds;
};

// A collectable item was collected.
struct ItemCollectedSignal {
    static constexpr bool IsValueSignal = true;
    std::string DesignId;
};

}  // namespace Signals::MapItems

namespace Signals::TimerSkip {

// An item's work timer was skipped for a price; Seconds is the time that was left, never negative.
struct TimerSkipSignal {
    static constexpr bool IsValueSignal = true;
    std::string DesignId;
    std::string RuntimeId;
    int Price = 0;
    float Seconds = 0.0f;

    TimerSkipSignal() = default;
    TimerSkipSignal(std::string designId, std::string runtimeId, int price, float seconds)
        : DesignId(std::move(designId)), RuntimeId(std::move(runtimeId)), Price(price), Seconds(std::max(seconds, 0.0f)) {}
};

// An item's work timer was stopped.
struct TimerStopSignal {
    static constexpr bool IsValueSignal = true;
    std::string RuntimeId;
};

}  // namespace Signals::TimerSkip

namespace Signals::Workers {

// An action failed for lack of a free worker.
struct NotEnoughWorkerSignal {};

// Hiring the extra worker became possible or impossible.
struct BuyExtraWorkersAvailabilityUpdateSignal {
    bool IsAvailable = false;
};

}  // namespace Signals::Workers
