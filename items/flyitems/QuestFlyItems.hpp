#pragma once
// A newly received story quest flies as a card from the receive window into its slot in the HUD's
// quest panel: out to the side growing (0.25 s), then one jump onto the quest's icon in the panel
// shrinking with a wobble (0.5 s), then a punch of its scale (0.35 s), and it is gone: the panel,
// faded out while the quests were received, is shown again. The card shows the quest's progress
// over its first goal ("2/5"). Screen pixels, on the HUD's runtime node.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/ViewHandle.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class ViewObject;
}  // namespace engine
namespace ConfigsData::Quests {
class QuestData;
}
namespace Signals::Quests {
struct QuestFlyItemSignal;
}

namespace Game::FlyItems {

// "{progress}/{required}" of the quest's first completion condition (0 without one).
std::string QuestCardText(const ConfigsData::Quests::QuestData& quest, int progress);

class QuestFlyItemService final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    struct Hooks {
        std::function<engine::ViewObject*()> Parent;                             // the HUD's runtime node
        std::function<int(const std::string& questId)> Progress;                 // may be empty: 0
        std::function<std::optional<engine::Vector3>(const std::string&)> Target;  // the quest's icon in the panel
        std::function<void()> ShowPanel;                                         // after a card has landed; may be empty
    };
    static constexpr float OutDuration = 0.25f;
    static constexpr float JumpDuration = 0.5f;
    static constexpr float PunchDuration = 0.35f;
    static constexpr float JumpPower = 500.0f;

    QuestFlyItemService(engine::SignalBus& signalBus, engine::TweenManager& tweens, Hooks hooks);
    ~QuestFlyItemService() override;

    void Initialize() override;
    void Dispose() override;

    // The cards in the air: [{questId, text, x, y}]; and how many have landed.
    nlohmann::ordered_json Dump() const;
    int Landed() const { return landed_; }

private:
    struct Card {
        engine::ViewHandle object;
        std::string questId;
        std::string text;
    };
    void OnFly(const Signals::Quests::QuestFlyItemSignal& signal);

    engine::SignalBus& signalBus_;
    engine::TweenManager& tweens_;
    Hooks hooks_;
    std::vector<Card> cards_;
    engine::ScopedConnection connection_;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"QuestFlyItems"};
    int landed_ = 0;
};

}  // namespace Game::FlyItems
