#include "app/headless/FieldScript.hpp"

#include "app/headless/MapScene.hpp"

#include "app/scenes/SceneLoader.hpp"
#include "app/signals/MapSignals.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "features/drones/DroneService.hpp"
#include "features/gull/GullEasterEggHandler.hpp"
#include "features/vfx/VfxService.hpp"
#include "field/view/GullView.hpp"
#include "field/view/LocationsOverlay.hpp"
#include "guidance/hard_tutorials/HardTutorialInstaller.hpp"
#include "guidance/soft_tutorials/SoftTutorialInstaller.hpp"
#include "field/FieldDataModel.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/FieldDifference.hpp"
#include "field/FieldService.hpp"
#include "field/ItemsCollectionDataModel.hpp"
#include "field/locations/LocationService.hpp"

#include <map>

namespace App::Headless {
namespace {

bool FieldReady(engine::SceneManager& scenes) {
    auto* map = MapContainer(scenes);
    return map != nullptr && map->TryResolve<Game::Map::IFieldService>() != nullptr;
}

template <typename Entry>
void AddItems(nlohmann::ordered_json& out, const char* kind, const std::vector<Entry>& list,
              const std::map<std::string, nlohmann::ordered_json>& cells) {
    for (const Entry& entry : list) {
        nlohmann::ordered_json item;
        item["designId"] = entry.DesignId;
        item["runtimeId"] = entry.RuntimeId;
        item["kind"] = kind;
        nlohmann::json state = ClientApi::Models::EntryToJson(entry);
        state.erase("d");
        state.erase("r");
        item["state"] = state;
        const auto it = cells.find(entry.RuntimeId);
        item["cells"] = it == cells.end() ? nlohmann::ordered_json::array() : it->second;
        out.push_back(std::move(item));
    }
}

}  // namespace

void AddTutorialEffects(ScriptRunner::Effects& effects, engine::SceneManager& scenes) {
    effects.tutorialContinue = [&scenes] {
        auto* map = MapContainer(scenes);
        return map != nullptr && Tutorial::HardTutorial::PressTutorialContinue(*map);
    };
    effects.tutorialHand = [&scenes]() -> std::optional<std::array<int, 4>> {
        auto* map = MapContainer(scenes);
        if (map == nullptr) return std::nullopt;
        return Tutorial::HardTutorial::TutorialHandCells(*map);
    };
    effects.softTutorialFollow = [&scenes](const std::string& id) -> std::optional<std::pair<std::string, engine::Vector2>> {
        auto* map = MapContainer(scenes);
        if (map == nullptr) return std::nullopt;
        const auto follow = Tutorial::SoftTutorial::FollowSoftTutorial(*map, id);
        if (!follow) return std::nullopt;
        if (follow->Clicked) return std::pair<std::string, engine::Vector2>{"clicked", {}};
        if (follow->Cell) {
            return std::pair<std::string, engine::Vector2>{
                "cell", {static_cast<float>(follow->Cell->x), static_cast<float>(follow->Cell->y)}};
        }
        return std::pair<std::string, engine::Vector2>{"world", *follow->World};
    };
}

void AddFieldEffects(ScriptRunner::Effects& effects, engine::di::Container& project, engine::SceneManager& scenes) {
    effects.spawn = [&project, &scenes](const std::string& design, int x, int y) {
        if (!FieldReady(scenes)) return false;
        project.Resolve<engine::SignalBus>()->Fire(Signals::Map::SpawnSingleItemSignal{
            Game::Map::CellCoordinates::FromGridCoordinates(x, y), design, Game::Map::SpawnItemPlacement::Cheats, 0, {}});
        return true;
    };
    effects.drop = [&project, &scenes](int x1, int y1, int x2, int y2) {
        if (!FieldReady(scenes)) return false;
        const auto from = Game::Map::CellCoordinates::FromGridCoordinates(x1, y1);
        const auto to = Game::Map::CellCoordinates::FromGridCoordinates(x2, y2);
        const std::string id = project.Resolve<Game::Map::IFieldDataProvider>()->GetItemRuntimeIdAtCell(from);
        if (id.empty()) return false;
        auto bus = project.Resolve<engine::SignalBus>();
        bus->Fire(Signals::Map::MapItemDragSignal(id, from, to));
        bus->Fire(Signals::Map::MapDragEndSignal(id, from, to));
        return true;
    };
    effects.gullWorld = [&scenes]() -> std::optional<engine::Vector2> {
        auto* map = MapContainer(scenes);
        auto gull = map != nullptr ? map->TryResolve<Game::Map::View::GullView>() : nullptr;
        if (!gull || gull->Object() == nullptr) return std::nullopt;
        const engine::Vector3 p = gull->Position();
        return engine::Vector2{p.x, p.y};
    };
    effects.buyLocation = [&scenes](const std::string& locationId) {
        auto* map = MapContainer(scenes);
        if (map == nullptr) return false;
        auto locations = map->TryResolve<Game::Map::Locations::ILocationService>();
        return locations && locations->TryPurchaseLocation(locationId);
    };
}

nlohmann::ordered_json DumpField(engine::di::Container& project, engine::SceneManager& scenes) {
    auto grid = project.TryResolve<Game::Map::FieldDataModel>();
    auto items = project.TryResolve<Models::IItemsCollectionDataModel>();
    auto provider = project.TryResolve<Game::Map::IFieldDataProvider>();
    if (!grid || !items || !provider || grid->Width() == 0) return nullptr;
    const auto saved = Game::Map::FieldExtensions::Convert(*grid, *items);
    std::map<std::string, nlohmann::ordered_json> cells;
    for (const auto& cell : saved.Field.Cells) cells[cell.RuntimeId].push_back({cell.X, cell.Y});
    nlohmann::ordered_json out;
    out["bounds"] = {saved.Field.MinX, saved.Field.MinY, saved.Field.MaxX, saved.Field.MaxY};
    out["freeCells"] = provider->FreeCellsCount();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    const auto& i = saved.ItemsModel;
    AddItems(list, "building", i.Buildings, cells);
    AddItems(list, "character", i.Characters, cells);
    AddItems(list, "chest", i.Chests, cells);
    AddItems(list, "collectable", i.Collectables, cells);
    AddItems(list, "obstacle", i.Obstacles, cells);
    AddItems(list, "questElement", i.QuestElements, cells);
    AddItems(list, "specialWorker", i.SpecialWorkers, cells);
    AddItems(list, "boosterMirror", i.BoostersMirror, cells);
    AddItems(list, "mine", i.Mines, cells);
    AddItems(list, "house", i.Houses, cells);
    out["items"] = std::move(list);
    nlohmann::ordered_json locked = nlohmann::ordered_json::array();
    for (int x = 0; x < grid->Width(); ++x)
        for (int y = 0; y < grid->Height(); ++y)
            if (const auto* cell = grid->GetCell(x, y); cell->Playable && cell->Locked)
                locked.push_back({cell->GridCoordinates.X, cell->GridCoordinates.Y});
    out["lockedCells"] = std::move(locked);
    nlohmann::ordered_json drones = nlohmann::ordered_json::array();
    if (auto* map = MapContainer(scenes)) {
        if (auto service = map->TryResolve<Game::Drones::DroneService>()) {
            auto add = [&drones](const Models::DroneModel& drone, const char* kind) {
                nlohmann::ordered_json entry;
                entry["kind"] = kind;
                entry["position"] = {drone.Position.x, drone.Position.y};
                nlohmann::ordered_json rewards = nlohmann::ordered_json::array();
                for (const auto& reward : drone.RewardList) rewards.push_back({{"itemId", reward.MapItemId}, {"amount", reward.Amount}});
                entry["items"] = std::move(rewards);
                drones.push_back(std::move(entry));
            };
            for (const auto& drone : service->FieldDrones()) add(*drone, "field");
            if (auto ui = service->UiDrone()) add(*ui, "interface");
        }
    }
    out["drones"] = std::move(drones);
    if (auto* map = MapContainer(scenes)) {
        auto gull = map->TryResolve<Game::Map::View::GullView>();
        auto handler = map->TryResolve<Game::EasterEggs::GullEasterEggHandler>();
        if (gull && handler) {
            const engine::Vector3 p = gull->Position();
            out["gull"] = {{"position", {p.x, p.y}}, {"taps", handler->TapCount()}};
        }
        if (auto overlay = map->TryResolve<Game::Map::View::LocationsOverlay>()) out["locationReveals"] = overlay->Reveals();
        if (auto vfx = map->TryResolve<Game::Vfx::VfxService>()) {
            nlohmann::ordered_json played = nlohmann::ordered_json::object();
            for (const auto& [kind, count] : std::map<std::string, int>(vfx->Played().begin(), vfx->Played().end()))
                played[kind] = count;
            out["effects"] = std::move(played);
        }
    }
    return out;
}

}  // namespace App::Headless
