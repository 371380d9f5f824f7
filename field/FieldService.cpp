/*
 * Turns drag, spawn and merge signals into changes of the field, and brings the saved items onto a
 * newly built grid. A drop ends in a move, a worker's start, a merge, a push of the items below,
 * or a return home; spawned and merged items take free land or go to a drone. Placed items pass
 * through OnNewItemAdded, which registers them and listens for their destruction, and
 * OnItemDestroyed undoes this. The grid is changed through the writer, and a placement that fails
 * is rolled back before the models hear of it. After load, one signal tells that the saved items
 * are all accounted for.
 */
#include "field/FieldService.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/time/ITimeProvider.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "features/drones/DroneService.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/FieldDataModel.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/FieldDataWriter.hpp"
#include "field/ItemPivot.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/MapModelConstructor.hpp"
#include "field/MergeCalculationService.hpp"
#include "field/MergeService.hpp"
#include "items/workers/WorkerDataProvider.hpp"

#include <algorithm>
#include <unordered_set>

namespace Game::Map {

using engine::Vector2Int;
using MapItems::BaseMapItemModel;

namespace {
const Vector2Int kOneCell{1, 1};
}

// The booster id is read once here; when it is empty, the mirror rules below are switched off.
FieldService::FieldService(Services services, bool viewsReportItems)
    : s_(services), viewsReportItems_(viewsReportItems), mirrorBoosterId_(services.Configs.BoosterMirrorId()) {}

FieldService::~FieldService() { Dispose(); }

void FieldService::Initialize() {
    if (initialized_) return;
    auto& bus = s_.SignalBus;
    bus.Subscribe<Signals::Map::MapItemAddedToCollectionSignal>(this, &FieldService::OnAddItemToField);
    // This subscription has its own flag because it ends as soon as the saved items are shown,
    // long before Dispose, and starts again with the next grid.
    listeningForViews_ = true;
    bus.Subscribe<Signals::Map::FieldCellsCreatedSignal>(this, &FieldService::OnFieldCellsCreated);
    bus.Subscribe<Signals::Map::CellAvailabilityChangedSignal>(this, &FieldService::OnCellAvailabilityChanged);
    bus.Subscribe<Signals::Map::MapItemDragSignal>(this, &FieldService::OnMapDrag);
    bus.Subscribe<Signals::Map::MapDragEndSignal>(this, &FieldService::OnMapDragEnd);
    bus.Subscribe<Signals::Map::SpawnItemsSignal>(this, &FieldService::OnSpawnItems);
    bus.Subscribe<Signals::Map::SpawnSingleItemSignal>(this, &FieldService::OnSpawnSingleItem);
    bus.Subscribe<Signals::Merge::MergeResponseSuccessSignal>(this, &FieldService::OnMergeSuccess);
    initialized_ = true;
}

// The scope goes first, even without Initialize, so that a merge still waiting out its delay
// cannot place its results afterwards. The destructor calls this too; after an earlier Dispose the
// flag makes it stop at the scope. TryUnsubscribe is used because the view subscription may have
// been dropped already.
void FieldService::Dispose() {
    scope_.Dispose();
    if (!initialized_) return;
    auto& bus = s_.SignalBus;
    bus.TryUnsubscribe<Signals::Map::MapItemAddedToCollectionSignal>(this, &FieldService::OnAddItemToField);
    bus.TryUnsubscribe<Signals::Map::FieldCellsCreatedSignal>(this, &FieldService::OnFieldCellsCreated);
    bus.TryUnsubscribe<Signals::Map::CellAvailabilityChangedSignal>(this, &FieldService::OnCellAvailabilityChanged);
    bus.TryUnsubscribe<Signals::Map::MapItemDragSignal>(this, &FieldService::OnMapDrag);
    bus.TryUnsubscribe<Signals::Map::MapDragEndSignal>(this, &FieldService::OnMapDragEnd);
    bus.TryUnsubscribe<Signals::Map::SpawnItemsSignal>(this, &FieldService::OnSpawnItems);
    bus.TryUnsubscribe<Signals::Map::SpawnSingleItemSignal>(this, &FieldService::OnSpawnSingleItem);
    bus.TryUnsubscribe<Signals::Merge::MergeResponseSuccessSignal>(this, &FieldService::OnMergeSuccess);
    // The models outlive the map scene: none may call back into this service.
    for (auto& [id, subscription] : destroyedSubscriptions_)
        if (auto model = subscription.first.lock()) model->Destroyed.Unsubscribe(subscription.second);
    destroyedSubscriptions_.clear();
    initialized_ = false;
}

// ---- small tests ------------------------------------------------------------------------------

bool FieldService::IsItemMergeable(const BaseMapItemModel& model) const {
    return model.Mergeable() && !s_.Workers.IsWorkInProgress(model.RuntimeId());
}

// Gives the design under which two items merge, or an empty string when they do not match. The
// rule is one-sided: the booster dragged onto a tree gives the tree's design, while a tree dragged
// onto the booster gives nothing.
std::string FieldService::GetDesignIdForMerge(const std::string& dragged, const std::string& target) const {
    if (!mirrorBoosterId_.empty() && dragged == mirrorBoosterId_) return target;
    if (dragged == target) return dragged;
    return {};
}

// Used for the occupants of a merge result's area: just movable one-cell items may be pushed away
// there.
bool FieldService::CanBeMoved(const BaseMapItemModel& model) const {
    return model.Size() == kOneCell && model.Movable();
}

// The dragged item still stands on its old cells during the drop and may overlap the drop area, so
// it passes at any size; PushAside leaves it out of the items to push.
bool FieldService::CanBeMovedBy(const BaseMapItemModel& target, const std::string& draggedRuntimeId) const {
    return target.Movable() && (target.Size() == kOneCell || target.RuntimeId() == draggedRuntimeId);
}

// Lists each item once, in scan order, ignoring cells outside the grid. The result refers to a
// member buffer that the next call clears, so callers copy it before doing anything that may call
// this again.
const std::vector<std::string>& FieldService::GetItemRuntimeIdsInArea(Vector2Int start, Vector2Int size) {
    runtimeIdsInArea_.clear();
    for (int x = start.x; x < start.x + size.x; ++x)
        for (int y = start.y; y < start.y + size.y; ++y) {
            const CellData* cell = s_.Grid.GetCell(x, y);
            if (cell == nullptr || !cell->HasItem()) continue;
            if (std::find(runtimeIdsInArea_.begin(), runtimeIdsInArea_.end(), cell->RuntimeId) == runtimeIdsInArea_.end())
                runtimeIdsInArea_.push_back(cell->RuntimeId);
        }
    return runtimeIdsInArea_;
}

// The distance from the item's pivot to the cell where it was grabbed; an axis one cell wide gives
// 0. A 2x2 item with its pivot at (4,4) grabbed at (5,4) has shift (1,0), so letting go at (8,6)
// puts its pivot at (7,6).
Vector2Int FieldService::GetShiftForPivot(const BaseMapItemModel& model, Vector2Int dragStart) const {
    const Vector2Int size = model.Size();
    const Vector2Int pivot = ItemPivot(s_.Grid, dragStart, model.RuntimeId());
    return {size.x > 1 ? dragStart.x - pivot.x : 0, size.y > 1 ? dragStart.y - pivot.y : 0};
}

// True as soon as one item in the area yields a large enough group around the drop cell. An
// unmergeable item met before that refuses the merge, while an ordinary item of another design is
// merely passed over.
bool FieldService::CanBeMerged(BaseMapItemModel& dragged, Vector2Int drop, const std::vector<std::string>& items) {
    if (!IsItemMergeable(dragged) || items.empty()) return false;
    // The item was let go over nothing but its own old cells.
    if (items.size() == 1 && items.front() == dragged.RuntimeId()) return false;
    const bool mirror = !mirrorBoosterId_.empty() && dragged.DesignId() == mirrorBoosterId_;
    for (const std::string& id : items) {
        const auto model = s_.Items.GetItemModel(id);
        if (!model) continue;
        // The booster has no partner of its own design to compare with, so each target's
        // progression is checked instead: without one, or with the booster itself in it, there is
        // no merge.
        if (mirror) {
            const auto* chain = s_.Configs.GetObjectProgression(model->DesignId());
            if (chain == nullptr) return false;
            if (!chain->ItemIds.empty() &&
                std::find(chain->ItemIds.begin(), chain->ItemIds.end(), mirrorBoosterId_) != chain->ItemIds.end())
                return false;
        }
        if (!IsItemMergeable(*model)) return false;
        if (mirror) {
            // With the booster the search runs for the target's design and id, and two hits
            // suffice; an ordinary drag searches for its own design and needs three.
            if (s_.Calculation.GetMergeableItemsCoordinates(drop, model->DesignId(), model->RuntimeId()).size() >= 2)
                return true;
            continue;
        }
        if (model->DesignId() != dragged.DesignId()) continue;
        if (s_.Calculation.GetMergeableItemsCoordinates(drop, dragged.DesignId(), dragged.RuntimeId()).size() >= 3)
            return true;
    }
    return false;
}

// ---- dragging ---------------------------------------------------------------------------------

void FieldService::SelectItemsForMerge(bool select, const std::string& draggedRuntimeId, const CellCoordinates& targetCell) {
    if (selectedItemsForMerge_.empty()) return;
    // Too small a group was never highlighted, so it is dropped without telling the models.
    if (selectedItemsForMerge_.size() < static_cast<std::size_t>(MinimumItemsCountForMerge)) {
        selectedItemsForMerge_.clear();
        return;
    }
    std::string designId;
    const std::string targetId = s_.Field.GetItemRuntimeIdAtCell(targetCell);
    for (const Vector2Int& pivot : selectedItemsForMerge_) {
        const std::string id = s_.Field.GetItemRuntimeIdAtCell(pivot.x, pivot.y);
        const auto model = s_.Items.GetItemModel(id);
        if (!model) continue;
        if (designId.empty()) designId = model->DesignId();
        // The dragged item and the one under it are marked without the animation.
        const bool animate = id != draggedRuntimeId && id != targetId;
        model->SelectForMerge(select, targetCell, animate);
    }
    if (select) {
        s_.SignalBus.Fire(Signals::Merge::ItemsSelectedForMergeSignal{designId, static_cast<int>(selectedItemsForMerge_.size())});
    } else {
        // The list is needed up to here, to tell the same models that they are no longer selected;
        // only then may it go.
        selectedItemsForMerge_.clear();
    }
}

// Runs for each drag signal and works out the highlight anew from the current cell. The field
// itself is not touched until the drag ends.
void FieldService::OnMapDrag(const Signals::Map::MapItemDragSignal& signal) {
    const Vector2Int start = signal.StartCoordinates.ArrayIndices;
    if (!s_.Grid.Contains(start.x, start.y) || signal.RuntimeId.empty()) return;
    const auto item = s_.Items.GetItemModel(signal.RuntimeId);
    if (!item || !item->Movable()) return;
    item->SetDraggedFlag(true);
    // The highlight of the previous position goes before the tests below, so leaving a merge spot
    // removes it even when nothing new is selected.
    ClearSelection();
    if (!IsItemMergeable(*item)) return;
    const Vector2Int p = signal.CurrentCoordinates.ArrayIndices;
    const Vector2Int size = item->Size();
    if (!s_.Field.AreaPlayable(p, size) || s_.Field.AreaEmpty(p, size, item->RuntimeId())) return;
    const std::vector<std::string> items = GetItemRuntimeIdsInArea(p, size);
    if (!CanBeMerged(*item, p, items)) return;
    for (const std::string& id : items) {
        const auto model = s_.Items.GetItemModel(id);
        const std::string design = model ? GetDesignIdForMerge(item->DesignId(), model->DesignId()) : std::string{};
        // One item below that is gone, busy or of a design that does not match cancels the whole
        // highlight.
        if (!model || !IsItemMergeable(*model) || design.empty()) {
            selectedItemsForMerge_.clear();
            return;
        }
        // Each pass replaces the selection. For an ordinary item the design is the same in every
        // pass; with the booster the design of the last item stands.
        selectedItemsForMerge_ = s_.Calculation.GetMergeableItemsCoordinates(p, design, item->RuntimeId());
    }
    SelectItemsForMerge(true, item->RuntimeId(), CellCoordinates::FromArrayIndices(p));
}

// Tries the outcomes in a fixed order: unplayable land sends the item home, empty land takes it,
// then come the special worker, the merge and the push. A merge comes before a push, so matching
// items are never shoved aside when they could merge. Whatever fits none of these goes home.
void FieldService::OnMapDragEnd(const Signals::Map::MapDragEndSignal& signal) {
    // Done before the checks, so the highlight disappears even if the signal turns out to be
    // unusable.
    ClearSelection();
    const Vector2Int start = signal.DragStartCoordinates.ArrayIndices;
    if (signal.RuntimeId.empty() || !s_.Grid.Contains(start.x, start.y)) return;
    const auto item = s_.Items.GetItemModel(signal.RuntimeId);
    if (!item) {
        engine::log::Error("End of drag for destroyed item with runtime ID: {}", signal.RuntimeId);
        return;
    }
    if (!item->Movable()) return;
    item->SetDraggedFlag(false);
    const Vector2Int shift = GetShiftForPivot(*item, start);
    // Both ends are moved by the same shift, which turns the cells under the pointer into pivot
    // cells; the writer and the area tests work with pivots.
    const Vector2Int home{start.x - shift.x, start.y - shift.y};
    const Vector2Int end = signal.DragEndCoordinates.ArrayIndices;
    const Vector2Int drop{end.x - shift.x, end.y - shift.y};
    const Vector2Int size = item->Size();
    const CellCoordinates homeCell = CellCoordinates::FromArrayIndices(home);

    if (!s_.Field.AreaPlayable(drop, size)) {
        item->ItemDragDiscarded(homeCell);
        return;
    }
    if (s_.Field.AreaEmpty(drop, size, item->RuntimeId())) {
        MoveMapItemToCell(*item, drop);
        return;
    }
    // A special worker dropped on an item that needs a worker starts its work and goes home.
    if (specialWorkerDrop_ && s_.Workers.IsSpecialWorker(item->RuntimeId()) &&
        specialWorkerDrop_(item->RuntimeId(), CellCoordinates::FromArrayIndices(drop))) {
        item->ItemDragDiscarded(homeCell);
        return;
    }
    if (s_.Field.AreaAvailable(drop, size, item->RuntimeId())) {
        const std::vector<std::string> items = GetItemRuntimeIdsInArea(drop, size);
        if (CanBeMerged(*item, drop, items)) {
            // Nothing is placed here: the results come later, when OnMergeSuccess receives the
            // response signal.
            s_.MergeService.Merge(*item, drop);
            return;
        }
        const bool allMovable = std::all_of(items.begin(), items.end(), [&](const std::string& id) {
            const auto model = s_.Items.GetItemModel(id);
            return model && CanBeMovedBy(*model, item->RuntimeId());
        });
        if (allMovable) {
            // Read while the item is still on the field; after the removal this is the one record
            // of where to put it back.
            const auto position = s_.Field.GetItemFieldPosition(item->RuntimeId()).ArrayIndices;
            s_.Writer.RemoveItemFromField(*item);
            // On failure PushAside has restored the occupants and taken the dropped item off
            // again, so its old cells are free for the line below.
            if (!PushAside(items, drop, size, item.get())) {
                s_.Writer.SetItemOnField(position.x, position.y, *item);
                item->ItemDragDiscarded(homeCell);
                return;
            }
            item->ItemDraggedToNewCell(CellCoordinates::FromArrayIndices(drop));
            return;
        }
    }
    item->ItemDragDiscarded(homeCell);
}

// The item is lifted before it is placed, so a large one may move onto part of its own footprint:
// a 2x2 item going from (3,3) to (4,3) needs cells (4,3) and (4,4), which it already holds. If the
// writer refuses, it returns to its old pivot.
void FieldService::MoveMapItemToCell(BaseMapItemModel& model, Vector2Int cell) {
    const Vector2Int old = s_.Field.GetItemFieldPosition(model.RuntimeId()).ArrayIndices;
    s_.Writer.RemoveItemFromField(model);
    if (!s_.Writer.TryPlaceItemOnField(cell.x, cell.y, model)) {
        s_.Writer.SetItemOnField(old.x, old.y, model);
        model.ItemDragDiscarded(CellCoordinates::FromArrayIndices(old));
        return;
    }
    model.ItemDraggedToNewCell(CellCoordinates::FromArrayIndices(cell));
}

// Moves the listed items out of the area, all or none: if one finds no room, each goes back to
// where it stood and false is returned. A dropped item must be off the field when this is called;
// on success it holds the area, on failure it is off the field again and the caller must put it
// back.
bool FieldService::PushAside(const std::vector<std::string>& ids, Vector2Int area, Vector2Int size,
                             BaseMapItemModel* dropped) {
    // Keeps what undo needs: from is the old pivot, lifted says the item was taken off the field,
    // and to is set only once it stands at a new place.
    struct Occupant {
        ItemPtr model;
        Vector2Int from;
        bool lifted = false;
        std::optional<Vector2Int> to;
    };
    std::vector<Occupant> occupants;
    for (const std::string& id : ids) {
        if (dropped != nullptr && id == dropped->RuntimeId()) continue;
        auto model = s_.Items.GetItemModel(id);
        if (!model) continue;
        occupants.push_back({model, s_.Field.GetItemFieldPosition(id).ArrayIndices});
    }
    auto lift = [&](Occupant& occupant) {
        s_.Writer.RemoveItemFromField(*occupant.model);
        occupant.lifted = true;
    };
    auto undo = [&] {
        // Backwards, because a later item may have taken cells that an earlier one left. If A
        // moves away and B then takes A's old cell, B must leave it before A can return.
        for (auto it = occupants.rbegin(); it != occupants.rend(); ++it) {
            if (!it->lifted) continue;
            if (it->to) s_.Writer.RemoveItemFromField(*it->model);
            s_.Writer.SetItemOnField(it->from.x, it->from.y, *it->model);
        }
    };
    // With a dropped item the occupants leave the area first and it takes the area, so that their
    // search for room cannot hand them the area back; without one each searches while it still
    // stands there.
    if (dropped != nullptr) {
        for (auto& occupant : occupants) lift(occupant);
        if (!s_.Writer.TryPlaceItemOnField(area.x, area.y, *dropped)) {
            undo();
            return false;
        }
    }
    for (auto& occupant : occupants) {
        const auto to = s_.Field.FindFreePosition(area, occupant.model->Size(), {}, size);
        if (!occupant.lifted) lift(occupant);
        if (!to || !s_.Writer.TryPlaceItemOnField(to->x, to->y, *occupant.model)) {
            engine::log::Info("FieldService: no free place to push {} ({}) to; nothing is pushed",
                              occupant.model->RuntimeId(), occupant.model->DesignId());
            // It covers the area the occupants came from, so it has to leave before undo sets them
            // back.
            if (dropped != nullptr) s_.Writer.RemoveItemFromField(*dropped);
            undo();
            return false;
        }
        // Set only after the placement succeeded; otherwise undo would remove an item that is not
        // on the field.
        occupant.to = *to;
    }
    // The models are told only when all of them have a place, so an undone push sends no moves.
    for (const auto& occupant : occupants)
        occupant.model->ItemDraggedToNewCell(CellCoordinates::FromArrayIndices(*occupant.to));
    return true;
}

// ---- spawning ---------------------------------------------------------------------------------

void FieldService::OnSpawnItems(const Signals::Map::SpawnItemsSignal& signal) {
    engine::log::Info("Spawn items on {}", signal.SpawnCoordinates.ToString());
    SpawnItems(signal.ItemsIds, signal.SpawnCoordinates, signal.Placement);
}

void FieldService::OnSpawnSingleItem(const Signals::Map::SpawnSingleItemSignal& signal) {
    engine::log::Info("Spawn single item on {}", signal.SpawnCoordinates.ToString());
    SpawnItems({signal.ItemId}, signal.SpawnCoordinates, signal.Placement);
}

// The spawner is looked up before anything is placed. On an empty spawn cell the first new item
// may land there, and a later lookup would take it for the spawner. A building that spawned has
// its generation time restarted once, after the whole batch.
void FieldService::SpawnItems(const std::vector<std::string>& ids, const CellCoordinates& spawnCell,
                              SpawnItemPlacement placement) {
    const auto spawner = s_.Field.GetItemModelByFieldCoordinates(spawnCell);
    for (const std::string& id : ids) SpawnItem(id, spawnCell, placement);
    if (auto* building = dynamic_cast<MapItems::BuildingItemModel*>(spawner.get()); building != nullptr && s_.Time)
        building->SetGenerationStartTime(s_.Time->CurrentTime());
}

void FieldService::SpawnItem(const std::string& id, const CellCoordinates& spawnCell, SpawnItemPlacement placement) {
    const auto source = s_.Field.GetItemModelByFieldCoordinates(spawnCell);
    // The search for room starts from the spawner's footprint, or from a single cell if nothing
    // stands there.
    const Vector2Int sourceSize = source ? source->Size() : kOneCell;
    const auto model = s_.Constructor.CreateItemModel(id);
    if (!model) {
        engine::log::Error("FieldService: no item can be made of design {}; the spawn is ignored", id);
        return;
    }
    Vector2Int placedAt;
    if (PlaceNewItem(model, spawnCell.ArrayIndices, sourceSize, placement, &placedAt))
        OnNewItemAdded(model, CellCoordinates::FromArrayIndices(placedAt), spawnCell, false);
}

// Tries the given cell, then the nearest search result, and hands the item to a drone when neither
// works or the writer refuses. False means the item is not on the field; placedAt is written only
// on true, and callers register the item only then.
bool FieldService::PlaceNewItem(const ItemPtr& model, Vector2Int position, Vector2Int fromSize,
                                SpawnItemPlacement placement, Vector2Int* placedAt) {
    const Vector2Int size = model->Size();
    std::optional<Vector2Int> target;
    if (s_.Field.AreaPlayable(position, size) && s_.Field.AreaEmpty(position, size, model->RuntimeId()))
        target = position;
    if (!target) target = s_.Field.FindFreePosition(position, size, model->DesignId(), fromSize);
    // The search stops at a free spawn cell; an item larger than it looks on for free land that
    // fits it before it goes to a drone.
    if (!target && (size.x > 1 || size.y > 1) && fromSize != size)
        target = s_.Field.FindFreePosition(position, size, model->DesignId(), size);
    if (target && s_.Writer.TryPlaceItemOnField(target->x, target->y, *model)) {
        *placedAt = *target;
        return true;
    }
    // The drone gets just the design, so this model is not used any further.
    SendToDrone(model->DesignId(), placement);
    return false;
}

void FieldService::SendToDrone(const std::string& designId, SpawnItemPlacement placement) {
    engine::log::Info("FieldService: no free place for {}; it goes to a field drone", designId);
    if (s_.Drones != nullptr) {
        s_.Drones->CreateFieldDroneWithItem({designId, 1}, placement);
    } else {
        engine::log::Error("FieldService: no drone service; {} cannot be kept", designId);
    }
    // Sent in both cases, with or without a drone service.
    s_.SignalBus.Fire(Signals::Map::NotEnoughSpaceSignal{true});
}

// Shared by spawns, merge results and saved items. The playable flag and the subscription are set
// before the item is registered and announced, so listeners to the signal meet a model that is
// ready.
void FieldService::OnNewItemAdded(const ItemPtr& model, const CellCoordinates& itemCell, const CellCoordinates& spawnCell,
                                  bool createdFromMerge) {
    model->SetPlayable(s_.Field.IsCellPlayable(itemCell));
    // One subscription per runtime id, since a saved model comes through here again when another
    // grid is built. The weak pointer keeps the record from prolonging the model's life.
    if (!destroyedSubscriptions_.contains(model->RuntimeId())) {
        const auto subscription = model->Destroyed.Subscribe([this](BaseMapItemModel& destroyed) { OnItemDestroyed(destroyed); });
        destroyedSubscriptions_.emplace(model->RuntimeId(), std::make_pair(std::weak_ptr<BaseMapItemModel>(model), subscription));
    }
    s_.Items.AddMapItem(model, itemCell);
    s_.SignalBus.Fire(Signals::Map::ItemModelCreatedSignal(itemCell, spawnCell, model, createdFromMerge));
}

// Takes the item off the field and out of the collection before announcing it, so listeners no
// longer find it. The ids are copied first because they are needed after the collection has let go
// of the model.
void FieldService::OnItemDestroyed(BaseMapItemModel& model) {
    const std::string runtimeId = model.RuntimeId();
    const std::string designId = model.DesignId();
    if (const auto it = destroyedSubscriptions_.find(runtimeId); it != destroyedSubscriptions_.end()) {
        model.Destroyed.Unsubscribe(it->second.second);
        destroyedSubscriptions_.erase(it);
    }
    s_.Writer.RemoveItemFromField(model);
    s_.Items.RemoveItemModel(runtimeId);
    s_.SignalBus.Fire(Signals::Map::RemoveMapItemFromCollectionSignal(runtimeId, designId));
}

void FieldService::OnCellAvailabilityChanged(const Signals::Map::CellAvailabilityChangedSignal& signal) {
    if (const auto model = s_.Field.GetItemModelByFieldCoordinates(signal.CellCoordinates))
        model->SetPlayable(signal.CellAvailable);
}

// ---- merge results ----------------------------------------------------------------------------

void FieldService::OnMergeSuccess(const Signals::Merge::MergeResponseSuccessSignal& signal) {
    std::vector<std::string> destroy;
    destroy.reserve(signal.ItemsToDestroy.size());
    // The design the group merged: the target's when the mirror booster was dragged.
    std::string mergedDesign = signal.MergedItemsDesignId;
    for (const auto& [id, cell] : signal.ItemsToDestroy) {
        destroy.push_back(id);
        // When the booster was dragged, the first destroyed item that is not a booster supplies
        // the design; from then on this test fails and the rest are only collected.
        if (mergedDesign == mirrorBoosterId_)
            if (const auto model = s_.Items.GetItemModel(id); model && model->DesignId() != mirrorBoosterId_)
                mergedDesign = model->DesignId();
    }
    scope_.Spawn(PlaceMergeResults(std::move(destroy), signal.ItemsToCreate, std::move(mergedDesign)));
}

// The arguments are taken by value because the task goes on after the signal that carried them is
// gone.
engine::Task<void> FieldService::PlaceMergeResults(std::vector<std::string> itemsToDestroy,
                                                   std::vector<std::pair<CellCoordinates, std::string>> itemsToCreate,
                                                   std::string mergedItemsDesignId) {
    co_await engine::Delay(DelayBeforeDestroyMergedItems, scope_.Token());
    // If the service was disposed during the delay, nothing is destroyed or created.
    if (scope_.Token().IsCancellationRequested()) co_return;
    // The merged items go before any result is placed, so that results can use their cells.
    for (const std::string& id : itemsToDestroy)
        if (const auto model = s_.Items.GetItemModel(id)) model->SendItemDestroyed();
    for (const auto& [cell, designId] : itemsToCreate) {
        const auto model = s_.Constructor.CreateItemModel(designId);
        if (!model) {
            engine::log::Error("FieldService: no item can be made of merge result {}", designId);
            continue;
        }
        const Vector2Int size = model->Size();
        Vector2Int p = cell.ArrayIndices;
        if (!s_.Field.AreaPlayable(p, size)) {
            Vector2Int q = s_.Field.FindPosition(p, size, {}, size);
            // An answer equal to p counts as nothing found, and the second search asks for room
            // for one cell only. The item may therefore not fit at p, which PlaceNewItem tests
            // again.
            if (q == p) q = s_.Field.FindPosition(p, kOneCell, {}, size);
            p = q;
        }
        if (!s_.Field.AreaEmpty(p, size, model->RuntimeId())) {
            const std::vector<std::string> ids = GetItemRuntimeIdsInArea(p, size);
            const bool allMovable = std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
                const auto other = s_.Items.GetItemModel(id);
                return other && CanBeMoved(*other);
            });
            // The outcome can be ignored: if nothing was pushed, PlaceNewItem finds the area
            // occupied and looks for other room or a drone.
            if (allMovable) PushAside(ids, p, size);
        }
        Vector2Int placedAt;
        // The item went to a drone, so it must not be registered as standing on the field.
        if (!PlaceNewItem(model, p, size, SpawnItemPlacement::Field, &placedAt)) continue;
        // A building of the same design as the merged items is completed at once; one of another
        // design is left as constructed. This comes before OnNewItemAdded, so whoever hears of the
        // new item sees it completed.
        if (auto* building = dynamic_cast<MapItems::BuildingItemModel*>(model.get());
            building != nullptr && model->DesignId() == mergedItemsDesignId) {
            building->CompleteBuilding();
            model->Select(false);
        }
        const CellCoordinates placed = CellCoordinates::FromArrayIndices(placedAt);
        OnNewItemAdded(model, placed, placed, true);
    }
}

