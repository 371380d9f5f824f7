#pragma once
// Flying icons and effects.

#include "app/signals/SignalFieldTypes.hpp"
#include "engine/tasks/Cancellation.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Signals::FlyItems {

// Fly a reward's icons from a world point to the HUD counters. Without OverrideTargetCounter the
// reward's own counter is the target.
struct UIFlyItemSignal {
    std::string RewardId;
    engine::Vector3 WorldPosition;
    bool CollectingSignNeeded = false;
    std::shared_ptr<::Guidance::Hud::IAnimatedCounter> OverrideTargetCounter;
    engine::CancellationToken FxCancellationToken;
};

// Fly a reward's icons from a field cell to the HUD counters.
struct FlyRewardSignal {
    std::string RewardId;
    ::Game::Map::CellCoordinates CellCoordinates;
    bool IsCollectingSignNeed = false;
    engine::CancellationToken FxCancellationToken;
};

// Fly a map item from one cell to another, then call the callback.
struct FlyItemToPositionSignal {
    std::string RuntimeId;
    ::Game::Map::CellCoordinates StartPoint;
    ::Game::Map::CellCoordinates TargetPoint;
    Callback FlyFinishCallback;

    FlyItemToPositionSignal(std::string runtimeId, ::Game::Map::CellCoordinates startPoint,
                            ::Game::Map::CellCoordinates targetPoint, Callback flyFinishCallback)
        : RuntimeId(std::move(runtimeId)),
          StartPoint(startPoint),
          TargetPoint(targetPoint),
          FlyFinishCallback(std::move(flyFinishCallback)) {}
};

// Show a floating sign with the amount (negative for an amount spent) at a screen point.
struct CollectingSignSignal {
    ::Game::FlyItems::FlyItemType Type{};
    engine::Vector3 ScreenPosition;
    int Amount = 0;

    CollectingSignSignal(::Game::FlyItems::FlyItemType type, engine::Vector3 screenPosition, int amount)
        : Type(type), ScreenPosition(screenPosition), Amount(amount) {}
};

}  // namespace Signals::FlyItems

namespace Signals {

// Play a visual effect, attached to Parent when one is given (not owned).
struct PlayVfxSignal {
    ::Game::Vfx::VfxType Type{};
    ::Game::Vfx::VfxCategory Category{};
    engine::Vector3 Position;
    engine::ViewObject* Parent = nullptr;

    PlayVfxSignal(::Game::Vfx::VfxType type, ::Game::Vfx::VfxCategory category, engine::Vector3 position,
                  engine::ViewObject* parent)
        : Type(type), Category(category), Position(position), Parent(parent) {}
};

}  // namespace Signals

namespace Signals::Quests {

// Fly a newly received quest's card from the receive window to the quest panel; SpawnCallback runs
// with the quest id once the card exists.
struct QuestFlyItemSignal {
    std::shared_ptr<::ConfigsData::Quests::QuestData> QuestData;
    engine::Vector3 ScreenPoint;
    std::function<void(std::string)> SpawnCallback;

    QuestFlyItemSignal(std::shared_ptr<::ConfigsData::Quests::QuestData> questData, engine::Vector3 screenPoint,
                       std::function<void(std::string)> spawnCallback)
        : QuestData(std::move(questData)), ScreenPoint(screenPoint), SpawnCallback(std::move(spawnCallback)) {}
};

}  // namespace Signals::Quests
