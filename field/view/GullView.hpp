#pragma once
// The gull over the map: it flies a slow closed loop (180 s a round, a smooth curve through fixed
// points around where it starts) while bobbing gently; a tap makes it twitch and reports where it
// was (`GullClickSignal`, for the easter egg's tap count). The gull takes taps only, never drags,
// so a drag that starts on it pans the map.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tween/TweenManager.hpp"
#include "field/view/FieldDrones.hpp"

#include <array>
#include <functional>
#include <memory>

namespace engine {
class SignalBus;
class Sprite;
class SpriteRenderer;
class ViewObject;
class ViewTree;
}  // namespace engine

namespace Game::Map::View {

class GullView final : public IMapHoverPicker, public engine::di::ILateTickable, public engine::di::IDisposable {
public:
    using SpriteOf = FieldDronesPresenter::SpriteOf;

    static constexpr float FlightDuration = 180.0f;
    static constexpr float BobHeight = 0.25f;
    static constexpr float BobDuration = 2.0f;
    static constexpr float PunchDuration = 0.25f;
    static constexpr float HitRadius = 0.5f;
    // The loop, in the flight container's parent space; it starts and ends at (0, 0).
    static constexpr std::array<engine::Vector2, 11> Path{{{0.0f, 0.0f}, {-1.4f, 1.8f}, {-6.0f, 2.0f}, {-5.8f, 4.0f},
                                                           {-0.5f, 5.0f}, {3.9f, 3.0f}, {8.4f, 1.5f}, {12.0f, -2.5f},
                                                           {6.5f, -4.0f}, {2.0f, -3.0f}, {0.0f, 0.0f}}};

    // `start` is where the loop is laid (the world position of its first point); `sprites` gives
    // the gull's picture once its atlas is there; `midasActive` (may be empty) tells when taps are
    // ignored.
    GullView(engine::ViewTree& views, engine::SignalBus& signalBus, engine::TweenManager& tweens, engine::Vector2 start,
             SpriteOf sprites, std::function<bool()> midasActive = {});
    ~GullView() override;

    // Takes the picture when its atlas has arrived.
    void LateTick() override;
    // The flight, the bobbing and a running twitch end.
    void Dispose() override;

    // The point of the loop at `t` (0 to 1 round), on a uniform Catmull-Rom curve.
    static engine::Vector2 PathPoint(float t);

    bool Tap(engine::Vector2 world) override;
    bool Hits(engine::Vector2 world) const override;
    bool BeginDrag(engine::Vector2) override { return false; }
    void Drag(engine::Vector2) override {}
    void EndDrag(engine::Vector2) override {}

    // The gull's world position (what a tap reports).
    engine::Vector3 Position() const;
    engine::ViewObject* Object() const { return gull_; }

private:
    engine::SignalBus& signalBus_;
    engine::TweenManager& tweens_;
    SpriteOf sprites_;
    std::function<bool()> midasActive_;
    engine::SpriteRenderer* renderer_ = nullptr;
    engine::ViewObject* root_ = nullptr;
    engine::ViewObject* container_ = nullptr;
    engine::ViewObject* gull_ = nullptr;
    engine::Vector3 punchScale_{0.2f, 0.2f, 0.2f};
    engine::TweenHandle flight_, bob_, punch_;
};

// Asks each picker in turn; the first that takes a gesture keeps it until it ends.
class MapHoverPickers final : public IMapHoverPicker {
public:
    void Add(IMapHoverPicker* picker) {
        if (picker != nullptr) pickers_.push_back(picker);
    }
    bool Tap(engine::Vector2 world) override;
    bool Hits(engine::Vector2 world) const override;
    bool BeginDrag(engine::Vector2 world) override;
    void Drag(engine::Vector2 world) override;
    void EndDrag(engine::Vector2 world) override;

private:
    std::vector<IMapHoverPicker*> pickers_;
    IMapHoverPicker* dragging_ = nullptr;
};

}  // namespace Game::Map::View
