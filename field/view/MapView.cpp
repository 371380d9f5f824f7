/*
 * Turns newly created item models into views on the map and keeps track of them. MapView hears of
 * a model by signal, queues it until the atlas load has ended, then takes a view from
 * MapItemsManager, which reuses pooled views by design id or builds new ones. It binds the view
 * and announces it on the bus, where MapItemsCollectionService files it by runtime id.
 * MapItemSelectionService works beside this and keeps the one selected model in step with cell
 * clicks. The manager needs its grid before the first view is built, and MapView supplies it in
 * its constructor.
 */
#include "field/view/MapView.hpp"

#include "app/graphics/AtlasProvider.hpp"
#include "app/signals/FlyItemSignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/HitArea.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "field/view/MapItemPresenter.hpp"

namespace Game::Map::View {

using MapItems::BaseMapItemModel;
using MapItems::BaseMapItemPresenter;

// Tries several names in turn. A restored house with design id "A" looks for "House_A_Restored",
// then "Icon_A", then "House_A_Ruined"; other items start at the icon. The last lookup is returned
// as it is, so callers must expect null.
std::shared_ptr<const engine::Sprite> ItemSprite(const engine::SpriteAtlas& atlas, const BaseMapItemModel& model) {
    if (const auto* house = dynamic_cast<const MapItems::HouseItemModel*>(&model)) {
        const std::string name = "House_" + model.DesignId() + (house->HouseRestored() ? "_Restored" : "_Ruined");
        if (auto sprite = atlas.GetSprite(name)) return sprite;
    }
    if (auto sprite = atlas.GetSprite("Icon_" + model.DesignId())) return sprite;
    return atlas.GetSprite("House_" + model.DesignId() + "_Ruined");
}

// --- MapItemsManager ---------------------------------------------------------------------------

MapItemsManager::MapItemsManager(engine::ViewTree& views, Services services)
    : views_(views), services_(services), itemsRoot_(views.CreateRoot("MapItems")) {}

void MapItemsManager::SetAtlas(std::shared_ptr<engine::SpriteAtlas> atlas) { atlas_ = std::move(atlas); }

engine::ViewObject& MapItemsManager::Build(const std::string& designId) {
    auto& root = itemsRoot_.CreateChild("Item_" + designId);
    // MapView::CreateView finds this child by its name to set the picture and the offset, so the
    // name has to stay the same in both places.
    auto& container = root.CreateChild("Container");
    auto& picture = container.AddComponent<engine::SpriteRenderer>();
    picture.size = {ItemScale, ItemScale};
    picture.sortingOrder = DefaultSortingOrder;
    auto& plateObject = root.CreateChild("Plate");
    auto& plate = plateObject.AddComponent<engine::SpriteRenderer>();
    plate.size = {1.0f, 1.0f};
    // One step below the picture, so the plate is drawn behind its item.
    plate.sortingOrder = DefaultSortingOrder - 1;
    auto& hit = root.AddComponent<engine::HitArea>();
    hit.size = {ItemScale, ItemScale};
    ItemMovementComponent::Parts parts;
    parts.ItemSprite = &picture;
    parts.Plate = &plate;
    parts.Collider = &hit;
    parts.DefaultSortingOrder = DefaultSortingOrder;
    // The plate sprites are fetched only here, while CreateView sets the picture on each use. A
    // view built before the atlas arrives would stay without plates when reused, which is one
    // reason MapView waits for the load.
    if (atlas_) {
        parts.Plates.White = atlas_->GetSprite("Plate_White");
        parts.Plates.Green = atlas_->GetSprite("Plate_Green");
        parts.Plates.Red = atlas_->GetSprite("Plate_Red");
        plate.spriteAsset = parts.Plates.White;
    }
    // The bus, tweens, grid and field are dereferenced without a test, so all four must be set
    // before the first Build.
    auto& movement = root.AddComponent<ItemMovementComponent>(*services_.SignalBus, *services_.Tweens, *services_.Grid,
                                                              *services_.Field, parts);
    MapItems::MapItemPresenter::Services presenterServices;
    presenterServices.SignalBus = services_.SignalBus;
    presenterServices.Tweens = services_.Tweens;
    presenterServices.Field = services_.Field;
    presenterServices.Generator = services_.Generator;
    presenterServices.ChestWindow = services_.ChestWindow;
    // Reads atlas_ at the time of the call, so an atlas set later also reaches views that already
    // exist. It captures this, as does the callback below, so the manager must outlive its views.
    presenterServices.Picture = [this](const BaseMapItemModel& model) -> std::shared_ptr<const engine::Sprite> {
        return atlas_ ? ItemSprite(*atlas_, model) : nullptr;
    };
    presenterServices.ReturnToPool = [this](const std::string& id, engine::ViewObject& view) { Return(id, view); };
    root.AddComponent<MapItems::MapItemPresenter>(std::move(presenterServices), movement, container);
    return root;
}

BaseMapItemPresenter* MapItemsManager::GetMapItem(const std::string& designId) {
    engine::ViewObject* view = nullptr;
    // Creates an empty stack the first time a design id is asked for. Views come off the back, so
    // the one returned last is reused first.
    auto& stack = pool_[designId];
    while (!stack.empty() && view == nullptr) {
        view = stack.back();
        stack.pop_back();
        // The pool holds plain pointers and does not own the views. One that was destroyed in the
        // meantime is dropped, and the loop tries the next.
        if (!engine::ViewObject::IsAlive(view)) view = nullptr;
    }
    if (view != nullptr) {
        view->SetParent(&itemsRoot_, false);
        // The last model may have hidden this view through OnPlayable, so it is switched on again
        // before it is bound.
        view->SetActive(true);
    } else {
        view = &Build(designId);
    }
    return view->GetComponent<BaseMapItemPresenter>();
}

void MapItemsManager::Return(const std::string& designId, engine::ViewObject& view) {
    // The pool root is made on the first return and is inactive, which keeps the views parked
    // under it out of sight.
    if (poolRoot_ == nullptr) {
        poolRoot_ = &views_.CreateRoot("MapItemsPoolRoot");
        poolRoot_->SetActive(false);
    }
    // Drops the model and its subscriptions, so a parked view does not go on reacting to a model.
    // After OnModelDestroyed this has already happened, and the call finds no model.
    if (auto* presenter = view.GetComponent<BaseMapItemPresenter>()) presenter->Reset();
    view.SetParent(poolRoot_, false);
    pool_[designId].push_back(&view);
}

std::size_t MapItemsManager::PooledCount(const std::string& designId) const {
    const auto it = pool_.find(designId);
    // Counts stored pointers, including views that have died since; GetMapItem is what weeds those
    // out.
    return it == pool_.end() ? 0 : it->second.size();
}

// --- MapItemsCollectionService -------------------------------------------------------------------

void MapItemsCollectionService::Initialize() {
    // The flag makes a repeated call do nothing, so a signal is not handled twice.
    if (subscribed_) return;
    signalBus_.Subscribe<Signals::Map::AddMapItemToCollectionSignal>(this, &MapItemsCollectionService::OnAdd);
    signalBus_.Subscribe<Signals::Map::RemoveMapItemFromCollectionSignal>(this, &MapItemsCollectionService::OnRemove);
    subscribed_ = true;
}

void MapItemsCollectionService::Dispose() {
    if (!subscribed_) return;
    signalBus_.TryUnsubscribe<Signals::Map::AddMapItemToCollectionSignal>(this, &MapItemsCollectionService::OnAdd);
    signalBus_.TryUnsubscribe<Signals::Map::RemoveMapItemFromCollectionSignal>(this, &MapItemsCollectionService::OnRemove);
    subscribed_ = false;
}

bool MapItemsCollectionService::Add(const std::shared_ptr<BaseMapItemPresenter>& presenter) {
    if (!presenter) return false;
    // Files the presenter under the id it has now, so it must already be bound to its model. If
    // the id is taken, the existing entry stays and the result is false.
    return items_.emplace(presenter->RuntimeId(), presenter).second;
}

void MapItemsCollectionService::OnAdd(const Signals::Map::AddMapItemToCollectionSignal& signal) {
    // A null presenter ends up here as well and is logged with an empty id. In either case no
    // added signal is sent.
    if (!Add(signal.MapItemPresenterBase)) {
        engine::log::Error("MapItemsCollectionService: the item {} is registered already",
                           signal.MapItemPresenterBase ? signal.MapItemPresenterBase->RuntimeId() : std::string());
        return;
    }
    signalBus_.Fire(Signals::Map::MapItemAddedToCollectionSignal{signal.MapItemPresenterBase});
}

void MapItemsCollectionService::OnRemove(const Signals::Map::RemoveMapItemFromCollectionSignal& signal) {
    items_.erase(signal.RuntimeId);
}

BaseMapItemPresenter* MapItemsCollectionService::GetMapItem(const std::string& runtimeId) const {
    const auto it = items_.find(runtimeId);
    // Presenters are pooled, so an entry can outlast its binding. If the one filed under "a" now
    // serves "b", its current id no longer matches and the lookup fails instead of returning
    // another item's view.
    if (it == items_.end() || !it->second || it->second->RuntimeId() != runtimeId) {
        engine::log::Error("MapItemsCollectionService:: GetMapItem() Error! Item with runtimeId:  {} not in collection.. ",
                           runtimeId);
        return nullptr;
    }
    return it->second.get();
}

// --- MapItemSelectionService ---------------------------------------------------------------------

void MapItemSelectionService::Initialize() {
    if (subscribed_) return;
    signalBus_.Subscribe<Signals::Map::MapCellClickSignal>(this, &MapItemSelectionService::OnCellClick);
    subscribed_ = true;
}

void MapItemSelectionService::Dispose() {
    if (!subscribed_) return;
    signalBus_.TryUnsubscribe<Signals::Map::MapCellClickSignal>(this, &MapItemSelectionService::OnCellClick);
    subscribed_ = false;
}

void MapItemSelectionService::OnCellClick(const Signals::Map::MapCellClickSignal& signal) {
    const CellCoordinates& cell = signal.ClickCellCoordinates;
    // A cell that is not playable counts as empty even when an item stands on it, so clicking it
    // clears the selection.
    const std::string runtimeId = field_.IsCellPlayable(cell) ? field_.GetItemRuntimeIdAtCell(cell) : std::string();
    if (!runtimeId.empty()) {
        Select(items_.GetItemModel(runtimeId), cell);
        return;
    }
    signalBus_.Fire(Signals::Map::MapEmptyCellClickedSignal{});
    if (selected_) {
        // The selection is emptied before the model is told. If a handler of Select(false) selects
        // something else, that new selection is not wiped out afterwards.
        auto previous = std::move(selected_);
        selected_.reset();
        previous->Select(false);
    }
}

void MapItemSelectionService::SelectMapItemModel(const std::string& runtimeId, const CellCoordinates& coordinates) {
    Select(items_.GetItemModel(runtimeId), coordinates);
}

void MapItemSelectionService::Select(std::shared_ptr<BaseMapItemModel> model, const CellCoordinates& cell) {
    // Runs even when the same model is chosen again, which then gets Select(false) followed by
    // Select(true).
    if (selected_) selected_->Select(false);
    selected_ = std::move(model);
    // An unknown runtime id ends here with nothing selected: the former item has been deselected
    // and no pressed signal goes out.
    if (!selected_) {
        engine::log::Info("selected item {}", cell.ToString());
        return;
    }
    // Select(true) can open a chest and destroy it on the spot, or lead a handler to change
    // selected_. The extra pointer keeps the model valid for the signal and the log line below.
    auto keep = selected_;
    keep->Select(true);
    signalBus_.Fire(Signals::MapItems::MapItemPressedSignal{keep->DesignId(), keep->RuntimeId(), cell});
    engine::log::Info("Selected Map Item with DesignId: {} RuntimeId: {} on {}", keep->DesignId(), keep->RuntimeId(),
                      cell.ToString());
}

// --- MapView -------------------------------------------------------------------------------------

MapView::MapView(SceneGrid grid, engine::SignalBus& signalBus, MapItemsManager& manager,
                 Services::AtlasLoader::IAtlasProvider* atlases, const IItemsModelsCollection& items)
    : GridCoordinatesConverterImpl(grid), signalBus_(signalBus), manager_(manager), atlases_(atlases), items_(items) {
    // MapView is itself the grid converter that Build passes to the movement components, so this
    // has to come before any view is requested.
    manager_.SetGrid(*this);
}

MapView::~MapView() { Dispose(); }

void MapView::Initialize() {
    if (subscribed_) return;
    // Subscribed before the load starts, so models created while the atlas is on its way are
    // queued and not missed.
    signalBus_.Subscribe<Signals::Map::ItemModelCreatedSignal>(this, &MapView::OnItemModelCreated);
    subscribed_ = true;
    // With an atlas already present, or no provider to ask, there is nothing to wait for and
    // models get their views at once.
    if (manager_.Atlas() || atlases_ == nullptr) {
        ready_ = true;
        return;
    }
    scope_.Spawn(LoadAtlas(this, scope_.Token()));
}

void MapView::Dispose() {
    // Comes first so that a load still under way is cancelled before anything else is let go.
    scope_.Dispose();
    if (!subscribed_) return;
    signalBus_.TryUnsubscribe<Signals::Map::ItemModelCreatedSignal>(this, &MapView::OnItemModelCreated);
    subscribed_ = false;
}

engine::Task<void> MapView::LoadAtlas(MapView* self, engine::CancellationToken token) {
    auto atlas = co_await self->atlases_->AsyncGetAtlas("Items");
    // Tested before self is used again, because MapView may have been disposed of during the wait.
    if (token.IsCancellationRequested()) co_return;
    if (!atlas) engine::log::Error("MapView: the Items atlas is missing; items are drawn without pictures");
    // A missing atlas does not stop the map: null is stored, and the queued items still get their
    // views.
    self->manager_.SetAtlas(std::move(atlas));
    // Set before the queue is worked off, and the queue is moved out first. CreateView fires
    // signals, and a model created in answer then goes straight to CreateView instead of growing
    // the list being walked.
    self->ready_ = true;
    auto pending = std::move(self->pending_);
    self->pending_.clear();
    for (auto& entry : pending) {
        // A model destroyed while its view waited gets none (and nobody waits for it).
        if (entry.model->PendingForRemove() || self->items_.GetItemModel(entry.model->RuntimeId()) != entry.model) {
            if (self->onFailed_) self->onFailed_(entry.model->RuntimeId());
            continue;
        }
        self->CreateView(entry.model, entry.target, entry.spawn, entry.fromMerge);
    }
}

void MapView::OnItemModelCreated(const Signals::Map::ItemModelCreatedSignal& signal) {
    if (!signal.ItemModel) return;
    if (!ready_) {
        pending_.push_back({signal.ItemModel, signal.TargetCoordinates, signal.SpawnCoordinates, signal.CreatedFromMerge});
        return;
    }
    CreateView(signal.ItemModel, signal.TargetCoordinates, signal.SpawnCoordinates, signal.CreatedFromMerge);
}

// Prepares the picture, binds the model, registers the presenter, places the view and then reports
// success, in that order. Returns false only when the manager has no presenter to give, after
// telling onFailed_.
bool MapView::CreateView(const std::shared_ptr<BaseMapItemModel>& model, const CellCoordinates& target,
                         const CellCoordinates& spawn, bool createdFromMerge) {
    BaseMapItemPresenter* presenter = manager_.GetMapItem(model->DesignId());
    if (presenter == nullptr) {
        engine::log::Error("Could not create map item: {}\nno view for it", model->DesignId());
        if (onFailed_) onFailed_(model->RuntimeId());
        return false;
    }
    // Buildings made while the start-up tutorial runs stand finished and ready.
    if (auto* building = dynamic_cast<MapItems::BuildingItemModel*>(model.get());
        building != nullptr && startupTutorialDone_ && !startupTutorialDone_()) {
        // Done before the presenter is bound, so the view starts out from the finished state.
        // Without a startupTutorialDone_ callback the tutorial counts as over.
        building->CompleteBuilding();
        building->SkipGeneration();
    }
    auto& object = presenter->Object();
    if (auto* picture = object.Find("Container") ? object.Find("Container")->GetComponent<engine::SpriteRenderer>()
                                                 : nullptr) {
        // Set on each use, because a pooled view still carries the picture and size of its last
        // item.
        picture->spriteAsset = manager_.Atlas() ? ItemSprite(*manager_.Atlas(), *model) : nullptr;
        const engine::Vector2Int size = model->Size();
        picture->size = {MapItemsManager::ItemScale * static_cast<float>(size.x),
                         MapItemsManager::ItemScale * static_cast<float>(size.y)};
    }
    // Must come before the registration below: the collection files presenters by runtime id,
    // which is empty until a model is bound.
    presenter->Initialize(model);
    // The pick area and picture of a larger item cover its whole footprint from its pivot cell.
    const engine::Vector2Int size = model->Size();
    // Shifts the centre from the pivot cell to the middle of the footprint. With a cell size of 1,
    // a 2 by 2 item moves by (0.5, 0.5), a 3 by 1 item by (1, 0) and a single cell item not at
    // all.
    const engine::Vector2 offset{(static_cast<float>(size.x) - 1.0f) * 0.5f * Grid().CellSize,
                                 (static_cast<float>(size.y) - 1.0f) * 0.5f * Grid().CellSize};
    if (auto* hit = object.GetComponent<engine::HitArea>()) {
        hit->size = {MapItemsManager::ItemScale * static_cast<float>(size.x),
                     MapItemsManager::ItemScale * static_cast<float>(size.y)};
        hit->offset = offset;
    }
    if (auto* container = object.Find("Container")) container->SetLocalPosition({offset.x, offset.y, 0.0f});
    // The view object owns the presenter, so the deleter does nothing. This pointer only fits the
    // signal's type, and holding it in the collection does not keep the presenter alive.
    std::shared_ptr<BaseMapItemPresenter> shared(presenter, [](BaseMapItemPresenter*) {});
    signalBus_.Fire(Signals::Map::AddMapItemToCollectionSignal{shared});
    engine::Vector3Int cell = target.GridCoordinates;
    cell.z = 0;
    // An item that appears where it belongs grows in on the spot; otherwise it is first placed on
    // the spawn cell.
    if (spawn == target) {
        presenter->Movement()->Initialize(model, cell);
        presenter->PlayCreateAnimation();
    } else {
        // The view travels from the spawn cell to its place: it jumps there when the map's fly
        // service is bound, else it glides.
        engine::Vector3Int from = spawn.GridCoordinates;
        from.z = 0;
        presenter->Movement()->Initialize(model, from);
        // Asked beforehand because a signal that nobody hears would leave the view standing on its
        // spawn cell.
        if (signalBus_.SubscriberCount<Signals::FlyItems::FlyItemToPositionSignal>() > 0) {
            signalBus_.Fire(Signals::FlyItems::FlyItemToPositionSignal(model->RuntimeId(), spawn, target, nullptr));
        } else {
            presenter->Movement()->GlideTo(cell, ItemMovementComponent::FlyDuration);
        }
    }
    // Sent last, so a listener that looks the item up by runtime id finds it registered and
    // already given its movement.
    if (createdFromMerge) {
        signalBus_.Fire(Signals::Map::MapItemGeneratedOnMergeSuccessSignal{model->RuntimeId()});
    } else {
        signalBus_.Fire(Signals::Map::MapItemGeneratedSuccessSignal{model->RuntimeId()});
    }
    return true;
}

}  // namespace Game::Map::View
