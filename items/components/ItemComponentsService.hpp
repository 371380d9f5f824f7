#pragma once
// Puts the behaviour components on the map's items: buildings get the build and generation
// components, obstacles the degrade one, mines degrade and destroy, houses restore and house
// generation, collectables the collectable one. Each item model gets its components when the field
// puts it on the grid (ItemModelCreatedSignal: saved items at load, new ones as they come), loses
// them when it is destroyed, and its
// work timers run from here every frame. Timer skips and stops reach the components of the item
// they name (after the worker service, which subscribed at start-up). Map scene; main thread only.

#include "engine/di/Lifecycle.hpp"
#include "items/components/BaseComponentPresenter.hpp"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Models {
class IItemsCollectionDataModel;
}
namespace Signals::Map {
struct ItemModelCreatedSignal;
}
namespace Signals::TimerSkip {
struct TimerSkipSignal;
struct TimerStopSignal;
}  // namespace Signals::TimerSkip

namespace Game::Items::Components {

class ItemComponentsService final : public engine::di::IInitializable,
                                    public engine::di::ITickable,
                                    public engine::di::IDisposable {
public:
    ItemComponentsService(ComponentServices services, const Models::IItemsCollectionDataModel& items);
    ~ItemComponentsService() override;

    void Initialize() override;
    void Tick() override;
    void Dispose() override;

    // The components of an item; empty when it has none.
    std::vector<BaseComponentPresenter*> Components(const std::string& runtimeId) const;
    // The same without a copy (an empty list when it has none); valid until the next change.
    const std::vector<std::unique_ptr<BaseComponentPresenter>>& Of(const std::string& runtimeId) const;
    // Every item with components, in the order they came: f(runtimeId, components).
    template <typename F>
    void ForEach(F&& f) const {
        for (const auto& id : order_) {
            const auto it = entries_.find(id);
            if (it != entries_.end()) f(id, it->second.components);
        }
    }
    // Presses the start (or special-worker) button of the item's open panel; false when none is open.
    bool PressStart(const std::string& runtimeId, bool specialWorker);
    bool PressCollect(const std::string& runtimeId);
    // Presses the free-skip button of the item's timer; false when none is shown.
    bool PressFreeSkip(const std::string& runtimeId);
    // Every item with components: {runtimeId: {component: state}}.
    nlohmann::ordered_json Dump() const;

    void Attach(const std::shared_ptr<Map::MapItems::BaseMapItemModel>& model);

private:
    struct Entry {
        std::vector<std::unique_ptr<BaseComponentPresenter>> components;
        std::weak_ptr<Map::MapItems::BaseMapItemModel> model;
        std::uint64_t destroyedId = 0;
    };

    void OnItemModelCreated(const Signals::Map::ItemModelCreatedSignal& signal);
    void OnTimerSkip(const Signals::TimerSkip::TimerSkipSignal& signal);
    void OnTimerStop(const Signals::TimerSkip::TimerStopSignal& signal);
    void Detach(const std::string& runtimeId);

    ComponentServices s_;
    const Models::IItemsCollectionDataModel& items_;
    bool initialized_ = false;
    std::unordered_map<std::string, Entry> entries_;
    std::vector<std::string> order_;
    std::uint64_t detaches_ = 0;
    // Components of removed items, destroyed on the next frame (they may be on the stack now).
    std::vector<std::unique_ptr<BaseComponentPresenter>> retired_;
};

}  // namespace Game::Items::Components
