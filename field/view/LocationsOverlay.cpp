/*
 * Draws the ground and covers locked land with clouds, lock markers, requirement rows and purchase
 * panels, then keeps them in step with the player's money, level and purchases. Initialize
 * subscribes; the end of initial loading leads to Build, and later signals lead to RefreshPanels,
 * the reveal flight or the removal of a bought location. Clicks and drops are looked up by grid
 * cell, panels and markers by location id. Delayed callbacks carry a token of scope_, which
 * Dispose cancels. The installer at the end fills the hooks through which the overlay asks about
 * prices, rules and texts.
 */
#include "field/view/LocationsOverlay.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "app/localization/LocalizationService.hpp"
#include "data/profile/TutorialDataModel.hpp"
#include "app/signals/ProgressionSignals.hpp"
#include "app/signals/QuestSignals.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/EconomySignals.hpp"
#include "app/signals/InputSignals.hpp"
#include "field/view/GullView.hpp"
#include "app/signals/LocationSignals.hpp"
#include "app/signals/MapSignals.hpp"
#include "app/signals/UiSignals.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"
#include "field/FieldConfiguration.hpp"
#include "field/FieldDataModel.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "app/graphics/AtlasProvider.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/MapConfigs.hpp"
#include "data/economy/UserProgressService.hpp"
#include "data/economy/WalletService.hpp"
#include "engine/core/Log.hpp"
#include "field/locations/LocationService.hpp"
#include "field/locations/PurchaseRule.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "features/midas/MidasTouch.hpp"
#include "goals/quests/CharacterQuests.hpp"

#include <algorithm>
#include <cmath>

namespace Game::Map::Locations {

// Handles are kept instead of pointers because this object is handed out in a signal and may be
// held after the panel is gone. Both getters can therefore return null and the caller has to
// check.
PurchaseLocationUI::PurchaseLocationUI(std::string locationId, engine::ViewObject& panel, engine::ViewObject& button)
    : locationId_(std::move(locationId)), panel_(panel.Handle()), button_(button.Handle()) {}

engine::ViewObject* PurchaseLocationUI::Panel() const { return panel_.Get(); }
engine::ViewObject* PurchaseLocationUI::LocationUI() const { return button_.Get(); }

}  // namespace Game::Map::Locations

