#pragma once
// Short visual effects on the map: a merge's sparkles (coloured by the merged item's chain, as
// "VfxData.json" assigns), the burst of an item generated after the start-up, and whatever else
// fires `PlayVfxSignal`. Effect objects come from view templates named by the configuration
// ("Assets/Prefabs/Vfx/<Kind>"), are kept in a pool per kind, live their controller's lifetime and
// go back to the pool by themselves.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/ViewHandle.hpp"
#include "items/VfxType.hpp"
#include "ui/effects/Effects.hpp"

#include <memory>
#include <string>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {
class SignalBus;
namespace di {
class Container;
}
class TemplateRegistry;
class ViewObject;
class ViewTree;
}  // namespace engine
namespace ConfigsData {
class VfxConfig;
}
namespace Signals {
struct PlayVfxSignal;
}
namespace Game::Map {
class IFieldConfiguration;
namespace View {
class IMapItemsCollectionService;
}
}  // namespace Game::Map

namespace Game::Vfx {

// The effect templates the configuration names, each a burst of sparkles of its kind's colour
// that grows and fades over its controller's lifetime. Paths already registered are kept.
void RegisterEffectTemplates(engine::TemplateRegistry& templates, const ConfigsData::VfxConfig& config);

// Binds the effects of the map scene: the items manager, the service and the map-item handler.
void InstallVfx(engine::di::Container& container, engine::ViewTree& views);

class VfxItemsManager final : public Core::Effects::IVfxItemsManager {
public:
    static constexpr const char* PoolRootName = "vfxPoolRoot";

    VfxItemsManager(engine::ViewTree& views, const engine::TemplateRegistry& templates,
                    std::shared_ptr<const ConfigsData::VfxConfig> config);

    // An effect of that kind from the pool, or made from its template; null (logged) when the
    // configuration has no template for it or the template has no controller.
    Core::Effects::VFXController* GetVfx(VfxType type);
    void Return(const std::string& id, engine::ViewObject& effect) override;
    std::size_t PooledCount(const std::string& id) const;

private:
    engine::ViewTree& views_;
    const engine::TemplateRegistry& templates_;
    std::shared_ptr<const ConfigsData::VfxConfig> config_;
    engine::ViewHandle poolRoot_;
    std::unordered_map<std::string, std::vector<engine::ViewHandle>> pool_;
};

class VfxService final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    VfxService(engine::SignalBus& signalBus, VfxItemsManager& items, engine::TweenManager& tweens);

    void Initialize() override;
    void Dispose() override;
    void Play(const Signals::PlayVfxSignal& signal);
    // Effects started so far, by kind name (for the state dump).
    const std::unordered_map<std::string, int>& Played() const { return played_; }
    // Where the last effect on the map started, in the world (for the state dump).
    const std::optional<engine::Vector3>& LastGamePosition() const { return lastGamePosition_; }

private:
    engine::SignalBus& signalBus_;
    VfxItemsManager& items_;
    engine::TweenManager& tweens_;
    engine::ScopedConnection connection_;
    std::unordered_map<std::string, int> played_;
    std::optional<engine::Vector3> lastGamePosition_;
};

// Picks the merge effect of a merged item by its chain, and the generation burst of items made
// after the saved ones stand on the map.
class VfxForMapItemHandler final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    VfxForMapItemHandler(engine::SignalBus& signalBus, const Map::View::IMapItemsCollectionService& items,
                         const Map::IFieldConfiguration& configs, std::shared_ptr<const ConfigsData::VfxConfig> config);

    void Initialize() override;
    void Dispose() override;

private:
    void PlayOn(const std::string& runtimeId, bool merged);

    engine::SignalBus& signalBus_;
    const Map::View::IMapItemsCollectionService& items_;
    const Map::IFieldConfiguration& configs_;
    std::shared_ptr<const ConfigsData::VfxConfig> config_;
    std::vector<engine::ScopedConnection> connections_;
    bool loaded_ = false;
};

}  // namespace Game::Vfx
