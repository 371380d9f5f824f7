/*
 * Gives each supported map item its set of component presenters and passes frame updates, button
 * presses and timer signals on to them by runtime id. Entries are made when an item model is
 * created and removed when it is destroyed; entries_ finds them and order_ keeps the order in
 * which they were attached. Removal can happen in the middle of a presenter's own call, so Detach
 * moves presenters to retired_, and Tick frees them at the start of the next frame. The loops here
 * check for such removals before they go on.
 */
#include "items/components/ItemComponentsService.hpp"

#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/ItemsCollectionDataModel.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/MapItems/DegradeItemModels.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "field/MapItems/SimpleItemModels.hpp"
#include "items/components/BuildingComponents.hpp"
#include "items/components/CollectableComponentPresenter.hpp"
#include "items/components/DegradeComponents.hpp"
#include "items/components/HouseComponents.hpp"

#include <algorithm>

namespace Game::Items::Components {

using namespace Map::MapItems;

ItemComponentsService::ItemComponentsService(ComponentServices services, const Models::IItemsCollectionDataModel& items)
    : s_(std::move(services)), items_(items) {}

// The signal bus and the models' Destroyed events hold handlers that point to this object, so they
// are removed before it goes away.
ItemComponentsService::~ItemComponentsService() { Dispose(); }

void ItemComponentsService::Initialize() {
    // A second call is ignored, so no signal is subscribed twice.
    if (initialized_) return;
    s_.SignalBus.Subscribe<Signals::Map::ItemModelCreatedSignal>(this, &ItemComponentsService::OnItemModelCreated);
    s_.SignalBus.Subscribe<Signals::TimerSkip::TimerSkipSignal>(this, &ItemComponentsService::OnTimerSkip);
    s_.SignalBus.Subscribe<Signals::TimerSkip::TimerStopSignal>(this, &ItemComponentsService::OnTimerStop);
    initialized_ = true;
}

void ItemComponentsService::Dispose() {
    if (!initialized_) return;
    s_.SignalBus.TryUnsubscribe<Signals::Map::ItemModelCreatedSignal>(this, &ItemComponentsService::OnItemModelCreated);
    s_.SignalBus.TryUnsubscribe<Signals::TimerSkip::TimerSkipSignal>(this, &ItemComponentsService::OnTimerSkip);
    s_.SignalBus.TryUnsubscribe<Signals::TimerSkip::TimerStopSignal>(this, &ItemComponentsService::OnTimerStop);
    initialized_ = false;
    // Detach erases from order_, so the loop runs over a copy.
    const auto ids = order_;
    for (const auto& id : ids) Detach(id);
    retired_.clear();
}

void ItemComponentsService::OnItemModelCreated(const Signals::Map::ItemModelCreatedSignal& signal) {
    if (signal.ItemModel) Attach(signal.ItemModel);
}

// Null models, empty ids and ids already attached are ignored, as are item types without
// components. The order in which components are added matters: PressStart and PressCollect offer a
// press in that order and the first taker ends it.
void ItemComponentsService::Attach(const std::shared_ptr<BaseMapItemModel>& model) {
    if (!model || model->RuntimeId().empty() || entries_.count(model->RuntimeId()) != 0) return;
    Entry entry;
    BaseMapItemModel* raw = model.get();
    if (dynamic_cast<BuildingItemModel*>(raw) != nullptr) {
        auto build = std::make_unique<BuildComponentPresenter>(s_);
        // The generation presenter keeps this raw pointer. It stays valid when the entry is moved,
        // because the presenter itself stays in place on the heap and both belong to the same
        // entry.
        auto* buildPtr = build.get();
        entry.components.push_back(std::move(build));
        entry.components.push_back(std::make_unique<ItemsGenerationComponentPresenter>(s_, buildPtr));
    } else if (dynamic_cast<ObstacleItemModel*>(raw) != nullptr) {
        entry.components.push_back(std::make_unique<DegradeComponentPresenter>(s_));
    } else if (dynamic_cast<MineItemModel*>(raw) != nullptr) {
        entry.components.push_back(std::make_unique<DegradeComponentPresenter>(s_));
        entry.components.push_back(std::make_unique<DestroyComponentPresenter>(s_));
    } else if (dynamic_cast<HouseItemModel*>(raw) != nullptr) {
        entry.components.push_back(std::make_unique<RestoreComponentPresenter>(s_));
        entry.components.push_back(std::make_unique<HouseGenerationComponentPresenter>(s_));
    } else if (dynamic_cast<CollectableItemModel*>(raw) != nullptr) {
        entry.components.push_back(std::make_unique<CollectableComponentPresenter>(s_));
    } else {
        return;
    }
    const std::string runtimeId = model->RuntimeId();
    entry.model = model;
    // Captures the id and not the model, so the handler does not keep its own model alive.
    entry.destroyedId = model->Destroyed.Subscribe([this, runtimeId](BaseMapItemModel&) { Detach(runtimeId); });
    // Stored before any component is initialized, so a Detach set off by an Initialize finds the
    // entry and removes it.
    auto& stored = entries_[runtimeId] = std::move(entry);
    order_.push_back(runtimeId);
    for (auto& component : stored.components) {
        if (entries_.count(runtimeId) == 0) break;  // removed while the previous one initialized
        component->Initialize(model);
    }
}

void ItemComponentsService::Detach(const std::string& runtimeId) {
    const auto it = entries_.find(runtimeId);
    if (it == entries_.end()) return;
    // Tells a running Tick that order_ and entries_ have changed under it.
    ++detaches_;
    // Taken out of the map before anything else is called, so a nested Detach for the same id
    // finds nothing and returns.
    Entry entry = std::move(it->second);
    entries_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), runtimeId), order_.end());
    if (auto model = entry.model.lock()) model->Destroyed.Unsubscribe(entry.destroyedId);
    for (auto& component : entry.components) {
        component->Reset();
        // Kept instead of destroyed, as the removal may have started inside a method of this very
        // presenter, which still has to return.
        retired_.push_back(std::move(component));
    }
}