// ---- saved items at load ----------------------------------------------------------------------

void FieldService::OnFieldCellsCreated() {
    // Each grid that is built is announced once its items are shown.
    allSavedItemsModelsCreated_ = false;
    // Reset for each grid, or the done signal would be sent for the first one only.
    savedItemsDone_ = false;
    // OnSavedItemsGenerationDone dropped this subscription after the previous grid, so it is taken
    // up again before any model is announced.
    if (viewsReportItems_ && !listeningForViews_) {
        s_.SignalBus.Subscribe<Signals::Map::MapItemAddedToCollectionSignal>(this, &FieldService::OnAddItemToField);
        listeningForViews_ = true;
    }
    std::unordered_set<std::string> seen;
    for (int x = 0; x < s_.Grid.Width(); ++x) {
        for (int y = 0; y < s_.Grid.Height(); ++y) {
            CellData* cell = s_.Grid.GetCell(x, y);
            if (!cell->HasItem() || seen.contains(cell->RuntimeId)) continue;
            // A copy, since the cell's own id is wiped below if the model is missing.
            const std::string id = cell->RuntimeId;
            const auto model = s_.Items.GetItemModel(id);
            if (!model) {
                engine::log::Error("Could not find map item with runtimeId: {}", id);
                // The cell is freed so that no unknown item blocks it. The id is not put into
                // seen, so the other cells of a larger item are freed as the scan reaches them.
                cell->SetItemIds({});
                continue;
            }
            s_.Constructor.InitializeSavedModel(*model);
            // Of a multi-cell item only the pivot cell goes on, so the item is registered and
            // announced once, at its pivot.
            if (!(s_.Field.GetItemPivotPosition({x, y}) == Vector2Int{x, y})) continue;
            seen.insert(id);
            // Entered before OnNewItemAdded announces the model, because its view may report back
            // during that very call and must find its id here.
            if (viewsReportItems_) createItems_.push_back(id);
            model->AddDependencies(s_.Time, &s_.SignalBus);
            const CellCoordinates itemCell = CellCoordinates::FromArrayIndices(x, y);
            OnNewItemAdded(model, itemCell, itemCell, false);
            // The saved items are registered already (the profile load did it), so the
            // collection announces none of them: they are announced here, marked as saved, so
            // that what this run has not recorded yet (a discovery) is found again.
            if (model->Playable())
                s_.SignalBus.Fire(Signals::Map::NewPlayableItemAddedOnFieldSignal(itemCell, model, true));
        }
    }
    // Until now FinishRemoved could not end the load, even if the list ran empty between two
    // items.
    allSavedItemsModelsCreated_ = true;
    // Covers a field without saved items, views that do not report, and views that all reported
    // during the scan; otherwise the last report ends the load.
    if (createItems_.empty()) OnSavedItemsGenerationDone();
}

