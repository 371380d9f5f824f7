/*
 * Adds the script callbacks that drive the midas mode and the fireflies, and builds JSON snapshots
 * of the same two features. Callbacks and snapshots keep no state here: those that need the map
 * ask for its container on each call and resolve the services from it again, so a map that was
 * loaded or left in between is seen. A command reports through its result whether it could act,
 * while a snapshot turns into JSON null when the map or its main service is absent. Entering,
 * leaving and pressing travel over the signal bus; marking and undoing a sale call the service
 * directly.
 */
#include "app/headless/SpecialModesScript.hpp"

#include "app/headless/MapScene.hpp"

#include "app/scenes/SceneLoader.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "app/signals/ShopSignals.hpp"
#include "data/profile/FirefliesDataModel.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "features/fireflies/FireflyAdRewardWindow.hpp"
#include "features/fireflies/FirefliesService.hpp"
#include "features/midas/MidasTouch.hpp"
#include "features/midas/MidasTouchViews.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "field/view/LocationsOverlay.hpp"

namespace App::Headless {
namespace {

// Drops z and yields a JSON array of two numbers, so (1.5, 2, 7) becomes [1.5, 2.0].
nlohmann::ordered_json Point(engine::Vector3 p) { return {p.x, p.y}; }

// The switch has no default, which lets a compiler warn when a new state gets no name here. The
// return after it covers a value outside the enum.
const char* SaleName(Game::MidasTouch::MidasTouchService::SaleState state) {
    using S = Game::MidasTouch::MidasTouchService::SaleState;
    switch (state) {
        case S::None: return "none";
        case S::Pending: return "pending";
        case S::Sold: return "sold";
        case S::Failed: return "failed";
    }
    return "none";
}

}  // namespace

// The map callbacks capture the scene manager by reference, so it must outlive the effects they
// are stored in.
void AddSpecialModesEffects(ScriptRunner::Effects& effects, engine::SceneManager& scenes) {
    effects.midas = [&scenes](const std::string& verb, int x, int y) {
        auto* map = MapContainer(scenes);
        if (map == nullptr) return false;
        auto bus = map->TryResolve<engine::SignalBus>();
        auto mode = map->TryResolve<Game::MidasTouch::IMidasModeState>();
        auto service = map->TryResolve<Game::MidasTouch::MidasTouchService>();
        auto field = map->TryResolve<Game::Map::IFieldDataProvider>();
        // The four are needed for every verb, so even "enter" answers false on a map that has no
        // field provider.
        if (!bus || !mode || !service || !field) return false;
        if (verb == "enter") {
            // Entering twice or leaving while inactive fires no signal and answers false, so a
            // script notices that its step changed nothing.
            if (mode->IsActive()) return false;
            bus->Fire(Signals::MidasTouch::EnterMidasTouchModeSignal{});
            return true;
        }
        if (verb == "leave") {
            if (!mode->IsActive()) return false;
            bus->Fire(Signals::MidasTouch::ExitMidasTouchModeSignal{});
            return true;
        }
        // The verbs from here on work on an item: the mode must be active and the cell must hold
        // one, or nothing happens.
        if (!mode->IsActive()) return false;
        const auto cell = Game::Map::CellCoordinates::FromGridCoordinates(x, y);
        const std::string id = field->GetItemRuntimeIdAtCell(cell);
        if (id.empty()) return false;
        // As the hints' buttons do: the hint goes once its button has acted.
        auto views = map->TryResolve<Game::MidasTouch::MidasMapViews>();
        if (verb == "mark") {
            service->SellMapItem(id);
            // The views are optional. Without them the sale is still marked, and there is just no
            // hint to hide.
            if (views) views->HideSell();
        }
        if (verb == "undo") {
            service->UndoSell(id);
            if (views) views->HideUndo();
        }
        if (verb == "press") {
            // The signal carries the design id as well as the runtime id, and the cell lookup
            // gives only the latter, so the model has to be found first.
            auto items = map->TryResolve<Game::Map::IItemsModelsCollection>();
            auto model = items ? items->GetItemModel(id) : nullptr;
            if (!model) return false;
            bus->Fire(Signals::MapItems::MapItemPressedSignal{model->DesignId(), id, cell});
        }
        return true;
    };
    // Gives the world position of one firefly without z, or nothing when there is no map, service,
    // matching firefly or view.
    effects.fireflyWorld = [&scenes](int index) -> std::optional<engine::Vector2> {
        auto* map = MapContainer(scenes);
        auto service = map != nullptr ? map->TryResolve<Game::Fireflies::FirefliesService>() : nullptr;
        if (!service) return std::nullopt;
        const Game::Fireflies::FireflyController* firefly = nullptr;
        // A negative index asks for the ad firefly; the loop runs on, so the last one in the list
        // would win. Other indices count from 0: with three fireflies, 2 is the last and 3 finds
        // none. The negative case must come first, since -1 cast to size_t would be a huge number.
        if (index < 0) {
            for (const auto& f : service->Fireflies())
                if (f->IsAdFirefly()) firefly = f.get();
        } else if (static_cast<std::size_t>(index) < service->Fireflies().size()) {
            firefly = service->Fireflies()[static_cast<std::size_t>(index)].get();
        }
        const auto* view = firefly != nullptr ? firefly->View() : nullptr;
        if (view == nullptr) return std::nullopt;
        const engine::Vector3 p = view->Position();
        return engine::Vector2{p.x, p.y};
    };
    // Needs no scene, because the window on show is reached through a static accessor. A window
    // that already has its answer is refused, so one reward window cannot be answered twice from a
    // script.
    effects.fireflyReward = [](int card) {
        auto* shown = Game::Fireflies::FireflyAdRewardWindowPresenter::Shown();
        if (shown == nullptr || shown->Answered()) return false;
        // A negative card closes the window without choosing. Cards count from 0, so with three of
        // them 0 to 2 are accepted and 3 answers false.
        if (card < 0) {
            shown->OnViewCloseClick();
            return true;
        }
        if (static_cast<std::size_t>(card) >= shown->CardCount()) return false;
        shown->OnRewardSelected(static_cast<std::size_t>(card));
        return true;
    };
}

// Returning nullptr makes a JSON null, which BuildStateDump takes as the sign to leave the section
// out.
nlohmann::ordered_json DumpMidas(engine::SceneManager& scenes) {
    auto* map = MapContainer(scenes);
    if (map == nullptr) return nullptr;
    auto mode = map->TryResolve<Game::MidasTouch::MidasModeHandler>();
    auto service = map->TryResolve<Game::MidasTouch::MidasTouchService>();
    auto views = map->TryResolve<Game::MidasTouch::MidasMapViews>();
    if (!mode || !service) return nullptr;
    nlohmann::ordered_json out;
    out["active"] = mode->IsActive();
    nlohmann::ordered_json sellable = nlohmann::ordered_json::array();
    for (const auto& item : mode->SellableItems()) sellable.push_back(item->RuntimeId());
    out["sellable"] = std::move(sellable);
    out["lockedCells"] = mode->LockedCells().size();
    // Written only when the overlay exists. It stands next to lockedCells so that the cells the
    // mode locks can be compared with the markers drawn.
    if (auto overlay = map->TryResolve<Game::Map::View::LocationsOverlay>()) out["lockMarkersShown"] = overlay->ShownMarkerCount();
    out["marked"] = service->MarkedItems();
    out["lastSale"] = SaleName(service->LastSale());
    out["pendingSale"] = service->PendingSaleItems();
    // Without the views the two hints and the bubbles are left out, while the rest of the section
    // stays.
    if (views) {
        auto hint = [](const Game::MidasTouch::MidasMapViews::HintState& h) {
            nlohmann::ordered_json o;
            o["shown"] = h.shown;
            // A hidden hint is written as its shown flag alone, so item data left over from an
            // earlier showing does not reach the dump.
            if (h.shown) {
                o["item"] = h.runtimeId;
                o["name"] = h.itemName;
                o["label"] = h.shownName;  // what the hint's name says on the screen
            }
            return o;
        };
        out["sellHint"] = hint(views->SellHint());
        out["undoHint"] = hint(views->UndoHint());
        out["bubbles"] = views->ActiveBubbles();
    }
    return out;
}

nlohmann::ordered_json DumpFireflies(engine::di::Container& project, engine::SceneManager& scenes) {
    auto* map = MapContainer(scenes);
    if (map == nullptr) return nullptr;
    auto service = map->TryResolve<Game::Fireflies::FirefliesService>();
    if (!service) return nullptr;
    auto grid = map->TryResolve<Game::Map::IGridCoordinatesConverter>();
    nlohmann::ordered_json out;
    // The counters come from the player's profile in the project container, the rest from the
    // map's service. Without a profile these three keys are missing.
    if (auto profile = project.TryResolve<Models::UserProfileModel>()) {
        const auto& counters = profile->FirefliesDataModel;
        out["caughtToday"] = counters.CatchFirefliesInDay;
        out["caughtInSession"] = counters.CatchFirefliesInSession;
        out["nextReset"] = counters.NextResetDate.ToIsoString();
    }
    out["canGenerate"] = service->CanGenerateFireflies();
    out["groups"] = service->GroupsGenerated();
    out["nextGroup"] = service->NextGenerationTime().ToIsoString();
    // Missing rewards are written as null instead of being left out, so the key is there either
    // way.
    if (service->AdRewardIds()) {
        out["adRewards"] = *service->AdRewardIds();
    } else {
        out["adRewards"] = nullptr;
    }
    out["adWindow"] = Game::Fireflies::FireflyAdRewardWindowPresenter::Shown() != nullptr;
    nlohmann::ordered_json live = nlohmann::ordered_json::array();
    // Each firefly gets an entry, even one without a view, so a position in this list is also the
    // index that fireflyWorld takes.
    for (const auto& firefly : service->Fireflies()) {
        nlohmann::ordered_json f;
        f["ad"] = firefly->IsAdFirefly();
        const auto* view = firefly->View();
        if (view != nullptr) {
            f["position"] = Point(view->Position());
            // World position and cell are separate keys, and the cell needs the map's grid
            // converter; without it only the position is written.
            if (grid) {
                const auto cell = grid->WorldToCellPosition(view->Position());
                f["cell"] = {cell.x, cell.y};
            }
            f["paused"] = view->Paused();
            f["flying"] = view->Flying();
        }
        f["landing"] = firefly->Landing();
        f["tip"] = firefly->TipShown();
        live.push_back(std::move(f));
    }
    out["live"] = std::move(live);
    return out;
}

}  // namespace App::Headless