namespace Game::Map::View {

LocationsOverlay::LocationsOverlay(engine::ViewTree& views, engine::SignalBus& signalBus, engine::TweenManager& tweens,
                                   const IGridCoordinatesConverter& grid, const FieldDataModel& field,
                                   const IFieldConfiguration& configs, const IItemsModelsCollection& models,
                                   Services::AtlasLoader::IAtlasProvider* atlases)
    : views_(views),
      signalBus_(signalBus),
      tweens_(tweens),
      grid_(grid),
      field_(field),
      configs_(configs),
      models_(models),
      atlases_(atlases) {}

LocationsOverlay::~LocationsOverlay() { Dispose(); }

// A second call does nothing while the subscriptions stand, so no handler is registered twice. The
// hooks and the Midas state have to be set before this runs: midas_ is subscribed here and at no
// later point in this code.
void LocationsOverlay::Initialize() {
    if (subscribed_) return;
    signalBus_.Subscribe<Signals::LocalData::InitialLoadingFinishedSignal>(this, &LocationsOverlay::OnInitialLoadingFinished);
    signalBus_.Subscribe<Signals::Input::InputClickSignal>(this, &LocationsOverlay::OnClick);
    signalBus_.Subscribe<Signals::Location::LocationPurchasedSignal>(this, &LocationsOverlay::OnLocationPurchased);
    connections_.push_back(signalBus_.Connect<Signals::UserProfile::CurrencyAddedSignal>([this] { RefreshPanels(); }));
    connections_.push_back(signalBus_.Connect<Signals::CurrencySubtractedSignal>([this] { RefreshPanels(); }));
    connections_.push_back(signalBus_.Connect<Signals::UserLevelUpSignal>([this] { RefreshPanels(); }));
    connections_.push_back(signalBus_.Connect<Signals::Discoveries::UnlockDiscoveryItemSignal>([this] { RefreshPanels(); }));
    connections_.push_back(signalBus_.Connect<Signals::Location::LocationBecameAvailableSignal>(
        [this](const Signals::Location::LocationBecameAvailableSignal& signal) {
            // The refresh runs first so that the panel is switched on by the time the reveal wants
            // to grow it; a panel that is still inactive then would be left out.
            RefreshPanels();
            scope_.Spawn(RevealWhenFree(this, signal.LocationID, scope_.Token()));
        }));
    // An item let go over locked land is refused (it flies home): say what keeps the land closed.
    connections_.push_back(signalBus_.Connect<Signals::Map::MapDragEndSignal>(
        [this](const Signals::Map::MapDragEndSignal& signal) {
            if (!signal.RuntimeId.empty()) OnDropOnLockedLand(signal.DragEndCoordinates);
        }));
    connections_.push_back(signalBus_.Connect<Signals::UI::WindowOpenSignal>([this] { ++openWindows_; }));
    // The count stops at zero because a window that was open before the subscription sends a close
    // without a counted open. At -1 the next open would bring the count to 0, and a reveal would
    // start behind that window.
    connections_.push_back(signalBus_.Connect<Signals::UI::CloseWindowSignal>([this] { openWindows_ = std::max(0, openWindows_ - 1); }));
    if (midas_) midasId_ = midas_->StateChanged.Subscribe([this](bool active) { SetMidasModeActive(active); });
    subscribed_ = true;
}

std::size_t LocationsOverlay::ShownMarkerCount() const {
    std::size_t shown = 0;
    for (const auto& [locationId, marker] : markers_) {
        if (engine::ViewObject::IsAlive(marker) && marker->ActiveInHierarchy()) ++shown;
    }
    return shown;
}

// Panel and rows are children of the marker, so they vanish and return with it. The flag is stored
// as well because Build may create markers later and TryBuy must refuse taps on hidden buttons.
void LocationsOverlay::SetMidasModeActive(bool active) {
    midasActive_ = active;
    for (const auto& [locationId, marker] : markers_) {
        if (engine::ViewObject::IsAlive(marker)) marker->SetActive(!active);
    }
}

void LocationsOverlay::Dispose() {
    // Cancelling the scope comes first: camera and tween callbacks that are still pending test its
    // token before they touch the overlay, and the loading and reveal tasks stop on it. The lines
    // up to the `subscribed_` test can run again, which happens when Dispose is called before the
    // destructor.
    scope_.Dispose();
    for (auto& blink : blinks_) blink.Kill();
    blinks_.clear();
    connections_.clear();
    if (!subscribed_) return;
    if (midas_) midas_->StateChanged.Unsubscribe(midasId_);
    signalBus_.TryUnsubscribe<Signals::LocalData::InitialLoadingFinishedSignal>(this,
                                                                              &LocationsOverlay::OnInitialLoadingFinished);
    signalBus_.TryUnsubscribe<Signals::Input::InputClickSignal>(this, &LocationsOverlay::OnClick);
    signalBus_.TryUnsubscribe<Signals::Location::LocationPurchasedSignal>(this, &LocationsOverlay::OnLocationPurchased);
    subscribed_ = false;
}

void LocationsOverlay::OnInitialLoadingFinished() {
    // Without an atlas provider the overlay is built at once and with empty pictures; cells,
    // markers and panels work the same.
    if (atlases_ == nullptr) {
        Build();
        return;
    }
    scope_.Spawn(LoadAndBuild(this, scope_.Token()));
}

engine::Task<void> LocationsOverlay::LoadAndBuild(LocationsOverlay* self, engine::CancellationToken token) {
    auto atlas = co_await self->atlases_->AsyncGetAtlas("Items");
    // The overlay may be gone once the wait is over, so the token is tested before `self` is used
    // again.
    if (token.IsCancellationRequested()) co_return;
    self->atlas_ = std::move(atlas);
    self->Build();
}

// Holds a reveal back until no window is open and no hard tutorial step is active. The id is taken
// by value because the signal that carried it is gone long before the task ends. `waiting` starts
// as true, so at least one second passes before the first test; after that it tests once a second.
// A window closed 2.4 s into the wait lets the reveal go at about 3 s.
engine::Task<void> LocationsOverlay::RevealWhenFree(LocationsOverlay* self, std::string locationId,
                                                   engine::CancellationToken token) {
    try {
        co_await engine::NextFrame(token);
        bool waiting = true;
        while (waiting) {
            co_await engine::Delay(1.0, token);
            // A running hard tutorial holds the camera (the merge-five tutorial flies it to its
            // items): the reveal's flight waits for its end.
            Signals::Tutorial::ActiveHardTutorialStepQuery tutorial;
            // The signal is used as a question: a handler writes its answer into `tutorial` during
            // the fire. The object is new in each round so an old answer can't linger, and an
            // undeclared signal leaves StepId empty, which counts as no tutorial.
            if (self->signalBus_.IsDeclared<Signals::Tutorial::ActiveHardTutorialStepQuery>()) self->signalBus_.Fire(tutorial);
            waiting = self->openWindows_ > 0 || !tutorial.StepId.empty();
        }
    } catch (const engine::OperationCanceledError&) {
        co_return;  // the map went away
    }
    if (token.IsCancellationRequested()) co_return;
    self->Reveal(locationId);
}

// Flies the camera to the marker, then lets the panel grow from nothing in 0.2 s and announces it.
// The location can have been bought while the task waited; its marker is then out of the map and
// nothing happens. A location without a panel still gets the flight.
void LocationsOverlay::Reveal(const std::string& locationId) {
    const auto marker = markers_.find(locationId);
    if (marker == markers_.end() || !engine::ViewObject::IsAlive(marker->second)) return;
    ++reveals_;
    engine::ViewHandle panel;
    if (const auto it = panels_.find(locationId); it != panels_.end() && engine::ViewObject::IsAlive(it->second.root)) {
        panel = it->second.root->Handle();
    }
    engine::TweenManager* tweens = &tweens_;
    const engine::CancellationToken alive = scope_.Token();
    // The callback runs when the flight is over, and by then the location may be bought or the map
    // closed. It therefore holds a handle and a token, not a panel pointer, and gives up when the
    // panel is missing or hidden.
    signalBus_.Fire(Signals::CameraMoveSignal(marker->second->Position(), [this, alive, locationId, panel, tweens] {
        engine::ViewObject* root = panel.Get();
        if (alive.IsCancellationRequested() || root == nullptr || !root->ActiveInHierarchy()) return;
        // The scale is read before it is set to zero, since it is the value the panel grows back
        // to.
        const engine::Vector3 scale = root->LocalScale();
        root->SetLocalScale({0.0f, 0.0f, 0.0f});
        auto grow = engine::tweens::Scale(*root, scale, 0.2f, engine::Ease::Linear);
        grow->OnComplete([this, alive, locationId] {
            if (!alive.IsCancellationRequested()) AnnounceUsable(locationId);
        });
        tweens->Add(std::move(grow));
    }));
}

// Null is the answer for an unknown id, for a location without an icon position and for one
// already bought.
const engine::ViewObject* LocationsOverlay::Marker(const std::string& locationId) const {
    const auto it = markers_.find(locationId);
    return it == markers_.end() ? nullptr : it->second;
}

// Lays out the whole field in one pass, then adds markers for the locations found locked in that
// pass. The `built_` guard keeps a repeated loading signal from stacking a second set on the
// first. With no atlas the sprites are null and the objects are created all the same.
void LocationsOverlay::Build() {
    if (built_) return;
    built_ = true;
    cloudsRoot_ = &views_.CreateRoot("LockClouds");
    const std::shared_ptr<engine::SpriteAtlas>& atlas = atlas_;
    std::shared_ptr<const engine::Sprite> cloudSprite = atlas ? atlas->GetSprite("Cloud") : nullptr;
    std::shared_ptr<const engine::Sprite> lockSprite = atlas ? atlas->GetSprite("Lock_Marker") : nullptr;
    // The land under the field: a checkered meadow, water where nothing can stand.
    groundRoot_ = &views_.CreateRoot("Ground");
    std::shared_ptr<const engine::Sprite> ground[3] = {atlas ? atlas->GetSprite("Ground_Light") : nullptr,
                                                       atlas ? atlas->GetSprite("Ground_Dark") : nullptr,
                                                       atlas ? atlas->GetSprite("Ground_Water") : nullptr};
    // Both roots are new and stand at the origin: a world position is a local one under them.
    std::map<std::string, bool> lockedLocations;
    // x and y are array indices, while views and lookups use the cell's own GridCoordinates, the
    // system in which WorldToCellPosition answers a click. Mixing the two would put clouds and
    // taps on different cells.
    for (int x = 0; x < field_.Width(); ++x) {
        for (int y = 0; y < field_.Height(); ++y) {
            const CellData* cell = field_.GetCell(x, y);
            if (cell == nullptr) continue;
            auto& tile = groundRoot_->CreateChild("Tile");
            auto& tileRenderer = tile.AddComponent<engine::SpriteRenderer>();
            const int gx = cell->GridCoordinates.X, gy = cell->GridCoordinates.Y;
            // The parity of the coordinate sum makes the checkers: (2, 3) gives 5 and the dark
            // tile, (2, 4) gives 6 and the light one. A negative sum works too, as -1 % 2 is -1,
            // which is not 0 and so dark.
            tileRenderer.spriteAsset = !cell->Playable ? ground[2] : ground[(gx + gy) % 2 == 0 ? 0 : 1];
            tileRenderer.sortingOrder = GroundSortingOrder;
            tile.SetLocalPosition(grid_.CellToWorldPosition({gx, gy, 0}));
            if (!cell->Locked) continue;
            // Noted before the house test below, so a location whose locked cells hold nothing but
            // houses still gets its marker.
            lockedLocations[cell->LocationId] = true;
            // Houses stand in the open even on locked land.
            if (cell->HasItem() &&
                dynamic_cast<const MapItems::HouseItemModel*>(models_.GetItemModel(cell->RuntimeId).get()) != nullptr) {
                // House cells are kept out of cloudLocation_: a tap on them brings the house hint,
                // and they have no cloud to blink.
                houseLocation_[{cell->GridCoordinates.X, cell->GridCoordinates.Y}] = cell->LocationId;
                continue;
            }
            const engine::Vector3Int gridCell{cell->GridCoordinates.X, cell->GridCoordinates.Y, 0};
            auto& cloud = cloudsRoot_->CreateChild("Cloud");
            auto& renderer = cloud.AddComponent<engine::SpriteRenderer>();
            renderer.spriteAsset = cloudSprite;
            renderer.size = {CloudSize, CloudSize};
            renderer.sortingOrder = CloudSortingOrder;
            cloud.SetLocalPosition(grid_.CellToWorldPosition(gridCell));
            // Both maps get the same key here and lose it together in OnLocationPurchased. Blink
            // relies on that when it looks up a cloud's location by the cloud's key.
            clouds_[{gridCell.x, gridCell.y}] = &cloud;
            cloudLocation_[{gridCell.x, gridCell.y}] = cell->LocationId;
        }
    }
    const auto map = configs_.GetMapData();
    // Without map data the ground and the clouds stay, but no marker, panel or row is created.
    if (!map) return;
    for (const auto& [locationId, position] : map->LockIconsPositions) {
        // Icon positions exist for locations that may be open already; those with no locked cell
        // in the pass above get no marker.
        if (!lockedLocations.contains(locationId)) continue;
        auto& marker = cloudsRoot_->CreateChild("LockMarker_" + locationId);
        auto& renderer = marker.AddComponent<engine::SpriteRenderer>();
        renderer.spriteAsset = lockSprite;
        renderer.size = {1.2f, 1.2f};
        renderer.sortingOrder = MarkerSortingOrder;
        marker.SetLocalPosition(grid_.CellToWorldPosition({position.X, position.Y, 0}));
        markers_[locationId] = &marker;
        BuildPanel(locationId, marker);
        BuildRows(locationId, marker);
        // Midas mode can have started before the build, in which case SetMidasModeActive found no
        // marker to hide.
        if (midasActive_) marker.SetActive(false);
    }
    RefreshPanels();
}

// Creates the parts of one purchase panel under its marker and leaves it switched off;
// RefreshPanels decides when it shows. The sorting orders climb from back to bar to fill to
// digits, so the order of creation doesn't matter for drawing.
void LocationsOverlay::BuildPanel(const std::string& locationId, engine::ViewObject& marker) {
    auto sprite = [this](const char* name) { return atlas_ ? atlas_->GetSprite(name) : nullptr; };
    Panel panel;
    panel.root = &marker.CreateChild("PurchasePanel");
    panel.root->SetLocalPosition({0.0f, -1.35f, 0.0f});
    auto add = [&](engine::ViewObject& parent, const char* name, const char* spriteName, engine::Vector2 size,
                   engine::Vector3 at, int order) -> engine::SpriteRenderer& {
        return engine::AddSpriteChild(parent, name, sprite(spriteName), size, at, order);
    };
    add(*panel.root, "Back", "Panel_Back", {2.6f, 1.5f}, {0, 0, 0}, PanelSortingOrder);
    add(*panel.root, "Bar", "Bar_Empty", {2.1f, 0.3f}, {0, 0.38f, 0}, PanelSortingOrder + 1);
    panel.fill = &add(*panel.root, "Fill", "Bar_Full", {2.1f, 0.3f}, {-1.05f, 0.38f, 0}, PanelSortingOrder + 2);
    // The pivot sits at the left edge and the object at -1.05, half the bar's width of 2.1. A
    // change of width then moves the right end alone: at half the price the fill is 1.05 wide and
    // runs from -1.05 to 0.
    panel.fill->pivot = {0.0f, 0.5f};
    panel.fillObject = &panel.fill->Object();
    // The digit renderers are made once and reused by ShowAmount, which is why a text can't be
    // longer than DigitSlots.
    for (int i = 0; i < DigitSlots; ++i) {
        auto& digit = add(*panel.root, "Digit", "Digit_0", {0.3f, 0.42f}, {0, -0.05f, 0}, PanelSortingOrder + 3);
        panel.digits.push_back(&digit);
    }
    auto& button = add(*panel.root, "Buy", "Button_Buy", {0.7f, 0.5f}, {0, -0.5f, 0}, PanelSortingOrder + 3);
    panel.button = &button.Object();
    panel.root->SetActive(false);
    panels_[locationId] = std::move(panel);
}

// Lists what still keeps the location closed: a row for the item that unlocks it and one for the
// level, stacked 0.7 apart downwards. A missing hook counts as no requirement, so a location can
// end up with no rows; its entry is stored nevertheless, with the root switched off.
void LocationsOverlay::BuildRows(const std::string& locationId, engine::ViewObject& marker) {
    auto sprite = [this](const std::string& name) { return atlas_ ? atlas_->GetSprite(name) : nullptr; };
    Rows rows;
    rows.root = &marker.CreateChild("Locks");
    rows.root->SetLocalPosition({0.0f, -1.05f, 0.0f});
    std::vector<RequirementRow> wanted;
    const std::string unlockObject = requirements_.UnlockObject ? requirements_.UnlockObject(locationId) : std::string();
    if (!unlockObject.empty()) wanted.push_back({"item", unlockObject, false});
    const int level = requirements_.UnlockLevel ? requirements_.UnlockLevel(locationId) : 0;
    // Level 1 and below make no row; a hook that is not set gives 0 and lands here too.
    if (level > 1) wanted.push_back({"level", std::to_string(level), false});
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        auto& rowObject = rows.root->CreateChild("LockUIItem");
        rowObject.SetLocalPosition({0.0f, -0.7f * static_cast<float>(i), 0.0f});
        engine::AddSpriteChild(rowObject, "Back", sprite("Panel_Back"), {1.9f, 0.62f}, {}, PanelSortingOrder);
        if (wanted[i].Kind == "item") {
            engine::AddSpriteChild(rowObject, "Icon", sprite("Icon_" + wanted[i].Value), {0.52f, 0.52f}, {-0.5f, 0.0f, 0.0f},
                                   PanelSortingOrder + 1);
        } else {
            const std::string& digits = wanted[i].Value;
            const float width = 0.24f;
            // Centres the number on x = -0.5. For "12" the first digit stands at -0.62 and the
            // second at -0.38, 0.24 apart.
            const float start = -0.5f - width * static_cast<float>(digits.size() - 1) * 0.5f;
            for (std::size_t d = 0; d < digits.size(); ++d)
                engine::AddSpriteChild(rowObject, "Digit", sprite(std::string("Digit_") + digits[d]), {0.3f, 0.42f},
                                       {start + width * static_cast<float>(d), 0.0f, 0.0f}, PanelSortingOrder + 1);
        }
        Row row;
        row.shown = wanted[i];
        // Lock and check mark share one spot on the row, and exactly one of them is switched on at
        // a time.
        row.closed = &engine::AddSpriteChild(rowObject, "ClosedClamp", sprite("Lock_Marker"), {0.5f, 0.5f}, {0.5f, 0.0f, 0.0f},
                                             PanelSortingOrder + 1);
        row.open = &engine::AddSpriteChild(rowObject, "CompleteCheckmark", sprite("Button_Buy"), {0.46f, 0.4f},
                                           {0.5f, 0.0f, 0.0f}, PanelSortingOrder + 2);
        // Shown as it stands now; a change later pops the check mark up.
        row.shown.Open = wanted[i].Kind == "item"
                             ? requirements_.LockedByObject && !requirements_.LockedByObject(locationId)
                             : requirements_.LockedByLevel && !requirements_.LockedByLevel(locationId);
        row.closed->Object().SetActive(!row.shown.Open);
        row.open->Object().SetActive(row.shown.Open);
        rows.rows.push_back(row);
    }
    rows.root->SetActive(!rows.rows.empty());
    rows_[locationId] = std::move(rows);
}