void FieldService::OnAddItemToField(const Signals::Map::MapItemAddedToCollectionSignal& signal) {
    // Without the function that maps a presenter to its runtime id, view reports are ignored.
    if (!signal.MapItemPresenterBase || !presenterRuntimeId_) return;
    OnItemViewShown(presenterRuntimeId_(*signal.MapItemPresenterBase));
}

void FieldService::OnItemViewShown(const std::string& runtimeId) { FinishRemoved(runtimeId); }

// A view that failed counts as dealt with; its id would otherwise stay in the list and the done
// signal would never come.
void FieldService::OnItemViewFailed(const std::string& runtimeId) {
    engine::log::Error("FieldService: no view for saved item {}; the load goes on without it", runtimeId);
    FinishRemoved(runtimeId);
}

void FieldService::FinishRemoved(const std::string& runtimeId) {
    // An id that is not waited for, such as that of an item spawned meanwhile, changes nothing.
    std::erase(createItems_, runtimeId);
    if (allSavedItemsModelsCreated_ && createItems_.empty() && !savedItemsDone_) OnSavedItemsGenerationDone();
}

// Sends the done signal once per grid. Listening stops because later views belong to new items,
// and the flag is set before the signal so that a report arriving while it is handled cannot send
// it again.
void FieldService::OnSavedItemsGenerationDone() {
    if (savedItemsDone_) return;
    if (listeningForViews_) {
        s_.SignalBus.TryUnsubscribe<Signals::Map::MapItemAddedToCollectionSignal>(this, &FieldService::OnAddItemToField);
        listeningForViews_ = false;
    }
    savedItemsDone_ = true;
    engine::log::Info("FieldService: every saved item is on the map");
    s_.SignalBus.Fire(Signals::Tutorial::SavedItemsGenerationDoneSignal{});
}

}  // namespace Game::Map
