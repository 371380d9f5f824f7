/*
 * Flies a gull round a closed path over the map, answers taps on it, and passes map gestures to a
 * list of hover pickers. The root stands at the start point, the container below it follows the
 * path, and the sprite object below that bobs and twitches, so the two movements add up without
 * overwriting each other's position. A tap that hits fires a signal with the gull's position
 * unless the midas check holds it back. The picker list offers a gesture in order and stops at the
 * first taker, which then receives the rest of the drag.
 */
#include "field/view/GullView.hpp"

#include "app/signals/ShopSignals.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"
#include "engine/view/ViewTree.hpp"

#include <algorithm>
#include <cmath>

namespace Game::Map::View {

namespace {
constexpr int kGullSortingOrder = 90;  // over the items and the clouds, under a dragged drone
}

GullView::GullView(engine::ViewTree& views, engine::SignalBus& signalBus, engine::TweenManager& tweens,
                   engine::Vector2 start, SpriteOf sprites, std::function<bool()> midasActive)
    : signalBus_(signalBus), tweens_(tweens), sprites_(std::move(sprites)), midasActive_(std::move(midasActive)) {
    root_ = &views.CreateRoot("Gull");
    root_->SetPosition({start.x, start.y, 0.0f});
    container_ = &root_->CreateChild("Flight");
    gull_ = &container_->CreateChild("GullView");
    renderer_ = &gull_->AddComponent<engine::SpriteRenderer>();
    renderer_->sprite = "Gull";
    renderer_->size = {0.9f, 0.9f};
    renderer_->sortingOrder = kGullSortingOrder;
    // Tries for the picture at once; if it is not there yet, later ticks ask again until one
    // arrives.
    LateTick();

    // Bobbing: the gull's own height, back and forth without end.
    auto bob = engine::tweens::LocalMove(*gull_, {0.0f, BobHeight, 0.0f}, BobDuration, engine::Ease::InOutQuad);
    bob->SetLoops(-1, engine::LoopType::Yoyo);
    bob_ = tweens_.Add(std::move(bob));
    // Flight: the container follows the loop, round after round.
    engine::ViewObject* container = container_;
    auto flight = engine::tweens::Float(0.0f, 1.0f, FlightDuration, [container](float t) {
        const engine::Vector2 p = PathPoint(t);
        container->SetLocalPosition({p.x, p.y, 0.0f});
    }, engine::Ease::Linear);
    flight->SetTarget(container_->Handle());
    // Restarting causes no jump, because PathPoint gives the same point for 1 as for 0.
    flight->SetLoops(-1, engine::LoopType::Restart);
    flight_ = tweens_.Add(std::move(flight));
}

GullView::~GullView() { Dispose(); }

void GullView::Dispose() {
    flight_.Kill();
    bob_.Kill();
    punch_.Kill();
}

void GullView::LateTick() {
    if (renderer_ == nullptr || renderer_->spriteAsset || !sprites_ || !engine::ViewObject::IsAlive(gull_)) return;
    renderer_->spriteAsset = sprites_("Gull");
}

engine::Vector2 GullView::PathPoint(float t) {
    constexpr int segments = static_cast<int>(Path.size()) - 1;
    if (!std::isfinite(t)) t = 0.0f;
    t = std::clamp(t - std::floor(t), 0.0f, 1.0f) * static_cast<float>(segments);
    // For a tiny negative t, rounding can make the wrapped value exactly 1. The limit then selects
    // the end of the last segment instead of one past it.
    const int i = std::min(static_cast<int>(t), segments - 1);
    const float u = t - static_cast<float>(i);
    // The loop is closed: the neighbours of the ends wrap around (its last point repeats the first).
    const auto at = [](int k) { return Path[static_cast<std::size_t>(((k % segments) + segments) % segments)]; };
    // For i = 0 the point before is the last distinct one, index segments - 1, so the curve passes
    // the seam smoothly.
    const engine::Vector2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    const float u2 = u * u, u3 = u2 * u;
    // At u = 0 this yields b and at u = 1 it yields c; a and d only shape the bend between them.
    const auto blend = [&](float a, float b, float c, float d) {
        return 0.5f * (2.0f * b + (-a + c) * u + (2.0f * a - 5.0f * b + 4.0f * c - d) * u2 + (-a + 3.0f * b - 3.0f * c + d) * u3);
    };
    return {blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)};
}

engine::Vector3 GullView::Position() const {
    return engine::ViewObject::IsAlive(gull_) ? gull_->Position() : engine::Vector3{};
}

bool GullView::Hits(engine::Vector2 world) const {
    if (!engine::ViewObject::IsAlive(gull_) || !gull_->ActiveInHierarchy()) return false;
    const engine::Vector3 p = gull_->Position();
    return std::hypot(world.x - p.x, world.y - p.y) <= HitRadius;
}

bool GullView::Tap(engine::Vector2 world) {
    if (!Hits(world)) return false;
    const engine::Vector3 p = gull_->Position();
    // Returning true keeps the tap from the pickers that come after.
    if (midasActive_ && midasActive_()) return true;  // taken, but nothing happens
    signalBus_.Fire(Signals::EasterEggs::GullClickSignal{p});
    // A running twitch jumps to its end; then a new one.
    punch_.Kill(true);
    // Checked again because the signal's handlers ran since the hit test.
    if (engine::ViewObject::IsAlive(gull_)) punch_ = engine::tweens::PunchScale(tweens_, *gull_, punchScale_, PunchDuration, 2, 0.0f);
    return true;
}

bool MapHoverPickers::Hits(engine::Vector2 world) const {
    for (const IMapHoverPicker* picker : pickers_) {
        if (picker->Hits(world)) return true;
    }
    return false;
}

// Order is priority: once a picker takes the tap, later ones are not asked.
bool MapHoverPickers::Tap(engine::Vector2 world) {
    for (IMapHoverPicker* picker : pickers_) {
        if (picker->Tap(world)) return true;
    }
    return false;
}

bool MapHoverPickers::BeginDrag(engine::Vector2 world) {
    // Cleared first, so a drag that nobody takes leaves no earlier picker receiving moves.
    dragging_ = nullptr;
    for (IMapHoverPicker* picker : pickers_) {
        if (picker->BeginDrag(world)) {
            dragging_ = picker;
            return true;
        }
    }
    return false;
}

void MapHoverPickers::Drag(engine::Vector2 world) {
    // No new hit test: the picker that took the start keeps the drag wherever the pointer goes.
    if (dragging_ != nullptr) dragging_->Drag(world);
}

void MapHoverPickers::EndDrag(engine::Vector2 world) {
    IMapHoverPicker* picker = dragging_;
    // Cleared before the call, so a drag begun from inside EndDrag would not be wiped afterwards.
    dragging_ = nullptr;
    if (picker != nullptr) picker->EndDrag(world);
}

}  // namespace Game::Map::View