// Compares each row with what it last showed and touches it on a change alone, so the check mark
// pops up once and not at every refresh. When the location can be bought the rows give way to the
// purchase panel.
void LocationsOverlay::RefreshRows() {
    for (auto& [locationId, rows] : rows_) {
        if (!engine::ViewObject::IsAlive(rows.root)) continue;
        const bool available = hooks_.Available && hooks_.Available(locationId);
        rows.root->SetActive(!available && !rows.rows.empty());
        if (available) continue;
        for (auto& row : rows.rows) {
            // A row is open when its hook exists and says the lock is gone. Without the hook it
            // stays closed, the same rule as in BuildRows.
            const bool open = row.shown.Kind == "item"
                                  ? requirements_.LockedByObject && !requirements_.LockedByObject(locationId)
                                  : requirements_.LockedByLevel && !requirements_.LockedByLevel(locationId);
            if (open == row.shown.Open) continue;
            row.shown.Open = open;
            row.closed->Object().SetActive(!open);
            engine::ViewObject& check = row.open->Object();
            check.SetActive(open);
            if (open) {
                // The check mark pops up where the lock was.
                check.SetLocalScale({0.0f, 0.0f, 1.0f});
                // The check mark was set to zero size just above; OutBack carries it a little past
                // full size before it settles at 1.
                tweens_.Add(engine::tweens::Scale(check, engine::Vector3{1.0f, 1.0f, 1.0f}, 0.5f, engine::Ease::OutBack));
            }
        }
    }
}

