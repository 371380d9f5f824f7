#include "app/headless/ItemsScript.hpp"

#include "app/headless/MapScene.hpp"

#include "app/scenes/SceneLoader.hpp"
#include "app/time/ITimeProvider.hpp"
#include "data/profile/WorkersDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/SceneManager.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/ItemsCollectionDataModel.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/MapItems/DegradeItemModels.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "items/components/ItemComponentsService.hpp"
#include "items/components/TimerSkipService.hpp"
#include "items/views/ItemStatusViews.hpp"
#include "items/flyitems/CollectingSigns.hpp"
#include "items/flyitems/MapFlyItems.hpp"
#include "items/flyitems/QuestFlyItems.hpp"
#include "items/workers/WorkerDataProvider.hpp"
#include "items/windows/BuyExtraWorkerWindow.hpp"
#include "items/workers/WorkerService.hpp"
#include "platform/store/StoreFront.hpp"

namespace App::Headless {
namespace {

const char* WorkKind(const Game::Map::MapItems::BaseMapItemModel* item) {
    using namespace Game::Map::MapItems;
    if (dynamic_cast<const BuildingItemModel*>(item) != nullptr) return "build";
    if (const auto* mine = dynamic_cast<const MineItemModel*>(item)) return mine->Destroyable() ? "destroy" : "degrade";
    if (dynamic_cast<const ObstacleItemModel*>(item) != nullptr) return "degrade";
    if (dynamic_cast<const HouseItemModel*>(item) != nullptr) return "restore";
    return "unknown";
}

}  // namespace

void AddItemEffects(ScriptRunner::Effects& effects, engine::di::Container& project, engine::SceneManager& scenes) {
    effects.extraWorker = [&project](const std::string& verb) {
        if (verb == "cancel-next") {
            auto front = std::dynamic_pointer_cast<platform::store::LocalStoreFront>(
                project.TryResolve<platform::store::IStoreFront>());
            if (!front) return false;
            front->CancelNext();
            return true;
        }
        auto* window = Game::Workers::BuyExtraWorkerWindowPresenter::Shown();
        return window != nullptr && window->PressHire();
    };
    effects.item = [&project, &scenes](const std::string& verb, int x, int y) {
        auto* map = MapContainer(scenes);
        if (map == nullptr) return false;
        auto components = map->TryResolve<Game::Items::Components::ItemComponentsService>();
        auto field = project.TryResolve<Game::Map::IFieldDataProvider>();
        auto skip = project.TryResolve<Game::Items::ITimerSkipService>();
        if (!components || !field || !skip) return false;
        const std::string id = field->GetItemRuntimeIdAtCell(Game::Map::CellCoordinates::FromGridCoordinates(x, y));
        if (id.empty()) return false;
        if (verb == "press") return components->PressStart(id, false);
        if (verb == "special") return components->PressStart(id, true);
        if (verb == "collect") return components->PressCollect(id);
        // The window's buttons can always be pressed; what they did is logged.
        bool done = false;
        if (verb == "skip") done = skip->PaidSkip(id);
        if (verb == "free-skip") done = skip->FreeSkip(id);
        if (verb == "stop") done = skip->StopWork(id);
        engine::log::Info("Script: item {} on {}: {}", verb, id, done ? "carried out" : "refused");
        return true;
    };
}

nlohmann::ordered_json DumpWorkers(engine::di::Container& project, engine::SceneManager& scenes) {
    auto model = project.TryResolve<Models::Workers::WorkersDataModel>();
    auto data = project.TryResolve<Game::Workers::IWorkerDataProvider>();
    auto items = project.TryResolve<Models::IItemsCollectionDataModel>();
    if (!model || !data || !items) return nullptr;
    nlohmann::ordered_json out;
    out["maxWorkers"] = model->MaxWorkerCount();
    out["freeWorkers"] = std::max(0, model->AvailableWorkerCount());
    nlohmann::ordered_json works = nlohmann::ordered_json::array();
    for (const auto& work : model->WorksInProgress()) {
        const auto item = items->GetItem(work.ItemRuntimeId);
        nlohmann::ordered_json entry;
        entry["item"] = work.ItemRuntimeId;
        entry["designId"] = item ? item->DesignId() : std::string();
        entry["kind"] = WorkKind(item.get());
        entry["worker"] = work.WorkerId;
        entry["endTime"] = work.EndTime.ToIsoString();
        if (work.SkipEndTime) entry["skipEndTime"] = work.SkipEndTime->ToIsoString();
        works.push_back(std::move(entry));
    }
    out["works"] = std::move(works);
    nlohmann::ordered_json special = nlohmann::ordered_json::array();
    for (const auto& worker : model->SpecialWorkers())
        special.push_back({{"runtimeId", worker.RuntimeId}, {"leftTime", worker.LeftTime}});
    out["specialWorkers"] = std::move(special);
    if (const auto expiry = model->ExtraWorkerExpirationDate()) out["extraWorkerExpiration"] = expiry->ToIsoString();
    if (auto service = project.TryResolve<Game::Workers::IWorkerService>()) {
        out["extraWorker"] = {{"active", service->HasExtraWorker()},
                              {"canHire", service->CanHireExtraWorker()},
                              {"requirementsPassed", service->PassedExtraWorkerRequirements()}};
        if (auto* window = Game::Workers::BuyExtraWorkerWindowPresenter::Shown())
        {
            out["extraWorker"]["windowPanel"] = window->ShownPanel();
            out["extraWorker"]["windowCountdown"] = window->CountdownText();
        }
    }
    if (auto front = std::dynamic_pointer_cast<platform::store::LocalStoreFront>(
            project.TryResolve<platform::store::IStoreFront>()))
        out["testStoreSold"] = front->Sold();
    if (auto* map = MapContainer(scenes)) {
        if (auto components = map->TryResolve<Game::Items::Components::ItemComponentsService>()) {
            out["components"] = components->Dump();
        }
        if (auto views = map->TryResolve<Game::Items::Views::ItemStatusViewsService>()) out["itemViews"] = views->Dump();
        if (auto fly = map->TryResolve<Game::FlyItems::MapFlyItemService>())
            out["mapFlights"] = {{"flying", fly->Flying()}, {"landed", fly->Landed()}};
        if (auto quests = map->TryResolve<Game::FlyItems::QuestFlyItemService>()) out["questFlights"] = quests->Dump();
    }
    // The signs of amounts gained or spent, on the HUD (screen pixels).
    for (auto* scene : scenes.LoadedScenes()) {
        if (auto signs = scene->Container().TryResolve<Game::FlyItems::CollectingSignService>()) {
            out["collectingSigns"] = signs->Dump();
            break;
        }
    }
    return out;
}

}  // namespace App::Headless
