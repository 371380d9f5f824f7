/*
 * Turns a fly request for a map item into one tween on that item's own view. OnFly puts the view
 * on the start cell, blocks interaction and builds two closures: one moves the view along the arc,
 * the other settles it on its target and reports back. Both keep the item's runtime id, not a
 * presenter pointer, and look the presenter up when they run. Requests are heard from Initialize
 * until Dispose, which also cancels the token the landing checks.
 */
#include "items/flyitems/MapFlyItems.hpp"

#include "app/signals/FlyItemSignals.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/view/ViewObject.hpp"
#include "field/view/GridCoordinatesConverter.hpp"
#include "field/view/MapItemPresenter.hpp"
#include "field/view/MapView.hpp"

#include <algorithm>
#include <cmath>

namespace Game::FlyItems {

MapFlyItemService::MapFlyItemService(engine::SignalBus& signalBus, engine::TweenManager& tweens,
                                     const Map::IGridCoordinatesConverter& grid,
                                     const Map::View::IMapItemsCollectionService& items)
    : signalBus_(signalBus), tweens_(tweens), grid_(grid), items_(items) {}

MapFlyItemService::~MapFlyItemService() { Dispose(); }

void MapFlyItemService::Initialize() {
    connection_ = signalBus_.Connect<Signals::FlyItems::FlyItemToPositionSignal>(
        [this](const Signals::FlyItems::FlyItemToPositionSignal& s) { OnFly(s); });
}

// Disconnects first so that no new jump can start, then cancels the token. A landing that runs
// after this returns at its first check, without running the caller's callback.
void MapFlyItemService::Dispose() {
    connection_ = {};
    scope_.Dispose();
}

// Grows linearly and is capped from four units on: 2 units give 2 * 0.25 * 0.75 = 0.375 s. A
// negative, infinite or NaN distance counts as 0, which OnFly turns into an immediate landing.
float MapFlyItemService::JumpDuration(float distance) {
    if (!std::isfinite(distance) || distance < 0.0f) distance = 0.0f;
    return distance >= 4.0f ? LongestJump : distance * 0.25f * LongestJump;
}

// A parabola that is 0 at both ends and peaks at JumpPower halfway: t = 0.25 gives 2 * 4 * 0.25 *
// 0.75 = 1.5. The clamp keeps the height from going negative outside [0, 1].
float MapFlyItemService::JumpHeight(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return JumpPower * 4.0f * t * (1.0f - t);
}

void MapFlyItemService::OnFly(const Signals::FlyItems::FlyItemToPositionSignal& signal) {
    auto* presenter = items_.GetMapItem(signal.RuntimeId);
    if (presenter == nullptr) {
        engine::log::Warning("Fly item: no view for {}", signal.RuntimeId);
        // Nothing can fly without a view, but the callback still runs, so a caller waiting for the
        // landing can go on.
        if (signal.FlyFinishCallback) signal.FlyFinishCallback();
        return;
    }
    engine::Vector3Int from = signal.StartPoint.GridCoordinates, to = signal.TargetPoint.GridCoordinates;
    // Both cells are converted with z = 0, so a layer difference between them does not shift the
    // path.
    from.z = to.z = 0;
    const engine::Vector3 start = grid_.CellToWorldPosition(from);
    const engine::Vector3 target = grid_.CellToWorldPosition(to);
    const float distance = std::hypot(target.x - start.x, target.y - start.y);
    engine::ViewObject& object = presenter->Object();
    object.SetPosition(start);
    presenter->SetInteractable(false);
    signalBus_.Fire(Signals::PlayVfxSignal(Vfx::VfxType::ItemTrail, Vfx::VfxCategory::Game, {}, &object));
    ++flying_;

    // The view may be given back to its pool mid-flight (its item destroyed): each step checks that
    // it still shows this item.
    const std::string runtimeId = signal.RuntimeId;
    const auto targetCell = signal.TargetPoint;
    const auto callback = signal.FlyFinishCallback;
    const engine::CancellationToken alive = scope_.Token();
    auto still = [this, runtimeId](Map::MapItems::BaseMapItemPresenter*& out) {
        out = items_.GetMapItem(runtimeId);
        return out != nullptr;
    };
    // Ends the flight. The token comes first, before any member is touched. The counters and the
    // callback do not depend on the view: if the item has vanished, only the placing and the burst
    // are skipped.
    auto land = [this, alive, still, start, target, targetCell, callback]() mutable {
        if (alive.IsCancellationRequested()) return;
        --flying_;
        ++landed_;
        Map::MapItems::BaseMapItemPresenter* p = nullptr;
        if (still(p)) {
            p->Object().SetPosition(target);
            p->SetTargetPosition(targetCell);
            p->SetInteractable(true);
            signalBus_.Fire(Signals::PlayVfxSignal(Vfx::VfxType::Explosion, Vfx::VfxCategory::Game, {}, &p->Object()));
        }
        if (callback) callback();
    };
    const float duration = JumpDuration(distance);
    // A jump within one spot has no length, so it lands at once without a tween.
    if (duration <= 0.0f) {
        land();
        return;
    }
    auto jump = engine::tweens::Float(
        tweens_, 0.0f, 1.0f, duration,
        [still, start, target](float t) mutable {
            Map::MapItems::BaseMapItemPresenter* p = nullptr;
            if (!still(p)) return;
            p->Object().SetPosition({start.x + (target.x - start.x) * t, start.y + (target.y - start.y) * t + JumpHeight(t),
                                     start.z + (target.z - start.z) * t});
        },
        engine::Ease::Linear);
    if (auto* tween = jump.Get()) {
        tween->OnComplete(land);
    } else {
        // No tween was created, so nothing would call land later; it runs here instead.
        land();
    }
}

}  // namespace Game::FlyItems