// Gives the rows as the player sees them: the list is empty when the rows are hidden, be it by an
// open purchase panel or by Midas mode.
std::vector<LocationsOverlay::RequirementRow> LocationsOverlay::RequirementRows(const std::string& locationId) const {
    std::vector<RequirementRow> shown;
    const auto it = rows_.find(locationId);
    if (it == rows_.end() || !engine::ViewObject::IsAlive(it->second.root) || !it->second.root->ActiveInHierarchy()) return shown;
    for (const auto& row : it->second.rows) shown.push_back(row.shown);
    return shown;
}

// Unlike RequirementRows this ignores visibility and lists a location as long as it has rows and
// isn't bought.
std::vector<std::string> LocationsOverlay::LocationsWithRows() const {
    std::vector<std::string> ids;
    for (const auto& [id, rows] : rows_)
        if (!rows.rows.empty()) ids.push_back(id);
    return ids;
}

// Brings the panels in line with the hooks. A panel moves between three states: hidden (`shown` is
// -1), just shown (the amount is written at once) and running (a change counts up or down). With a
// price of 100 and 40 shown, a balance of 130 is cut to 100, the camera flies there, the count
// runs from 40 to 100 and the button is announced. A later balance of 150 is cut to 100 again and
// changes nothing.
void LocationsOverlay::RefreshPanels() {
    RefreshRows();
    for (auto& [locationId, panel] : panels_) {
        // Availability, price and balance are needed together, so with one of these hooks unset
        // the panels stay hidden.
        const bool show = hooks_.Available && hooks_.Price && hooks_.Balance && hooks_.Available(locationId) &&
                          engine::ViewObject::IsAlive(panel.root);
        if (!show) {
            if (engine::ViewObject::IsAlive(panel.root)) panel.root->SetActive(false);
            // The running count is stopped before the text is cleared, or its next step would
            // write the text again. An empty text is how BuyButton knows that the panel is not
            // shown, and -1 makes the next showing a first one.
            panel.count.Kill();
            panel.text.clear();
            panel.shown = -1;
            panel.enough = false;
            continue;
        }
        // The price is held at zero or more because std::clamp on the next line requires its lower
        // bound not to exceed the upper one.
        const int price = std::max(0, hooks_.Price(locationId));
        const int have = std::clamp(hooks_.Balance(), 0, price);
        // Created at the first showing and kept when the panel hides, so later announcements hand
        // out the same object.
        if (!panel.ui) panel.ui = std::make_shared<Locations::PurchaseLocationUI>(locationId, *panel.root, *panel.button);
        panel.root->SetActive(true);
        if (panel.shown < 0) {
            // Shown for the first time: as it stands.
            panel.shown = have;
            panel.enough = have >= price;
            ShowAmount(locationId, have, price);
            // A panel that comes up with the price already covered is announced straight away,
            // without flight or count.
            if (panel.enough) AnnounceUsable(locationId);
            continue;
        }
        const bool wasEnough = panel.enough;
        panel.enough = have >= price;
        // Refreshes arrive for many reasons, so an unchanged amount ends here. So does a panel
        // whose price was reached before, which keeps the announcement from repeating with more
        // income.
        if (have == panel.shown || (wasEnough && panel.enough)) continue;
        const int previous = panel.shown;
        // The new amount is recorded before the flight and the count begin, so a refresh in the
        // meantime compares with it and doesn't start the same count twice.
        panel.shown = have;
        panel.count.Kill();
        // The count waits in the camera's callback. With nobody listening to the camera signal
        // that callback would not run, so the count is then started directly below.
        if (!wasEnough && panel.enough && signalBus_.SubscriberCount<Signals::CameraMoveSignal>() > 0) {
            // The price is reached: the camera flies to the panel, then the count runs up.
            const engine::CancellationToken alive = scope_.Token();
            const std::string id = locationId;  // a structured binding cannot be captured
            signalBus_.Fire(Signals::CameraMoveSignal(panel.root->Position(), [this, alive, id, previous, have, price] {
                if (!alive.IsCancellationRequested()) CountTo(id, previous, have, price, true);
            }));
        } else {
            CountTo(locationId, previous, have, price, !wasEnough && panel.enough);
        }
    }
}

