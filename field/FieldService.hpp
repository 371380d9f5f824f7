#pragma once
// The field's driver in the map scene. It reacts to signals only: while an item is dragged it
// previews the merge group under it; on the drop it moves the item, merges, pushes small items
// aside or sends the item back; it places the items any subsystem asks to spawn; a quarter of a
// second after a merge it destroys the merged items and places the results; and at load it turns
// the saved items on the grid into models with views and announces SavedItemsGenerationDoneSignal
// once all of them are shown.
//
// Every write goes through the guarded placement (inside the field, playable, free). A spawned
// item or merge result with no free place is not written but handed to a field drone with
// NotEnoughSpaceSignal, so no path loses an item or puts two items on one cell. A push-aside finds
// every pushed item a place first; when one has none the drop is refused and nothing moves.
//
// A special worker dropped on a building, obstacle, mine or house that needs a worker hands the
// job to the worker service (the drop handler set by the item production) and goes back home.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "field/CellCoordinates.hpp"
#include "field/SpawnItemPlacement.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {
class SignalBus;
}
namespace Core::Services {
class ITimeProvider;
}
namespace Signals::Map {
struct FieldCellsCreatedSignal;
struct CellAvailabilityChangedSignal;
struct MapItemDragSignal;
struct MapDragEndSignal;
struct SpawnItemsSignal;
struct SpawnSingleItemSignal;
struct MapItemAddedToCollectionSignal;
}  // namespace Signals::Map
namespace Signals::Merge {
struct MergeResponseSuccessSignal;
}
namespace Game::Workers {
class IWorkerDataProvider;
}
namespace Game::Drones {
class IDroneService;
}

namespace Game::Map {

class FieldDataModel;
class IFieldDataProvider;
class IFieldDataWriter;
class IItemsModelsCollection;
class IFieldConfiguration;
class MapModelConstructor;
namespace Merge {
class IMergeService;
class IMergeCalculationService;
}  // namespace Merge
namespace MapItems {
class BaseMapItemModel;
class BaseMapItemPresenter;
}  // namespace MapItems

class IFieldService {
public:
    virtual ~IFieldService() = default;
};

class FieldService : public IFieldService, public engine::di::IDisposable {
public:
    static constexpr double DelayBeforeDestroyMergedItems = 0.25;
    static constexpr int MinimumItemsCountForMerge = 3;

    struct Services {
        engine::SignalBus& SignalBus;
        FieldDataModel& Grid;
        IFieldDataProvider& Field;
        IFieldDataWriter& Writer;
        IItemsModelsCollection& Items;
        MapModelConstructor& Constructor;
        Merge::IMergeService& MergeService;
        Merge::IMergeCalculationService& Calculation;
        const Workers::IWorkerDataProvider& Workers;
        const IFieldConfiguration& Configs;
        const Core::Services::ITimeProvider* Time;
        Drones::IDroneService* Drones;
    };

    // `viewsReportItems`: whether item views announce themselves (MapItemAddedToCollectionSignal);
    // without them the load ends as soon as every saved item has its model.
    FieldService(Services services, bool viewsReportItems);
    ~FieldService() override;

    // The eight subscriptions, in order.
    void Initialize();
    void Dispose() override;

    // Starts a special worker's job on the item at `drop`; true when the drop was taken (the
    // worker then goes back to its cell). Without one a special worker drops like any item.
    using SpecialWorkerDrop = std::function<bool(const std::string& workerRuntimeId, const CellCoordinates& drop)>;
    void SetSpecialWorkerDrop(SpecialWorkerDrop drop) { specialWorkerDrop_ = std::move(drop); }

    // The runtime ids of saved items whose views have not appeared yet.
    const std::vector<std::string>& PendingSavedItems() const { return createItems_; }
    bool SavedItemsDone() const { return savedItemsDone_; }

    // The view of this item appeared (what MapItemAddedToCollectionSignal reports).
    void OnItemViewShown(const std::string& runtimeId);
    // A view could not be created for this item: the load does not wait for it.
    void OnItemViewFailed(const std::string& runtimeId);
    // How the runtime id is read from a presenter of MapItemAddedToCollectionSignal; given by the
    // map's views, which then report their items: from the next load on, the load waits for the
    // view (or the failure) of every saved item.
    void SetPresenterRuntimeIdReader(std::function<std::string(const MapItems::BaseMapItemPresenter&)> reader) {
        presenterRuntimeId_ = std::move(reader);
        viewsReportItems_ = presenterRuntimeId_ != nullptr;
    }

private:
    using ItemPtr = std::shared_ptr<MapItems::BaseMapItemModel>;

