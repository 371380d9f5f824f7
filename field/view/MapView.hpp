#pragma once
// The field's models get their faces on screen here.
//
//   MapItemsManager            builds item views (picture, plate, pick area, drag component,
//                              presenter) and keeps a pool of views per design id
//   MapItemsCollectionService  the registry of item views by runtime id
//   MapItemSelectionService    a click on a field cell selects the item standing there, or is an
//                              empty-cell click
//   MapView                    the grid converter of the map, and the view of every new item
//                              model (ItemModelCreatedSignal): taken from the pool, bound,
//                              registered and put on its cell
//
// Item pictures come from the Items atlas ("Icon_<design id>", houses "House_<id>_Ruined" /
// "_Restored"), the plates from "Plate_White", "Plate_Green" and "Plate_Red" of the same atlas.
// Views are created once the atlas is loaded; models created before wait in order. Main thread.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/view/SpriteAtlas.hpp"
#include "field/CellCoordinates.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "field/view/ItemMovementComponent.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class SignalBus;
class TweenManager;
class ViewObject;
class ViewTree;
}  // namespace engine

namespace Signals::Map {
struct ItemModelCreatedSignal;
struct AddMapItemToCollectionSignal;
struct RemoveMapItemFromCollectionSignal;
struct MapCellClickSignal;
}  // namespace Signals::Map

namespace Services::AtlasLoader {
class IAtlasProvider;
}

namespace Game::Map {
class IFieldDataProvider;
class IItemsModelsCollection;
class IItemGeneratorService;
namespace MapItems {
class BaseMapItemModel;
class BaseMapItemPresenter;
}  // namespace MapItems
}  // namespace Game::Map

namespace Game::Map::View {

// The sprite of an item's picture, by design id; null when the atlas has none.
std::shared_ptr<const engine::Sprite> ItemSprite(const engine::SpriteAtlas& atlas, const MapItems::BaseMapItemModel& model);

class IMapItemsManager {
public:
    virtual ~IMapItemsManager() = default;
    // A view for the design id (from the pool or new); null when it cannot be made.
    virtual MapItems::BaseMapItemPresenter* GetMapItem(const std::string& designId) = 0;
    virtual void Return(const std::string& designId, engine::ViewObject& view) = 0;
};

class MapItemsManager final : public IMapItemsManager {
public:
    struct Services {
        engine::SignalBus* SignalBus = nullptr;
        engine::TweenManager* Tweens = nullptr;
        const IGridCoordinatesConverter* Grid = nullptr;
        const IFieldDataProvider* Field = nullptr;
        IItemGeneratorService* Generator = nullptr;
        // Given to each item presenter (see MapItemPresenter::Services).
        std::function<bool(const std::string& designId, const std::string& runtimeId, std::vector<std::string> contents,
                           std::function<void()> open)>
            ChestWindow;
    };

    static constexpr int DefaultSortingOrder = 10;
    // The picture fills this share of a cell.
    static constexpr float ItemScale = 0.92f;

    MapItemsManager(engine::ViewTree& views, Services services);

    void SetAtlas(std::shared_ptr<engine::SpriteAtlas> atlas);
    // The grid the views stand on (the map view, which owns this manager's views).
    void SetGrid(const IGridCoordinatesConverter& grid) { services_.Grid = &grid; }
    const std::shared_ptr<engine::SpriteAtlas>& Atlas() const { return atlas_; }

    MapItems::BaseMapItemPresenter* GetMapItem(const std::string& designId) override;
    void Return(const std::string& designId, engine::ViewObject& view) override;

    // Where live item views hang (the layer the map input picks on).
    engine::ViewObject& ItemsRoot() const { return itemsRoot_; }
    std::size_t PooledCount(const std::string& designId) const;

private:
    engine::ViewObject& Build(const std::string& designId);

