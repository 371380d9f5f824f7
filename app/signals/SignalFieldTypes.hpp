#pragma once
// The types that signals carry, gathered in one place. Value types and enumerations come from their
// owners' headers; classes owned by later features are only forward-declared here and travel as
// std::shared_ptr (data) or, for a view or transform, as a non-owning engine::ViewObject*.

#include "data/CurrencyType.hpp"
#include "engine/core/Vector.hpp"
#include "field/CellCoordinates.hpp"
#include "field/SpawnItemPlacement.hpp"
#include "guidance/HardTutorialType.hpp"
#include "guidance/HintType.hpp"
#include "guidance/PointerArrowPosition.hpp"
#include "items/FlyItemType.hpp"
#include "items/VfxType.hpp"
#include "ui/LayerType.hpp"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class ViewObject;
}

namespace Game::Map {
class CellData;
}
namespace Game::Map::MapItems {
class BaseMapItemModel;
class BaseMapItemPresenter;
}  // namespace Game::Map::MapItems
namespace Game::Map::Locations {
class PurchaseLocationUI;
}
namespace Guidance::Hud {
class IAnimatedCounter;
}
namespace Game::Fireflies {
class FireflyController;
}
namespace ConfigsData::Quests {
class QuestData;
class StoryQuestData;
class CharacterQuestData;
}  // namespace ConfigsData::Quests
namespace ConfigsData::DailyTasks {
class DailyTaskData;
}
namespace ConfigsData::Store {
class StorePack;
}
namespace Services::Rewards::RewardTypes {
class IRewardItem;
class MapItemReward;
}  // namespace Services::Rewards::RewardTypes
namespace Core::Ui::Models {
class IModel;
}

namespace Signals {

// A parameterless callback carried by a signal.
using Callback = std::function<void()>;

}  // namespace Signals