// Runs the shown amount from one value to the other in half a second. The callbacks carry the id
// and not the panel, because a purchase may remove the panel while the tween runs; ShowAmount then
// finds nothing and returns.
void LocationsOverlay::CountTo(const std::string& locationId, int from, int to, int price, bool reached) {
    const auto it = panels_.find(locationId);
    if (it == panels_.end() || !engine::ViewObject::IsAlive(it->second.root)) return;
    const engine::CancellationToken alive = scope_.Token();
    auto count = engine::tweens::Float(
        static_cast<float>(from), static_cast<float>(to), 0.5f,
        [this, alive, locationId, price](float value) {
            // Steps are rounded to whole units, halves away from zero: going from 3 to 6, the
            // middle value 4.5 shows as 5.
            if (!alive.IsCancellationRequested()) ShowAmount(locationId, static_cast<int>(std::lround(value)), price);
        },
        engine::Ease::Linear);
    count->OnComplete([this, alive, locationId, to, price, reached] {
        if (alive.IsCancellationRequested()) return;
        // The last step is written from the integer itself, so the final text doesn't depend on
        // float rounding.
        ShowAmount(locationId, to, price);
        if (reached) AnnounceUsable(locationId);
    });
    // The handle is stored so that a new amount, a hidden panel or a purchase can stop the count.
    it->second.count = tweens_.Add(std::move(count));
}

// Needs the `ui` object, which RefreshPanels makes at the first showing; before that, or after a
// purchase, neither signal goes out. It doesn't look at the balance, so the caller decides when
// the panel is worth pointing at.
void LocationsOverlay::AnnounceUsable(const std::string& locationId) {
    const auto it = panels_.find(locationId);
    if (it == panels_.end() || !it->second.ui || !engine::ViewObject::IsAlive(it->second.button)) return;
    ++announced_;
    signalBus_.Fire(Signals::Location::PurchaseLocationUIBecameVisibleSignal(it->second.ui));
    Signals::Quests::HighlightMapUISignal arrow;
    arrow.TargetUI = it->second.button;
    arrow.WhereToShow = Guidance::PointerArrow::PointerArrowPosition::Right;
    arrow.Duration = 5.0f;
    signalBus_.Fire(arrow);
}

// Writes the amount into the digit slots and sets the bar. It expects `have` between 0 and
// `price`, as RefreshPanels prepares it; a larger value would draw the fill beyond the bar.
void LocationsOverlay::ShowAmount(const std::string& locationId, int have, int price) {
    const auto it = panels_.find(locationId);
    if (it == panels_.end() || !engine::ViewObject::IsAlive(it->second.root)) return;
    Panel& panel = it->second;
    panel.text = std::to_string(have) + "/" + std::to_string(price);
    // When amount and price together don't fit the slots, the price alone is shown.
    if (panel.text.size() > static_cast<std::size_t>(DigitSlots)) panel.text = std::to_string(price);
    const float width = 0.26f;
    // Centres the text on the panel: "40/100" has six characters, so the first stands at -0.65 and
    // the last at 0.65. Slots past the end of the text are switched off in the loop.
    const float start = -width * static_cast<float>(panel.text.size() - 1) * 0.5f;
    for (std::size_t i = 0; i < panel.digits.size(); ++i) {
        auto& digit = *panel.digits[i];
        const bool used = i < panel.text.size();
        digit.SetEnabled(used);
        if (!used) continue;
        const char c = panel.text[i];
        const std::string name = c == '/' ? std::string("Digit_Slash") : std::string("Digit_") + c;
        digit.spriteAsset = atlas_ ? atlas_->GetSprite(name) : nullptr;
        digit.Object().SetLocalPosition({start + width * static_cast<float>(i), -0.05f, 0.0f});
    }
    // A price of zero counts as a full bar and avoids the division. For 40 of 100 the share is 0.4
    // and the fill 0.84 wide.
    const float share = price > 0 ? static_cast<float>(have) / static_cast<float>(price) : 1.0f;
    panel.fill->size = {2.1f * share, 0.3f};
    panel.fill->SetEnabled(share > 0.0f);
}

