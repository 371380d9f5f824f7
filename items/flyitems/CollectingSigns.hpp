#pragma once
// Collecting signs: a small label with an icon and a signed amount ("+25", "-3") that rises from the
// screen point where currency or energy was gained or spent and fades away. Each sign is its own
// object on the HUD's runtime node (screen pixels): it starts 50 px above the point, rises 250 px
// in a second (out-quadratic), then fades to a quarter in 0.25 s and is destroyed.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/ViewHandle.hpp"
#include "items/FlyItemType.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class ViewObject;
}  // namespace engine
namespace Signals::FlyItems {
struct CollectingSignSignal;
}

namespace Game::FlyItems {

// "+" for 0 and more, "-" below, then the amount's digits.
std::string CollectingSignText(int amount);

class CollectingSignService final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr float StartOffset = 50.0f;
    static constexpr float Rise = 250.0f;
    static constexpr float RiseDuration = 1.0f;
    static constexpr float FadeDuration = 0.25f;

    // `parent` gives the HUD's runtime node (null: no sign is shown).
    CollectingSignService(engine::SignalBus& signalBus, engine::TweenManager& tweens,
                          std::function<engine::ViewObject*()> parent);
    ~CollectingSignService() override;

    void Initialize() override;
    void Dispose() override;

    void Show(FlyItemType type, engine::Vector3 screenPosition, int amount);

    // The signs on screen: [{text, type, x, y}].
    nlohmann::ordered_json Dump() const;

private:
    struct Sign {
        engine::ViewHandle object;
        std::string text;
        FlyItemType type;
    };

    engine::SignalBus& signalBus_;
    engine::TweenManager& tweens_;
    std::function<engine::ViewObject*()> parent_;
    std::vector<Sign> signs_;
    engine::ScopedConnection connection_;
    // Its token tells the callbacks this owner started that it is gone.
    engine::TaskScope scope_{"CollectingSigns"};
};

}  // namespace Game::FlyItems
