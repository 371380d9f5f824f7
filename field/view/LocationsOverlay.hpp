#pragma once
// The land of the map and its locks: a ground tile under every field cell (water under cells
// where nothing can stand), a cloud over every locked cell that holds no house, and a lock marker
// at each locked location's lock-icon cell. A tap on locked land makes the location's clouds
// blink and fires LockedLocationClickedSignal; when a location is bought its clouds blow away and
// its marker goes.

#include "engine/di/Lifecycle.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/SpriteAtlas.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace engine {
class SignalBus;
class SpriteRenderer;
class ViewObject;
class ViewTree;
}  // namespace engine

namespace Signals::Input {
struct InputClickSignal;
}
namespace Signals::Location {
struct LocationPurchasedSignal;
}

namespace Game::Map {
class FieldDataModel;
class IFieldConfiguration;
class IGridCoordinatesConverter;
class IItemsModelsCollection;
}  // namespace Game::Map
namespace Services::AtlasLoader {
class IAtlasProvider;
}

namespace Game::Map::View {

class LocationsOverlay final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr int GroundSortingOrder = 0;
    static constexpr int CloudSortingOrder = 40;
    static constexpr int MarkerSortingOrder = 45;
    static constexpr float CloudSize = 1.3f;

    LocationsOverlay(engine::ViewTree& views, engine::SignalBus& signalBus, engine::TweenManager& tweens,
                     const IGridCoordinatesConverter& grid, const FieldDataModel& field,
                     const IFieldConfiguration& configs, const IItemsModelsCollection& models,
                     Services::AtlasLoader::IAtlasProvider* atlases);
    ~LocationsOverlay() override;

    void Initialize() override;
    void Dispose() override;

    // Places the clouds and markers of the locked locations (once the field and atlas are there).
    void Build();
    void SetAtlas(std::shared_ptr<engine::SpriteAtlas> atlas) { atlas_ = std::move(atlas); }
    bool Built() const { return built_; }
    std::size_t CloudCount() const { return clouds_.size(); }
    bool HasCloud(int gridX, int gridY) const { return clouds_.contains({gridX, gridY}); }
    const engine::ViewObject* Marker(const std::string& locationId) const;

private:
    void OnInitialLoadingFinished();
    static engine::Task<void> LoadAndBuild(LocationsOverlay* self, engine::CancellationToken token);
    void OnClick(const Signals::Input::InputClickSignal& signal);
    void OnLocationPurchased(const Signals::Location::LocationPurchasedSignal& signal);
    void Blink(const std::string& locationId);
    void RemoveCloud(engine::ViewObject& cloud);

    engine::ViewTree& views_;
    engine::SignalBus& signalBus_;
    engine::TweenManager& tweens_;
    const IGridCoordinatesConverter& grid_;
    const FieldDataModel& field_;
    const IFieldConfiguration& configs_;
    const IItemsModelsCollection& models_;
    Services::AtlasLoader::IAtlasProvider* atlases_;
    std::shared_ptr<engine::SpriteAtlas> atlas_;
    engine::ViewObject* cloudsRoot_ = nullptr;
    engine::ViewObject* groundRoot_ = nullptr;
    // Grid (x, y) -> cloud, and the location of each.
    std::map<std::pair<int, int>, engine::ViewObject*> clouds_;
    std::map<std::pair<int, int>, std::string> cloudLocation_;
    std::map<std::string, engine::ViewObject*> markers_;
    std::vector<engine::TweenHandle> blinks_;
    bool subscribed_ = false;
    bool built_ = false;
    engine::TaskScope scope_{"LocationsOverlay"};
};

}  // namespace Game::Map::View

namespace Installers {
// Binds the overlay in the map scene (after the items manager and the grid converter).
void BindLocationsOverlay(engine::SceneBuildContext& scene);
}  // namespace Installers