std::string LocationsOverlay::PanelText(const std::string& locationId) const {
    const auto it = panels_.find(locationId);
    return it == panels_.end() ? std::string() : it->second.text;
}

// Gives the centre of a shown panel's button. Midas mode hides the panel without clearing its
// text, so this still answers then; TryBuy tests the mode itself and BuyButtonObject asks whether
// the button is active.
std::optional<engine::Vector2> LocationsOverlay::BuyButton(const std::string& locationId) const {
    const auto it = panels_.find(locationId);
    if (it == panels_.end() || it->second.text.empty() || !engine::ViewObject::IsAlive(it->second.button)) {
        return std::nullopt;
    }
    const engine::Vector3 p = it->second.button->Position();
    return engine::Vector2{p.x, p.y};
}

engine::ViewObject* LocationsOverlay::BuyButtonObject(const std::string& locationId) const {
    const auto it = panels_.find(locationId);
    if (it == panels_.end() || it->second.text.empty() || !engine::ViewObject::IsAlive(it->second.button)) return nullptr;
    return it->second.button->ActiveInHierarchy() ? it->second.button : nullptr;
}

bool LocationsOverlay::TryBuy(engine::Vector2 world) {
    if (midasActive_) return false;  // the panels are hidden with their markers
    for (const auto& [locationId, panel] : panels_) {
        const auto button = BuyButton(locationId);
        // The touch area reaches 0.4 and 0.3 from the centre, slightly beyond the drawn button of
        // 0.7 by 0.5.
        if (!button || std::fabs(world.x - button->x) > 0.4f || std::fabs(world.y - button->y) > 0.3f) continue;
        const std::string id = locationId;  // the purchase may change the panels
        if (hooks_.Purchase) hooks_.Purchase(id);
        // A hit counts as handled whether or not the purchase went through, so the tap doesn't
        // also fall on the land beneath. Returning here also ends the loop before its iterator is
        // used on a map the purchase may have changed.
        return true;
    }
    return false;
}

void LocationsOverlay::OnClick(const Signals::Input::InputClickSignal& signal) {
    // A firefly, drone, the gull or a Midas hint over locked land takes the tap itself.
    if (hover_ != nullptr && hover_->Hits({signal.ClickPositionWorld.x, signal.ClickPositionWorld.y})) return;
    // Buying comes before the tutorial test, so the button answers even during the startup
    // tutorial, when explanations are still held back.
    if (TryBuy({signal.ClickPositionWorld.x, signal.ClickPositionWorld.y})) return;
    const engine::Vector3Int cell = grid_.WorldToCellPosition({signal.ClickPositionWorld.x, signal.ClickPositionWorld.y, 0});
    if (explain_.StartupTutorialDone && !explain_.StartupTutorialDone()) return;
    if (houseLocation_.contains({cell.x, cell.y})) {
        signalBus_.Fire(Signals::UI::ShowHintSignal{"TXT_HINT_CHARACTER_HOUS_KEEP_PLAYING", true,
                                                    Guidance::Hints::HintType::Center, {}});
        return;
    }
    const auto it = cloudLocation_.find({cell.x, cell.y});
    // Open land has no entry in the map, so taps there end without a word.
    if (it == cloudLocation_.end()) return;
    const std::string locationId = it->second;  // the explanation may change the clouds
    Blink(locationId);
    Explain(locationId);
    signalBus_.Fire(Signals::Location::LockedLocationClickedSignal{});
}

// Gives the same blink and explanation as a tap on a cloud, but sends no
// LockedLocationClickedSignal and doesn't look at houses.
void LocationsOverlay::OnDropOnLockedLand(const CellCoordinates& cell) {
    if (explain_.StartupTutorialDone && !explain_.StartupTutorialDone()) return;
    const auto it = cloudLocation_.find({cell.GridCoordinates.x, cell.GridCoordinates.y});
    if (it == cloudLocation_.end()) return;
    const std::string locationId = it->second;
    Blink(locationId);
    Explain(locationId);
}

// Gives at most one reason, in a fixed order: for a location open to purchase, the tip when money
// is short; otherwise the missing level; otherwise the missing character. An available location
// that can be paid for gets no words.
void LocationsOverlay::Explain(const std::string& locationId) {
    if (hooks_.Available && hooks_.Available(locationId)) {
        const bool short_ = hooks_.Balance && hooks_.Price && hooks_.Balance() < hooks_.Price(locationId);
        // The tip waits until the finger controls the camera again; without that hook it isn't
        // held back.
        if (short_ && (!explain_.FingerControl || explain_.FingerControl()) && explain_.LocationTip) explain_.LocationTip();
        return;
    }
    // Zero means that the level is not the obstacle, so the hook has to give at least 1 for a
    // location the level locks.
    if (const int level = explain_.UnlockLevel ? explain_.UnlockLevel(locationId) : 0; level > 0) {
        const std::string text = explain_.InsufficientLevelText ? explain_.InsufficientLevelText(level) : std::string();
        signalBus_.Fire(Signals::UI::ShowHintSignal{text, false, Guidance::Hints::HintType::Center, {}});
        return;
    }
    if (explain_.LockedByObject && explain_.LockedByObject(locationId)) {
        signalBus_.Fire(Signals::UI::ShowHintSignal{"TXT_HINT_CREATE_CHARACTER", true, Guidance::Hints::HintType::Center, {}});
    }
}

// Tints the clouds of one location and back again, 0.15 s each way. Blinks from an earlier tap are
// ended first, so two tweens don't write the same colour.
void LocationsOverlay::Blink(const std::string& locationId) {
    for (auto& blink : blinks_) blink.Kill(true);
    blinks_.clear();
    for (const auto& [key, cloud] : clouds_) {
        if (cloudLocation_[key] != locationId || !engine::ViewObject::IsAlive(cloud)) continue;
        auto* renderer = cloud->GetComponent<engine::SpriteRenderer>();
        if (renderer == nullptr) continue;
        // Starts from plain white, whatever tint an interrupted blink left; that start is also the
        // colour the blink returns to.
        renderer->color = engine::Color::White();
        auto tween = engine::tweens::Color(*renderer, engine::Color{0.75f, 0.8f, 0.9f, 1.0f}, 0.15f);
        tween->SetLoops(2, engine::LoopType::Yoyo);
        blinks_.push_back(tweens_.Add(std::move(tween)));
    }
}

