#pragma once
// The land of the map and its locks: a ground tile under every field cell (water under cells
// where nothing can stand), a cloud over every locked cell that holds no house, and a lock marker
// at each locked location's lock-icon cell. A tap on locked land makes the location's clouds
// blink and fires LockedLocationClickedSignal; when a location is bought its clouds blow away and
// its marker goes. A location that may be bought shows a panel under its marker: the location
// currency it has of its price ("3/5" and a bar) and a buy button, which asks the purchase hook.
// Until then the marker lists what keeps the location closed, one row per requirement: the item
// to discover (its picture) and the player level (its number), each with a lock that turns into a
// check mark once it is met.

#include "engine/di/Lifecycle.hpp"
#include "field/CellCoordinates.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/SpriteAtlas.hpp"
#include "engine/view/ViewHandle.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/tasks/TaskScope.hpp"

#include "engine/signals/ScopedConnection.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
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
namespace Game::MidasTouch {
class IMidasModeState;
}

namespace Game::Map::Locations {

// The purchase panel of one locked location, on its marker: what the pointer arrow and the
// purchase tutorial look for once it can be used.
class PurchaseLocationUI {
public:
    PurchaseLocationUI(std::string locationId, engine::ViewObject& panel, engine::ViewObject& button);
    const std::string& LocationId() const { return locationId_; }
    // The panel and its buy button (the point the arrow aims at); null once gone.
    engine::ViewObject* Panel() const;
    engine::ViewObject* LocationUI() const;

private:
    std::string locationId_;
    engine::ViewHandle panel_, button_;
};

}  // namespace Game::Map::Locations

namespace Game::Map::View {

class IMapHoverPicker;

class LocationsOverlay final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    // What the panels ask of the location rules (unset: no panel is shown).
    struct PurchaseHooks {
        std::function<bool(const std::string& locationId)> Available;  // may be bought now
        std::function<int(const std::string& locationId)> Price;
        std::function<int()> Balance;                                 // location currency
        std::function<bool(const std::string& locationId)> Purchase;  // true when bought
    };
    // What a tap on locked land asks of the game to explain what keeps the land closed (each
    // unset hook: that explanation is left out).
    struct ExplainHooks {
        std::function<bool()> StartupTutorialDone;  // before it, a tap on locked land does nothing
        std::function<int(const std::string& locationId)> UnlockLevel;    // 0 unless locked by level
        std::function<bool(const std::string& locationId)> LockedByObject;
        std::function<std::string(int level)> InsufficientLevelText;      // translated, with the level
        std::function<bool()> FingerControl;                              // the camera follows fingers
        std::function<void()> LocationTip;  // points at what earns location currency
    };
    // What the requirement rows ask of the location rules (each unset hook: that row is left out).
    struct RequirementHooks {
        std::function<std::string(const std::string& locationId)> UnlockObject;  // empty: none
        std::function<int(const std::string& locationId)> UnlockLevel;
        std::function<bool(const std::string& locationId)> LockedByObject;
        std::function<bool(const std::string& locationId)> LockedByLevel;
    };
    // One requirement row as it is shown (for the state dump).
    struct RequirementRow {
        std::string Kind;  // "item" or "level"
        std::string Value;  // the design id or the level
        bool Open = false;
    };
    static constexpr int PanelSortingOrder = 46;
    static constexpr int DigitSlots = 7;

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

    void SetPurchaseHooks(PurchaseHooks hooks) { hooks_ = std::move(hooks); }
    void SetExplainHooks(ExplainHooks hooks) { explain_ = std::move(hooks); }
    void SetRequirementHooks(RequirementHooks hooks) { requirements_ = std::move(hooks); }
    // The requirement rows a marker shows now (none while its panel is shown or it is gone).
    std::vector<RequirementRow> RequirementRows(const std::string& locationId) const;
    // The locations whose markers have requirement rows, in id order.
    std::vector<std::string> LocationsWithRows() const;
    // What floats over the map (fireflies, drones, the gull, Midas hints): a tap one of them takes
    // is not a tap on the land below.
    void SetHoverPickers(const IMapHoverPicker* hover) { hover_ = hover; }
    // Shows the panels of the locations that may be bought now, with the current balance.
    void RefreshPanels();
    // The panel's text as its digit sprites spell it ("3/5"); empty when no panel is shown.
    std::string PanelText(const std::string& locationId) const;
    // The world centre of the panel's buy button; none while no panel is shown.
    std::optional<engine::Vector2> BuyButton(const std::string& locationId) const;
    // The panel's buy button while the panel is shown; null otherwise.
    engine::ViewObject* BuyButtonObject(const std::string& locationId) const;

