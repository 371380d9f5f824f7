/*
 * Builds one JSON snapshot of the map from whatever services the scene container holds. Services
 * are looked up with TryResolve, and a section is left out when its lookup gives nothing, so a
 * partly built scene can still be dumped; "items" differs in that it then stays an empty array.
 * The item and effect screen positions are worked out with the same camera and screen size, so
 * they can be compared with each other.
 */
#include "field/view/MapDump.hpp"

#include "engine/backend/Backend.hpp"
#include "engine/backend/Camera2D.hpp"
#include "engine/di/Container.hpp"
#include "engine/view/ViewObject.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/camera/CameraMovementPresenter.hpp"
#include "field/view/LocationsOverlay.hpp"
#include "field/view/MapItemPresenter.hpp"
#include "field/view/MapView.hpp"
#include "features/vfx/VfxService.hpp"

#include <algorithm>
#include <cmath>

namespace Game::Map::View {

nlohmann::ordered_json DumpMapView(engine::di::Container& mapScene, const engine::Camera2D& camera) {
    nlohmann::ordered_json out;
    auto backend = mapScene.TryResolve<engine::IBackend>();
    // Without a backend a 450 by 800 screen stands in, so the conversions to screen positions
    // below still have a size to work with.
    const engine::Vector2 screen = backend ? backend->ScreenSize() : engine::Vector2{450.0f, 800.0f};
    const engine::Vector2 p = camera.Position();
    // Keeps three decimals: 1.23456 becomes 1234.56, then 1235, then 1.235.
    auto round = [](float v) { return std::round(v * 1000.0f) / 1000.0f; };
    out["camera"] = {{"x", round(p.x)},
                     {"y", round(p.y)},
                     {"orthographicSize", round(camera.OrthographicSize())},
                     {"screenWidth", screen.x},
                     {"screenHeight", screen.y}};
    if (auto presenter = mapScene.TryResolve<Camera::CameraMovementPresenter>()) {
        out["camera"]["controlActive"] = presenter->CameraIsActive();
        out["camera"]["inputStarted"] = presenter->InputStarted();
    }
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    if (auto registry = mapScene.TryResolve<MapItemsCollectionService>()) {
        std::vector<MapItems::BaseMapItemPresenter*> views;
        for (const auto& [id, presenter] : registry->Items()) {
            // A presenter that was reset has no model any more, and so no ids to report, even if
            // the registry still lists it.
            if (presenter && presenter->Model()) views.push_back(presenter.get());
        }
        // Gives the dump an order of its own, apart from the registry's. The ids are compared as
        // text, so "10" comes before "2".
        std::sort(views.begin(), views.end(), [](auto* a, auto* b) { return a->RuntimeId() < b->RuntimeId(); });
        for (auto* view : views) {
            const engine::Vector3 world = view->Object().Position();
            const engine::Vector2 s = camera.WorldToScreen({world.x, world.y}, screen);
            const auto* movement = view->Movement();
            // This is the cell the movement is heading for, while "screen" below is where the view
            // object stands now, so the two can differ during a glide.
            const engine::Vector3Int cell = movement ? movement->TargetCell() : engine::Vector3Int{};
            // The list of key and value pairs becomes a JSON object, but an inner pair of numbers
            // such as the cell becomes an array, [x, y].
            nlohmann::ordered_json item = {{"designId", view->DesignModelId()},
                                           {"runtimeId", view->RuntimeId()},
                                           {"cell", {cell.x, cell.y}},
                                           {"screen", {round(s.x), round(s.y)}},
                                           {"visible", view->Object().ActiveInHierarchy()},
                                           {"lifted", movement != nullptr && movement->Lifted()}};
            // Written only when true, so a missing key means the item is not greyed.
            if (view->GraphicsGrayscale()) item["grayscale"] = true;
            items.push_back(std::move(item));
        }
    }
    out["items"] = std::move(items);
    if (auto vfx = mapScene.TryResolve<Game::Vfx::VfxService>()) {
        nlohmann::ordered_json played = nlohmann::ordered_json::object();
        for (const auto& [kind, count] : vfx->Played()) played[kind] = count;
        out["vfx"]["played"] = std::move(played);
        if (const auto& at = vfx->LastGamePosition()) {
            const engine::Vector2 s = camera.WorldToScreen({at->x, at->y}, screen);
            out["vfx"]["lastOnMapScreen"] = {round(s.x), round(s.y)};
        }
    }
    if (auto overlay = mapScene.TryResolve<LocationsOverlay>()) {
        out["clouds"] = overlay->CloudCount();
        nlohmann::ordered_json locks = nlohmann::ordered_json::object();
        for (const std::string& id : overlay->LocationsWithRows()) {
            const auto rows = overlay->RequirementRows(id);
            // A location without rows gets no key at all, not an empty list.
            if (rows.empty()) continue;
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const auto& row : rows) list.push_back({{"kind", row.Kind}, {"value", row.Value}, {"open", row.Open}});
            locks[id] = std::move(list);
        }
        out["lockRows"] = std::move(locks);
    }
    return out;
}

}  // namespace Game::Map::View