// Plays a short punch of 0.15 s, then lifts, shrinks and fades the cloud together in half a
// second. The caller drops the cloud from its maps right away, so the end of this sequence is what
// destroys the object. The handle covers the case that the view tree removed it earlier.
void LocationsOverlay::RemoveCloud(engine::ViewObject& cloud) {
    auto* renderer = cloud.GetComponent<engine::SpriteRenderer>();
    auto seq = std::make_unique<engine::Sequence>();
    const engine::Vector3 p = cloud.Position();
    seq->Append(engine::tweens::PunchScale(cloud, {-0.5f, -0.5f, 1.0f}, 0.15f, 10, 1.0f));
    seq->Append(engine::tweens::Move(cloud, {p.x, p.y + 2.0f, p.z}, 0.5f));
    seq->Join(engine::tweens::Scale(cloud, 0.2f, 0.5f));
    if (renderer != nullptr) seq->Join(engine::tweens::Fade(*renderer, 0.0f, 0.5f));
    engine::ViewHandle handle = cloud.Handle();
    seq->OnComplete([handle] {
        if (auto* object = handle.Get()) object->Destroy();
    });
    tweens_.Add(std::move(seq));
}

// Takes everything about the location out of the maps, so later taps, refreshes and Midas changes
// no longer find it. The ground tiles stay, now without clouds on them.
void LocationsOverlay::OnLocationPurchased(const Signals::Location::LocationPurchasedSignal& signal) {
    std::erase_if(houseLocation_, [&](const auto& entry) { return entry.second == signal.LocationId; });
    for (auto it = cloudLocation_.begin(); it != cloudLocation_.end();) {
        if (it->second != signal.LocationId) {
            ++it;
            continue;
        }
        const auto cloud = clouds_.find(it->first);
        if (cloud != clouds_.end()) {
            if (engine::ViewObject::IsAlive(cloud->second)) RemoveCloud(*cloud->second);
            clouds_.erase(cloud);
        }
        // erase hands back the next entry, so the loop goes on from there; advancing the erased
        // iterator would be undefined.
        it = cloudLocation_.erase(it);
    }
    // The count is stopped before its panel entry is erased, as the entry holds the handle to it.
    if (auto panel = panels_.find(signal.LocationId); panel != panels_.end()) panel->second.count.Kill();
    panels_.erase(signal.LocationId);
    rows_.erase(signal.LocationId);
    if (auto marker = markers_.find(signal.LocationId); marker != markers_.end()) {
        // Switching the marker off hides the panel and the rows as well, since they hang under it.
        // With the map entry gone, the end of Midas mode can't switch it on again.
        if (engine::ViewObject::IsAlive(marker->second)) marker->second->SetActive(false);
        markers_.erase(marker);
    }
}

}  // namespace Game::Map::View

