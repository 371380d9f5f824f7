/*
 * Turns an element's name into a screen point where a touch would reach it. FindUiTapPoint splits
 * the name, collects the active objects whose path ends with it, and has TapPointOn probe each one
 * with the router's hit test. Exactly one touchable match gives a point; otherwise the variant
 * holds a sentence saying why not. Nothing is tapped and no state is kept here, so the answer
 * holds only until the views change.
 */
#include "app/headless/UiTap.hpp"

#include "engine/input/HitArea.hpp"
#include "engine/input/InputRouter.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <array>
#include <vector>

namespace App::Headless {
namespace {

// The element's corners on screen (bottom-left, top-left, top-right, bottom-right), from its rect
// transform (UI: screen space) or its hit area (map objects, through the camera).
std::optional<std::array<engine::Vector2, 4>> ScreenCorners(const TapScene& scene, const engine::ViewObject& target) {
    // A rect's corners are already in screen space and skip the camera; only hit areas go through
    // worldToScreen.
    if (const auto* rect = target.Rect()) return rect->GetWorldCorners();
    const auto* hit = target.GetComponent<engine::HitArea>();
    if (hit == nullptr || !scene.worldToScreen) return std::nullopt;
    const engine::Rect local = hit->LocalRect();
    const engine::Vector2 points[4] = {{local.x, local.y},
                                       {local.x, local.y + local.height},
                                       {local.x + local.width, local.y + local.height},
                                       {local.x + local.width, local.y}};
    std::array<engine::Vector2, 4> corners{};
    // Each corner is transformed by itself, so a rotated or scaled object gives a true quad and
    // not an upright box. The order must stay the one that At expects.
    for (int i = 0; i < 4; ++i) corners[static_cast<std::size_t>(i)] = scene.worldToScreen(target.TransformPoint(points[i]));
    return corners;
}

// A point of the quad at (u, v), both from 0 to 1.
engine::Vector2 At(const std::array<engine::Vector2, 4>& c, float u, float v) {
    // Goes along the bottom and top edges by u, then between those two points by v. For a box from
    // (0, 0) to (20, 10), u 0.5 and v 0.3 give (10, 0) and (10, 10), then (10, 3).
    const engine::Vector2 bottom{c[0].x + (c[3].x - c[0].x) * u, c[0].y + (c[3].y - c[0].y) * u};
    const engine::Vector2 top{c[1].x + (c[2].x - c[1].x) * u, c[1].y + (c[2].y - c[1].y) * u};
    return {bottom.x + (top.x - bottom.x) * v, bottom.y + (top.y - bottom.y) * v};
}

bool OnScreen(const TapScene& scene, engine::Vector2 p) {
    // The far edges are outside: on a screen 1920 wide, x = 0 counts and x = 1920 does not.
    return p.x >= 0.0f && p.y >= 0.0f && p.x < scene.screenSize.x && p.y < scene.screenSize.y;
}

// Compares from the last name upwards: {"Panel", "Buy"} fits a "Buy" whose direct parent is
// "Panel", whatever lies above. Running out of parents first is no match. An empty list would
// match any object, so the caller rejects it.
bool PathEndsWith(const engine::ViewObject& object, const std::vector<std::string>& names) {
    const engine::ViewObject* at = &object;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (at == nullptr || at->Name() != *it) return false;
        at = at->Parent();
    }
    return true;
}

void Collect(const engine::ViewObject& object, const std::vector<std::string>& names,
             std::vector<const engine::ViewObject*>& found) {
    // An inactive or destroyed object ends the search of its whole branch.
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) return;
    // The search goes on below a match, so a child with the same name as its parent is found as
    // well.
    if (PathEndsWith(object, names)) found.push_back(&object);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Collect(object.GetChild(i), names, found);
}

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> names;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            // Empty parts are dropped: "/Shop//Buy/" gives "Shop" and "Buy", and "/" gives no
            // names at all.
            if (!part.empty()) names.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) names.push_back(part);
    return names;
}

}  // namespace

std::string ViewPath(const engine::ViewObject& object) {
    std::string path = object.Name();
    for (const engine::ViewObject* at = object.Parent(); at != nullptr; at = at->Parent()) path = at->Name() + "/" + path;
    return path;
}

// The router must not be null here. FindUiTapPoint checks that; other callers have to do it
// themselves.
std::variant<engine::Vector2, std::string> TapPointOn(const TapScene& scene, const engine::ViewObject& target) {
    const auto corners = ScreenCorners(scene, target);
    if (!corners) return std::string("'" + ViewPath(target) + "' has no area to touch");
    // The centre first, then a grid over the element from the middle out.
    static constexpr float kSteps[] = {0.5f, 0.3f, 0.7f, 0.15f, 0.85f};
    // Tells an element that is wholly off screen from one that is covered, for the error text.
    bool anyOnScreen = false;
    std::string covered;
    // Up to 25 points, the middle row first: (0.5, 0.5), (0.3, 0.5), (0.7, 0.5) and so on. Staying
    // within 0.15 to 0.85 avoids the edges.
    for (float v : kSteps) {
        for (float u : kSteps) {
            const engine::Vector2 p = At(*corners, u, v);
            if (!OnScreen(scene, p)) continue;
            anyOnScreen = true;
            const engine::RaycastHit hit = scene.router->Raycast(p);
            const engine::ViewObject* on = hit.object.Get();
            // A hit on something inside the target counts too, such as a label on a button.
            if (on != nullptr && on->IsChildOf(target)) return p;
            // Keeps the first obstacle met, which is the one nearest the start of the probing
            // order.
            if (covered.empty()) covered = on != nullptr ? "'" + ViewPath(*on) + "'" : "nothing that takes a touch";
        }
    }
    if (!anyOnScreen) return std::string("'" + ViewPath(target) + "' is not on the screen");
    return std::string("a touch on '" + ViewPath(target) + "' lands on " + covered);
}

std::variant<engine::Vector2, std::string> FindUiTapPoint(const TapScene& scene, const std::string& name) {
    const std::vector<std::string> names = SplitPath(name);
    if (names.empty() || scene.router == nullptr) return std::string("no element named '" + name + "'");
    std::vector<const engine::ViewObject*> found;
    for (engine::ViewTree* tree : scene.trees) {
        if (tree == nullptr || !tree->IsValid()) continue;
        for (std::size_t i = 0; i < tree->RootCount(); ++i) Collect(tree->GetRoot(i), names, found);
    }
    if (found.empty()) return std::string("no active element named '" + name + "'");
    std::vector<std::pair<const engine::ViewObject*, engine::Vector2>> touchable;
    std::string why;
    for (const auto* object : found) {
        auto point = TapPointOn(scene, *object);
        if (const auto* p = std::get_if<engine::Vector2>(&point)) {
            touchable.emplace_back(object, *p);
        } else if (why.empty()) {
            // With several matches and none touchable, the first one's reason is reported.
            why = std::get<std::string>(point);
        }
    }
    if (touchable.empty()) return why;
    // Only touchable matches make a name ambiguous: of two "Buy" buttons, one under a window, the
    // free one is chosen.
    if (touchable.size() > 1) {
        std::string list;
        for (const auto& [object, point] : touchable) list += (list.empty() ? "'" : ", '") + ViewPath(*object) + "'";
        return std::string("'" + name + "' names several elements that can be touched: " + list);
    }
    return touchable.front().second;
}

}  // namespace App::Headless
