#pragma once
// Turns pointer input on the map into gestures: a tap, the start, moves and end of a drag, and
// zoom steps (wheel or pinch). Positions are world positions on the map plane, except the zoom
// centre, which stays in screen pixels. Presses and zooms that begin over the interface are not
// map input. Mouse and touch are both read (a desktop has both); a touch with two fingers is a
// pinch and silently ends a drag.
//
// It listens to the input router's pointer stream, which the frame loop feeds at the start of
// each frame; times are the game time at the frame's start. Main thread only.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/input/PointerEvent.hpp"

#include <array>
#include <cstdint>
#include <functional>

namespace engine {
class Camera2D;
class FrameLoop;
class InputRouter;
class SignalBus;
}  // namespace engine

namespace Game::Map::Input {

// Where the pointer is now (screen pixels): the mouse, or the first touch.
class IPointerPosition {
public:
    virtual ~IPointerPosition() = default;
    virtual engine::Vector2 PointerScreenPosition() const = 0;
};

class PlayerInputHandler final : public IPointerPosition, public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr float MaxDurationForTap = 0.2f;
    static constexpr float MaxDistanceForTap = 0.4f;
    static constexpr float MouseScrollSpeed = 1.2f;
    static constexpr float Tolerance = 0.00001f;
    // Pinch distances below this (pixels) are ignored: coincident fingers give no zoom step.
    static constexpr float MinPinchDistance = 0.001f;

    using ScreenSize = std::function<engine::Vector2()>;

    PlayerInputHandler(engine::SignalBus& signalBus, engine::InputRouter& router, const engine::Camera2D& camera,
                       ScreenSize screenSize, const engine::FrameLoop& loop);
    ~PlayerInputHandler() override;

    void Initialize() override;
    void Dispose() override;

    // One pointer event with whether it lies over the interface (the router's stream).
    void OnPointer(const engine::PointerEvent& event, bool overUi);

    engine::Vector2 PointerScreenPosition() const override { return pointerScreen_; }
    bool Dragging() const { return dragging_; }
    bool CanStartDrag() const { return canStartDrag_; }

private:
    struct Touch {
        int id = -1;
        engine::Vector2 position{};
    };

    engine::Vector2 World(engine::Vector2 screen) const;
    double Now() const;
    void Press(engine::Vector2 screen, bool overUi);
    void Move(engine::Vector2 screen);
    void Release(engine::Vector2 screen);
    void Zoom(engine::Vector2 centre, float previous, float current, bool overUi);
    void OnTouch(const engine::PointerEvent& event, bool overUi);
    int TouchCount() const;
    Touch* FindTouch(int id);

    engine::SignalBus& signalBus_;
    engine::InputRouter& router_;
    const engine::Camera2D& camera_;
    ScreenSize screenSize_;
    const engine::FrameLoop& loop_;
    std::uint64_t subscription_ = 0;
    bool subscribed_ = false;

    engine::Vector2 _startDragPosition{};
    engine::Vector2 _endDragPosition{};
    engine::Vector2 _pointerPosition{};
    double _touch0StartTime = -1000.0;
    bool dragging_ = false;
    bool canStartDrag_ = false;
    bool mouseHeld_ = false;
    engine::Vector2 pointerScreen_{};
    std::array<Touch, 4> touches_{};
};

}  // namespace Game::Map::Input