    // The lock markers (and their panels) hide while the Midas Touch mode is on, and come back
    // when it ends. Follows the mode's state from Initialize to Dispose.
    void FollowMidasMode(std::shared_ptr<MidasTouch::IMidasModeState> state) { midas_ = std::move(state); }
    void SetMidasModeActive(bool active);
    bool MarkersHidden() const { return midasActive_; }
    // Lock markers on screen now.
    std::size_t ShownMarkerCount() const;

private:
    void OnInitialLoadingFinished();
    static engine::Task<void> LoadAndBuild(LocationsOverlay* self, engine::CancellationToken token);
    // A location that became available is shown once no window is open: a second after the last
    // one closed the camera flies to its marker, and the purchase panel pops up there.
    static engine::Task<void> RevealWhenFree(LocationsOverlay* self, std::string locationId, engine::CancellationToken token);
    void Reveal(const std::string& locationId);

public:
    // Camera flights to a newly available location so far (for the state dump).
    int Reveals() const { return reveals_; }
    // Times a purchase panel was announced as usable (for the state dump).
    int PanelsAnnounced() const { return announced_; }

private:
    void OnClick(const Signals::Input::InputClickSignal& signal);
    void OnLocationPurchased(const Signals::Location::LocationPurchasedSignal& signal);
    void Blink(const std::string& locationId);
    void Explain(const std::string& locationId);
    void OnDropOnLockedLand(const CellCoordinates& cell);
    void RemoveCloud(engine::ViewObject& cloud);
    void BuildPanel(const std::string& locationId, engine::ViewObject& marker);
    void BuildRows(const std::string& locationId, engine::ViewObject& marker);
    // Writes "have/price" and fills the bar to have / price.
    void ShowAmount(const std::string& locationId, int have, int price);
    // Runs the shown balance up (or down) to `to` with its bar; a balance that just reached the
    // price then announces the panel as usable.
    void CountTo(const std::string& locationId, int from, int to, int price, bool reached);
    // PurchaseLocationUIBecameVisibleSignal and the arrow at the panel's buy button.
    void AnnounceUsable(const std::string& locationId);
    // Shows a marker's rows while its location may not be bought, each open or closed.
    void RefreshRows();
    bool TryBuy(engine::Vector2 world);

    struct Panel {
        engine::ViewObject* root = nullptr;
        engine::SpriteRenderer* fill = nullptr;
        engine::ViewObject* fillObject = nullptr;
        engine::ViewObject* button = nullptr;
        std::vector<engine::SpriteRenderer*> digits;
        std::string text;
        int shown = -1;       // the balance shown (at most the price); -1 while hidden
        bool enough = false;  // the balance reached the price
        engine::TweenHandle count;
        std::shared_ptr<Locations::PurchaseLocationUI> ui;
    };

    struct Row {
        RequirementRow shown;
        engine::SpriteRenderer* closed = nullptr;
        engine::SpriteRenderer* open = nullptr;
    };
    struct Rows {
        engine::ViewObject* root = nullptr;
        std::vector<Row> rows;
    };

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
    // Grid (x, y) of the cells of a house on locked land (they have no cloud) -> its location.
    std::map<std::pair<int, int>, std::string> houseLocation_;
    std::map<std::string, engine::ViewObject*> markers_;
    std::vector<engine::TweenHandle> blinks_;
    std::map<std::string, Panel> panels_;
    std::map<std::string, Rows> rows_;
    RequirementHooks requirements_;
    PurchaseHooks hooks_;
    ExplainHooks explain_;
    const IMapHoverPicker* hover_ = nullptr;
    std::vector<engine::ScopedConnection> connections_;
    bool subscribed_ = false;
    bool built_ = false;
    std::shared_ptr<MidasTouch::IMidasModeState> midas_;
    std::uint64_t midasId_ = 0;
    bool midasActive_ = false;
    int openWindows_ = 0;
    int reveals_ = 0;
    int announced_ = 0;
    engine::TaskScope scope_{"LocationsOverlay"};
};

}  // namespace Game::Map::View

namespace Installers {
// Binds the overlay in the map scene (after the items manager and the grid converter).
void BindLocationsOverlay(engine::SceneBuildContext& scene);
}  // namespace Installers