    engine::ViewTree& views_;
    Services services_;
    engine::ViewObject& itemsRoot_;
    engine::ViewObject* poolRoot_ = nullptr;
    std::shared_ptr<engine::SpriteAtlas> atlas_;
    std::unordered_map<std::string, std::vector<engine::ViewObject*>> pool_;
};

class IMapItemsCollectionService {
public:
    virtual ~IMapItemsCollectionService() = default;
    virtual MapItems::BaseMapItemPresenter* GetMapItem(const std::string& runtimeId) const = 0;
};

class MapItemsCollectionService final : public IMapItemsCollectionService,
                                        public engine::di::IInitializable,
                                        public engine::di::IDisposable {
public:
    explicit MapItemsCollectionService(engine::SignalBus& signalBus) : signalBus_(signalBus) {}
    ~MapItemsCollectionService() override { Dispose(); }
    void Initialize() override;
    void Dispose() override;

    MapItems::BaseMapItemPresenter* GetMapItem(const std::string& runtimeId) const override;
    // False (nothing changes) for a runtime id registered already.
    bool Add(const std::shared_ptr<MapItems::BaseMapItemPresenter>& presenter);
    const std::unordered_map<std::string, std::shared_ptr<MapItems::BaseMapItemPresenter>>& Items() const {
        return items_;
    }

private:
    void OnAdd(const Signals::Map::AddMapItemToCollectionSignal& signal);
    void OnRemove(const Signals::Map::RemoveMapItemFromCollectionSignal& signal);

    engine::SignalBus& signalBus_;
    std::unordered_map<std::string, std::shared_ptr<MapItems::BaseMapItemPresenter>> items_;
    bool subscribed_ = false;
};

class IMapItemSelectionService {
public:
    virtual ~IMapItemSelectionService() = default;
    virtual void SelectMapItemModel(const std::string& runtimeId, const CellCoordinates& coordinates) = 0;
};

class MapItemSelectionService final : public IMapItemSelectionService,
                                      public engine::di::IInitializable,
                                      public engine::di::IDisposable {
public:
    MapItemSelectionService(engine::SignalBus& signalBus, const IFieldDataProvider& field,
                            const IItemsModelsCollection& items)
        : signalBus_(signalBus), field_(field), items_(items) {}
    ~MapItemSelectionService() override { Dispose(); }
    void Initialize() override;
    void Dispose() override;

    void SelectMapItemModel(const std::string& runtimeId, const CellCoordinates& coordinates) override;
    const std::shared_ptr<MapItems::BaseMapItemModel>& Selected() const { return selected_; }

private:
    void OnCellClick(const Signals::Map::MapCellClickSignal& signal);
    void Select(std::shared_ptr<MapItems::BaseMapItemModel> model, const CellCoordinates& cell);

    engine::SignalBus& signalBus_;
    const IFieldDataProvider& field_;
    const IItemsModelsCollection& items_;
    std::shared_ptr<MapItems::BaseMapItemModel> selected_;
    bool subscribed_ = false;
};

class MapView final : public GridCoordinatesConverterImpl, public engine::di::IInitializable, public engine::di::IDisposable {
public:
    MapView(SceneGrid grid, engine::SignalBus& signalBus, MapItemsManager& manager,
            Services::AtlasLoader::IAtlasProvider* atlases, const IItemsModelsCollection& items);
    ~MapView() override;

    void Initialize() override;
    void Dispose() override;

    // Told the runtime id of each model that could get no view (so that nobody waits for it).
    void SetFailureHandler(std::function<void(const std::string& runtimeId)> handler) { onFailed_ = std::move(handler); }

    // While this answers false (the start-up tutorial runs), a new building is shown finished and
    // ready to produce.
    void SetStartupTutorialDone(std::function<bool()> done) { startupTutorialDone_ = std::move(done); }

    // Views wait for the atlas; true once it is there.
    bool Ready() const { return ready_; }
    // Creates the view of a model now (the atlas must be set).
    bool CreateView(const std::shared_ptr<MapItems::BaseMapItemModel>& model, const CellCoordinates& target,
                    const CellCoordinates& spawn, bool createdFromMerge);

private:
    struct Pending {
        std::shared_ptr<MapItems::BaseMapItemModel> model;
        CellCoordinates target, spawn;
        bool fromMerge = false;
    };
    void OnItemModelCreated(const Signals::Map::ItemModelCreatedSignal& signal);
    static engine::Task<void> LoadAtlas(MapView* self, engine::CancellationToken token);

    engine::SignalBus& signalBus_;
    MapItemsManager& manager_;
    Services::AtlasLoader::IAtlasProvider* atlases_;
    const IItemsModelsCollection& items_;
    std::vector<Pending> pending_;
    std::function<void(const std::string&)> onFailed_;
    std::function<bool()> startupTutorialDone_;
    bool ready_ = false;
    bool subscribed_ = false;
    engine::TaskScope scope_{"MapView"};
};

}  // namespace Game::Map::View