    void OnAddItemToField(const Signals::Map::MapItemAddedToCollectionSignal& signal);
    void OnFieldCellsCreated();
    void OnCellAvailabilityChanged(const Signals::Map::CellAvailabilityChangedSignal& signal);
    void OnMapDrag(const Signals::Map::MapItemDragSignal& signal);
    void OnMapDragEnd(const Signals::Map::MapDragEndSignal& signal);
    void OnSpawnItems(const Signals::Map::SpawnItemsSignal& signal);
    void OnSpawnSingleItem(const Signals::Map::SpawnSingleItemSignal& signal);
    void OnMergeSuccess(const Signals::Merge::MergeResponseSuccessSignal& signal);

    engine::Task<void> PlaceMergeResults(std::vector<std::string> itemsToDestroy,
                                         std::vector<std::pair<CellCoordinates, std::string>> itemsToCreate,
                                         std::string mergedItemsDesignId);
    void FinishRemoved(const std::string& runtimeId);

    bool IsItemMergeable(const MapItems::BaseMapItemModel& model) const;
    std::string GetDesignIdForMerge(const std::string& dragged, const std::string& target) const;
    bool CanBeMoved(const MapItems::BaseMapItemModel& model) const;
    bool CanBeMovedBy(const MapItems::BaseMapItemModel& target, const std::string& draggedRuntimeId) const;
    const std::vector<std::string>& GetItemRuntimeIdsInArea(engine::Vector2Int start, engine::Vector2Int size);
    engine::Vector2Int GetShiftForPivot(const MapItems::BaseMapItemModel& model, engine::Vector2Int dragStart) const;
    bool CanBeMerged(MapItems::BaseMapItemModel& dragged, engine::Vector2Int drop, const std::vector<std::string>& items);
    void SelectItemsForMerge(bool select, const std::string& draggedRuntimeId, const CellCoordinates& targetCell);
    void ClearSelection() { SelectItemsForMerge(false, {}, CellCoordinates{}); }

    void MoveMapItemToCell(MapItems::BaseMapItemModel& model, engine::Vector2Int cell);
    // Moves every item of `ids` out of the area at `area` of `size`, each to the nearest free place
    // outside it; with `dropped` (already off the field) that item takes the area. All or nothing:
    // when one finds no room every move is undone and false returned. The moved items learn their
    // new cells only when all moved.
    bool PushAside(const std::vector<std::string>& ids, engine::Vector2Int area, engine::Vector2Int size,
                   MapItems::BaseMapItemModel* dropped = nullptr);

    void SpawnItems(const std::vector<std::string>& ids, const CellCoordinates& spawnCell, SpawnItemPlacement placement);
    void SpawnItem(const std::string& id, const CellCoordinates& spawnCell, SpawnItemPlacement placement);
    // Writes a new model at `position` when its area is free, else at the nearest free place from
    // there (searched around `fromSize`); with none it goes to a field drone. True when placed.
    bool PlaceNewItem(const ItemPtr& model, engine::Vector2Int position, engine::Vector2Int fromSize,
                      SpawnItemPlacement placement, engine::Vector2Int* placedAt);
    void SendToDrone(const std::string& designId, SpawnItemPlacement placement);
    void OnNewItemAdded(const ItemPtr& model, const CellCoordinates& itemCell, const CellCoordinates& spawnCell,
                        bool createdFromMerge);
    void OnItemDestroyed(MapItems::BaseMapItemModel& model);
    void OnSavedItemsGenerationDone();

    Services s_;
    bool viewsReportItems_;
    bool initialized_ = false;
    bool listeningForViews_ = false;
    std::vector<engine::Vector2Int> selectedItemsForMerge_;
    std::vector<std::string> runtimeIdsInArea_;
    std::vector<std::string> createItems_;
    bool allSavedItemsModelsCreated_ = false;
    bool savedItemsDone_ = false;
    std::string mirrorBoosterId_;
    // Destroyed subscriptions by runtime id.
    std::unordered_map<std::string, std::pair<std::weak_ptr<MapItems::BaseMapItemModel>, std::uint64_t>>
        destroyedSubscriptions_;
    std::function<std::string(const MapItems::BaseMapItemPresenter&)> presenterRuntimeId_;
    SpecialWorkerDrop specialWorkerDrop_;
    engine::TaskScope scope_{"FieldService"};
};

}  // namespace Game::Map
