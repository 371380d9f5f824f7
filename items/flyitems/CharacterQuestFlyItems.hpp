#pragma once
// A completed character quest hands its asked-for items to its character and pays its reward:
// the reward is granted at once from the character's cell (its map items spawn there), the first
// items of each asked design on the field (registry order) are locked, the camera moves to the
// character (locked meanwhile), the items glide into it and vanish, the character twitches, and
// the reward's currencies fly to the HUD; then the items leave the field. Paid before the flight,
// so a game that ends during it keeps the reward.
//
// The reward is paid here and only here, once per announced completion: the quest line announces
// a completion once, after the backend confirmed it. A design with fewer items on the field than
// asked is logged and left alone; the reward is still paid. Without the character on the field
// there is no camera move and no glide: the reward comes from the first picked item's cell (else
// from cell (0, 0)). A quest that asks for no items on the field pays its reward at once from the
// character's cell. A flight whose glide is cut short (an item's view went away) still pays.

#include "engine/tasks/TaskScope.hpp"
#include "field/CellCoordinates.hpp"
#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tween/TweenManager.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class ViewObject;
}  // namespace engine
namespace ConfigsData::Quests {
class CharacterQuestData;
}
namespace Game::Map {
class IItemsModelsCollection;
namespace MapItems {
class BaseMapItemModel;
}
}  // namespace Game::Map
namespace Signals::Quests {
struct CharacterQuestCompletedSignal;
}

namespace Game::FlyItems {

class CharacterQuestFlyItemService final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr float LongestGlide = 0.75f;
    static constexpr float GlideDistance = 5.0f;  // world units at and beyond which a glide is longest

    struct Hooks {
        // The item's field cell.
        std::function<Map::CellCoordinates(const std::string& runtimeId)> CellOf;
        std::function<engine::Vector3(const Map::CellCoordinates&)> CellToWorld;
        // Moves the camera to the cell and calls back on arrival; empty: at once.
        std::function<void(const Map::CellCoordinates&, std::function<void()>)> MoveCamera;
        // The scene object of a map item (null when it has none), its interactivity, and its touch.
        std::function<engine::ViewObject*(const std::string& runtimeId)> ViewOf;
        std::function<void(const std::string& runtimeId, bool)> SetViewInteractable;
        std::function<void(const std::string& runtimeId)> Touch;
    };

    CharacterQuestFlyItemService(engine::SignalBus& signalBus, engine::TweenManager& tweens,
                                 const Map::IItemsModelsCollection& items, Hooks hooks);
    ~CharacterQuestFlyItemService() override;

    void Initialize() override;
    void Dispose() override;

    // How long one item glides over `distance` world units.
    static float GlideDuration(float distance);

    // The flights under way: [{questId, items}]; and how many rewards were paid.
    nlohmann::ordered_json Dump() const;
    int Paid() const { return paid_; }

private:
    using ItemPtr = std::shared_ptr<Map::MapItems::BaseMapItemModel>;
    struct Flight {
        std::string questId;
        std::string rewardsId;
        std::vector<ItemPtr> picked;
        ItemPtr character;
        Map::CellCoordinates cell;
        bool finished = false;
        bool paid = false;
        engine::TweenHandle glide;
    };
    using FlightPtr = std::shared_ptr<Flight>;

    void OnCompleted(const Signals::Quests::CharacterQuestCompletedSignal& signal);
    void Glide(const FlightPtr& flight);
    void Finish(const FlightPtr& flight);
    void Pay(Flight& flight);

    engine::SignalBus& signalBus_;
    engine::TweenManager& tweens_;
    const Map::IItemsModelsCollection& items_;
    Hooks hooks_;
    std::vector<FlightPtr> flights_;
    engine::ScopedConnection connection_;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"CharacterQuestFlyItems"};
    int paid_ = 0;
};

}  // namespace Game::FlyItems