void ItemComponentsService::Tick() {
    // An idle frame allocates nothing: no copies, only lookups. An item removed by an update (an
    // obstacle's last state) ends this frame's pass; the rest run on the next frame.
    retired_.clear();
    const auto now = s_.Time.CurrentTime();
    const std::uint64_t detaches = detaches_;
    // Goes by index because order_ can grow while an update attaches a new item, which would
    // invalidate iterators.
    for (std::size_t i = 0; i < order_.size() && detaches_ == detaches; ++i) {
        const auto it = entries_.find(order_[i]);
        if (it == entries_.end()) continue;
        auto& components = it->second.components;
        // The counter is tested before the size: after a detach, components refers to an entry
        // that no longer exists and must not be read.
        for (std::size_t c = 0; detaches_ == detaches && c < components.size(); ++c) components[c]->Update(now);
    }
}

// The returned pointers stay usable if the item is detached during a call, since its presenters
// live in retired_ until the next Tick. They must not be kept beyond that.
std::vector<BaseComponentPresenter*> ItemComponentsService::Components(const std::string& runtimeId) const {
    std::vector<BaseComponentPresenter*> out;
    const auto it = entries_.find(runtimeId);
    if (it == entries_.end()) return out;
    for (const auto& component : it->second.components) out.push_back(component.get());
    return out;
}

// Avoids a copy, but the reference for a known item is valid just until that item is detached.
// Unknown ids get a shared empty list.
const std::vector<std::unique_ptr<BaseComponentPresenter>>& ItemComponentsService::Of(const std::string& runtimeId) const {
    static const std::vector<std::unique_ptr<BaseComponentPresenter>> none;
    const auto it = entries_.find(runtimeId);
    return it == entries_.end() ? none : it->second.components;
}

bool ItemComponentsService::PressStart(const std::string& runtimeId, bool specialWorker) {
    for (auto* component : Components(runtimeId))
        if (component->PressStart(specialWorker)) return true;
    return false;
}

bool ItemComponentsService::PressCollect(const std::string& runtimeId) {
    for (auto* component : Components(runtimeId))
        if (component->PressCollect()) return true;
    return false;
}

bool ItemComponentsService::PressFreeSkip(const std::string& runtimeId) {
    for (auto* component : Components(runtimeId))
        if (component->PressFreeSkip()) return true;
    return false;
}

void ItemComponentsService::OnTimerSkip(const Signals::TimerSkip::TimerSkipSignal& signal) {
    for (auto* component : Components(signal.RuntimeId)) {
        // A skip can finish work and remove the item; the remaining presenters have then been
        // reset and must not get the signal.
        if (entries_.count(signal.RuntimeId) == 0) break;
        component->OnTimerSkipSignal(signal.Seconds);
    }
}

void ItemComponentsService::OnTimerStop(const Signals::TimerSkip::TimerStopSignal& signal) {
    for (auto* component : Components(signal.RuntimeId)) {
        if (entries_.count(signal.RuntimeId) == 0) break;
        component->OnTimerStopSignal();
    }
}

nlohmann::ordered_json ItemComponentsService::Dump() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Follows order_, so items are listed in the order they were attached.
    for (const auto& id : order_) {
        const auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        nlohmann::ordered_json item = nlohmann::ordered_json::object();
        if (auto model = it->second.model.lock()) item["designId"] = model->DesignId();
        for (const auto& component : it->second.components) item[component->Name()] = component->State();
        out[id] = std::move(item);
    }
    return out;
}

}  // namespace Game::Items::Components