namespace Installers {

namespace {

// The panels' rules from the design data until a location service decides them: a locked
// location may be bought by the location rule, with nothing discovered.
Game::Map::View::LocationsOverlay::PurchaseHooks DesignPurchaseHooks(engine::di::Container& c,
                                                                      const Game::Map::FieldDataModel& field) {
    Game::Map::View::LocationsOverlay::PurchaseHooks hooks;
    // The location service decides when it is bound.
    auto locations = c.TryResolve<Game::Map::Locations::ILocationDataProvider>();
    auto service = c.TryResolve<Game::Map::Locations::ILocationService>();
    auto wallet = c.TryResolve<Services::Wallet::IWalletService>();
    // The location service's answers are used when both of its interfaces and the wallet are
    // bound. The hooks hold copies of the resolved pointers, not references to these locals.
    if (locations && service && wallet) {
        hooks.Available = [locations](const std::string& id) { return locations->LocationAvailableForPurchase(id); };
        hooks.Price = [locations](const std::string& id) { return locations->GetLocationUnlockPrice(id); };
        hooks.Balance = [wallet] { return wallet->GetCurrencyCount(Models::CurrencyType::Location); };
        hooks.Purchase = [service](const std::string& id) { return service->TryPurchaseLocation(id); };
        return hooks;
    }
    auto configs = c.TryResolve<ConfigsData::ConfigurationProvider>();
    auto progress = c.TryResolve<Services::Progression::IUserProgressionService>();
    // Empty hooks are a valid result: RefreshPanels then keeps the panels hidden.
    if (!configs || !progress || !wallet) return hooks;
    // The table is fetched at each question and may be null, in which case nothing is available
    // and the price is 0.
    auto config = [configs]() { return configs->GetConfiguration<ConfigsData::LocationsConfig>(); };
    hooks.Available = [config, progress, &field](const std::string& id) {
        const auto table = config();
        const auto* data = table ? table->GetLocationData(id) : nullptr;
        // Two conditions have to hold: the design rule allows the purchase at the player's level,
        // and at least one cell of the location is still locked. The scan stops at the first such
        // cell; an open location runs through the whole field and gives false.
        if (data == nullptr || !Game::Map::Locations::OpenForPurchase(*data, progress->Level(), nullptr)) return false;
        for (int x = 0; x < field.Width(); ++x)
            for (int y = 0; y < field.Height(); ++y) {
                const auto* cell = field.GetCell(x, y);
                if (cell != nullptr && cell->LocationId == id && cell->Locked) return true;
            }
        return false;
    };
    hooks.Price = [config](const std::string& id) {
        const auto table = config();
        const auto* data = table ? table->GetLocationData(id) : nullptr;
        return data != nullptr ? data->UnlockPrice : 0;
    };
    hooks.Balance = [wallet] { return wallet->GetCurrencyCount(Models::CurrencyType::Location); };
    // A tap on the button still counts as handled in TryBuy, but here it leaves just a warning in
    // the log.
    hooks.Purchase = [](const std::string& id) {
        engine::log::Warning("LocationsOverlay: no location service to buy location {}", id);
        return false;
    };
    return hooks;
}

// What the overlay says about locked land, from the player's tutorials, the location rules, the
// texts and the camera; the tip points at the lowest stage of the location currency's chain that
// stands on the field.
Game::Map::View::LocationsOverlay::ExplainHooks ExplainHooksOf(engine::di::Container& c) {
    // Each hook is set when its service is bound. The overlay copes with gaps: without
    // StartupTutorialDone the explanations aren't held back, and without the level or object rule
    // that reason isn't given.
    Game::Map::View::LocationsOverlay::ExplainHooks hooks;
    if (auto tutorials = c.TryResolve<Models::TutorialDataModel>()) {
        hooks.StartupTutorialDone = [tutorials] {
            return tutorials->IsHardTutorialStepComplete(Models::TutorialDataModel::HardTutorialType::Startup);
        };
    }
    if (auto locations = c.TryResolve<Game::Map::Locations::ILocationDataProvider>()) {
        hooks.UnlockLevel = [locations](const std::string& id) {
            // Explain reads 0 as not locked by level, so a location that is locked with a
            // configured level of 0 is reported as 1.
            return locations->LocationLockedByLevel(id) ? std::max(1, locations->GetLocationUnlockLevel(id)) : 0;
        };
        hooks.LockedByObject = [locations](const std::string& id) { return locations->LocationLockedByObject(id); };
    }
    if (auto texts = c.TryResolve<Services::Localization::ILocalizationService>()) {
        hooks.InsufficientLevelText = [texts](int level) {
            std::string text = texts->GetTranslation("TXT_HINT_INSUFFICIENT_LEVEL");
            // Replaces the first placeholder, three characters long: "Level {0}" with 7 becomes
            // "Level 7". A text without it is shown unchanged.
            if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(level));
            return text;
        };
    }
    if (auto camera = c.TryResolve<Game::Map::Camera::ICameraMovement>()) {
        hooks.FingerControl = [camera] { return camera->CameraIsActive(); };
    }
    auto configs = c.TryResolve<ConfigsData::ConfigurationProvider>();
    auto items = c.TryResolve<Game::Map::IItemsModelsCollection>();
    auto bus = c.TryResolve<engine::SignalBus>();
    if (configs && items && bus) {
        // The tip keeps a plain pointer to the container because it looks up the quest provider at
        // the moment it is asked. The container must therefore outlive the hook.
        engine::di::Container* scene = &c;
        hooks.LocationTip = [configs, items, bus, scene] {
            const auto locations = configs->GetConfiguration<ConfigsData::LocationsConfig>();
            const auto types = configs->GetConfiguration<ConfigsData::ItemTypesConfig>();
            const auto* chain = locations && types ? types->GetItemTypesData(locations->LocationCurrencyId) : nullptr;
            if (chain == nullptr) return;
            // Goes through the chain in its configured order and stops at the first stage with a
            // playable item, so one arrow appears at most.
            for (const std::string& designId : chain->ItemIds) {
                const auto found = items->FindPlayableItemsWithDesignModelId(designId);
                if (found.empty() || !found.front()) continue;
                Signals::Quests::HighlightMapItemSignal highlight;
                highlight.ItemRuntimeId = found.front()->RuntimeId();
                bus->Fire(highlight);
                return;
            }
            // No item of the chain stands on the field: the character of the first active
            // character quest (its quests pay location currency), the arrow at its left.
            const auto characters = scene->TryResolve<Quests::ICharactersQuestsDataProvider>();
            if (!characters || characters->ActiveQuests().empty() || !characters->ActiveQuests().front()) return;
            const std::string& characterId = characters->ActiveQuests().front()->CharacterDesignModelId;
            for (const auto& item : items->FindPlayableItemsWithDesignModelId(characterId)) {
                // Characters with the same design may be on the field without an open quest; the
                // arrow goes to the first whose design has one.
                if (!item || !characters->CharacterHasActiveQuest(item->DesignId())) continue;
                Signals::Quests::HighlightMapItemSignal highlight;
                highlight.ItemRuntimeId = item->RuntimeId();
                highlight.WhereToShow = Guidance::PointerArrow::PointerArrowPosition::Left;
                bus->Fire(highlight);
                return;
            }
        };
    }
    return hooks;
}

}  // namespace

// Registers the overlay under its interfaces and its own type. The factory fills in hooks, Midas
// state and hover pickers before it hands the overlay over, because Initialize subscribes to the
// Midas state it finds. NonLazy creates the overlay though nobody asks for it.
void BindLocationsOverlay(engine::SceneBuildContext& scene) {
    engine::ViewTree* views = &scene.views;
    scene.container.BindInterfacesAndSelfTo<Game::Map::View::LocationsOverlay>()
        .FromFactory([views](engine::di::Container& c) {
            // The overlay keeps references and plain pointers to these services, so they must live
            // at least as long as it does. The atlas provider is optional and may come as null.
            auto overlay = std::make_shared<Game::Map::View::LocationsOverlay>(
                *views, *c.Resolve<engine::SignalBus>(), *c.Resolve<engine::TweenManager>(),
                *c.Resolve<Game::Map::IGridCoordinatesConverter>(), *c.Resolve<Game::Map::FieldDataModel>(),
                *c.Resolve<Game::Map::IFieldConfiguration>(), *c.Resolve<Game::Map::IItemsModelsCollection>(),
                c.TryResolve<Services::AtlasLoader::IAtlasProvider>().get());
            overlay->SetPurchaseHooks(DesignPurchaseHooks(c, *c.Resolve<Game::Map::FieldDataModel>()));
            overlay->SetExplainHooks(ExplainHooksOf(c));
            // Without the location data provider no requirement hooks are set, and BuildRows then
            // makes no rows.
            if (auto locations = c.TryResolve<Game::Map::Locations::ILocationDataProvider>()) {
                Game::Map::View::LocationsOverlay::RequirementHooks requirements;
                requirements.UnlockObject = [locations](const std::string& id) { return locations->GetLocationUnlockObject(id); };
                requirements.UnlockLevel = [locations](const std::string& id) { return locations->GetLocationUnlockLevel(id); };
                requirements.LockedByObject = [locations](const std::string& id) { return locations->LocationLockedByObject(id); };
                requirements.LockedByLevel = [locations](const std::string& id) { return locations->LocationLockedByLevel(id); };
                overlay->SetRequirementHooks(std::move(requirements));
            }
            overlay->FollowMidasMode(c.TryResolve<Game::MidasTouch::IMidasModeState>());
            overlay->SetHoverPickers(c.TryResolve<Game::Map::View::MapHoverPickers>().get());
            return overlay;
        })
        .NonLazy();
}

}  // namespace Installers
