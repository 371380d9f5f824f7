#include "app/headless/GuidanceScript.hpp"

#include "engine/view/RectTransform.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "app/headless/MapScene.hpp"
#include "engine/input/InputRouter.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/view/ViewObject.hpp"
#include "guidance/arrow/PointerArrowController.hpp"
#include "guidance/hard_tutorials/HardTutorials.hpp"

#include <cstdio>
#include <string>

namespace App::Headless {
namespace {

std::string Point(engine::Vector2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

// The object itself and the path of names above it, for a failure message.
std::string Describe(const engine::ViewObject* object) {
    if (object == nullptr) return "nothing";
    std::string path = object->Name();
    int depth = 0;
    for (const engine::ViewObject* up = object->Parent(); up != nullptr && depth < 3; up = up->Parent(), ++depth)
        path = up->Name() + "/" + path;
    return "'" + path + "'";
}

ScriptRunner::Effects::ArrowTap Fail(std::string why) { return {std::nullopt, std::move(why)}; }

ScriptRunner::Effects::ArrowTap TapArrow(engine::SceneManager& scenes, const engine::InputRouter& router,
                                const std::function<engine::Vector2(engine::Vector2)>& worldToScreen) {
    engine::di::Container* map = MapContainer(scenes);
    if (map == nullptr || !worldToScreen) return Fail("there is no map");
    // The hard tutorial's hand, while it shows a tap: the finger goes to the cell it taps.
    if (auto service = map->TryResolve<Tutorial::HardTutorial::HardTutorialsService>()) {
        const auto* hand = service->Overlay().Pointer;
        using Kind = Tutorial::HardTutorial::ActionPointerTutorialUtility::Kind;
        if (hand != nullptr && hand->Shown() == Kind::Move) return Fail("the tutorial's hand shows a drag (tutorial follow does it)");
        if (hand != nullptr && hand->Shown() == Kind::Tap) {
            const engine::Vector3 at = hand->To();
            const engine::Vector2 screen = worldToScreen({at.x, at.y});
            const engine::RaycastHit hit = router.Raycast(screen);
            if (hit.ui) return Fail("the hand's tap at " + Point(screen) + " lands on " + Describe(hit.object.Get()) + ", not on the map");
            return {screen, {}};
        }
    }
    auto arrows = map->TryResolve<Guidance::PointerArrow::PointerArrowController>();
    if (!arrows) return Fail("there are no pointer arrows");
    // The newest shown arrow, one on the screen UI (a tutorial's HUD or window element) before one
    // on the map.
    const Guidance::PointerArrow::PointerArrow* chosen = nullptr;
    for (const auto* arrow : arrows->LiveArrows()) {
        const engine::ViewObject* target = arrow->TargetObject();
        if (target == nullptr || !target->ActiveInHierarchy() || !arrow->PartsShown()) continue;
        const bool ui = arrow->Graphic() == Guidance::PointerArrow::ArrowGraphic::Ui;
        if (chosen != nullptr && !ui && chosen->Graphic() == Guidance::PointerArrow::ArrowGraphic::Ui) continue;
        chosen = arrow;
    }
    if (chosen == nullptr) return Fail("nothing is pointed at");
    const engine::ViewObject* target = chosen->TargetObject();
    // The target's own centre (its bounds would take in the arrow that hangs under it).
    engine::Vector2 screen;
    const std::string item = arrows->ItemOf(*chosen);
    auto field = map->TryResolve<Game::Map::IFieldDataProvider>();
    auto grid = map->TryResolve<Game::Map::IGridCoordinatesConverter>();
    if (chosen->Graphic() == Guidance::PointerArrow::ArrowGraphic::Ui) {
        // The screen UI's world units are screen pixels.
        if (const auto* rect = target->Rect()) {
            const auto corners = rect->GetWorldCorners();
            screen = {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        } else {
            const engine::Vector3 p = target->Position();
            screen = {p.x, p.y};
        }
    } else if (!item.empty() && field && grid) {
        // A map item: the centre of its cell.
        const engine::Vector3 world = grid->CellToWorldPosition(field->GetItemFieldPosition(item).GridCoordinates);
        screen = worldToScreen({world.x, world.y});
    } else {
        const engine::Vector3 p = target->Position();
        screen = worldToScreen({p.x, p.y});
    }
    const engine::RaycastHit hit = router.Raycast(screen);
    const engine::ViewObject* landed = hit.object.Get();
    // A map target without a hit area of its own (a firefly) takes the touch the map gets: only UI
    // or another map object there would take it instead.
    const bool onMap = chosen->Graphic() != Guidance::PointerArrow::ArrowGraphic::Ui;
    if (onMap && landed == nullptr) return {screen, {}};
    if (landed == nullptr || !landed->IsChildOf(*target)) {
        return Fail("a touch at " + Point(screen) + " lands on " + Describe(landed) + ", not on the pointed-at " + Describe(target));
    }
    return {screen, {}};
}

}  // namespace

void AddGuidanceEffects(ScriptRunner::Effects& effects, engine::SceneManager& scenes, const engine::InputRouter& router) {
    auto worldToScreen = effects.worldToScreen;
    effects.arrowTap = [&scenes, &router, worldToScreen] { return TapArrow(scenes, router, worldToScreen); };
}

}  // namespace App::Headless
