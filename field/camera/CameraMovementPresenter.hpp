#pragma once
// Moves the map's orthographic camera: pans with the finger and keeps sliding after release,
// zooms about the pinch or wheel point, keeps the view and the zoom inside the limits, scrolls at
// the screen edges while an item is dragged, and flies to a point on request (CameraMoveSignal or
// MoveToMapPosition). Finger input is taken only from one second after the saved items stand on
// the map. Tick runs the edge scroll and the slide; LateTick the clamp.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "engine/tween/TweenManager.hpp"
#include "field/CellCoordinates.hpp"

#include <functional>

namespace engine {
class Camera2D;
class FrameLoop;
class SignalBus;
}  // namespace engine

namespace Signals {
struct CameraMoveSignal;
namespace Input {
struct InputDragStartSignal;
struct InputDragSignal;
struct InputDragEndSignal;
struct InputClickSignal;
struct InputZoomSignal;
}  // namespace Input
namespace MapItems {
struct ItemDragStartedSignal;
struct ItemDragEndedSignal;
}  // namespace MapItems
}  // namespace Signals

namespace Game::Map {
class IGridCoordinatesConverter;
namespace Input {
class IPointerPosition;
}
}  // namespace Game::Map

namespace Game::Map::Camera {

struct CameraSettings {
    float MovementSpeed = 14.0f;   // share of the finger's offset covered per second
    float MovementDumping = 40.0f; // slide speed divided by this raised to the frame time
    engine::Vector2 LowerBounds{-1.0f, -1.0f};
    engine::Vector2 UpperBounds{13.0f, 17.0f};
    engine::Vector2 ItemsMovementBounds{4.0f, 4.0f};  // percent of the screen's width, height
    float ZoomSpeed = 30.0f;
    engine::Vector2 ZoomLimits{3.0f, 8.0f};
};

class ICameraMovement {
public:
    using Callback = std::function<void()>;
    virtual ~ICameraMovement() = default;
    virtual void SetCameraControlActive(bool active) = 0;
    virtual bool CameraIsActive() const = 0;
    virtual void MoveToMapPosition(engine::Vector3 targetPosition, Callback completeCallback) = 0;
    virtual void MoveToMapPosition(const CellCoordinates& targetCell, Callback completeCallback) = 0;
    virtual engine::Vector3 ScreenPositionToWorld(engine::Vector2 screenPosition) const = 0;
    virtual engine::Vector3 WorldPositionToScreen(engine::Vector2 worldPosition) const = 0;
    virtual engine::Vector3 GetCameraPosition() const = 0;
    virtual void ResetOrthographicSize(float animationDuration) = 0;
};

class CameraMovementPresenter final : public ICameraMovement,
                                      public engine::di::IInitializable,
                                      public engine::di::ITickable,
                                      public engine::di::ILateTickable,
                                      public engine::di::IDisposable {
public:
    static constexpr float Tolerance = 0.0001f;
    static constexpr float ItemMovementSpeed = 0.1f;
    static constexpr float FlyDuration = 1.0f;
    static constexpr double InputDelaySeconds = 1.0;

    using ScreenSize = std::function<engine::Vector2()>;

    CameraMovementPresenter(engine::Camera2D& camera, ScreenSize screenSize, engine::SignalBus& signalBus,
                            const IGridCoordinatesConverter& grid, engine::TweenManager& tweens,
                            const engine::FrameLoop& loop, const Input::IPointerPosition* pointer,
                            CameraSettings settings);
    ~CameraMovementPresenter() override;

    void Initialize() override;
    void Tick() override;
    void LateTick() override;
    void Dispose() override;

    // Where the camera stands once the saved items are on the map (the open land's middle).
    void SetStartPosition(std::function<engine::Vector2()> startPosition) { startPosition_ = std::move(startPosition); }

    // Takes finger input from now on (normally one second after the saved items are placed).
    void StartInput();
    bool InputStarted() const { return inputSubscribed_; }

    void SetCameraControlActive(bool active) override { controlActive_ = active; }
    bool CameraIsActive() const override { return controlActive_; }
    void MoveToMapPosition(engine::Vector3 targetPosition, Callback completeCallback) override;
    void MoveToMapPosition(const CellCoordinates& targetCell, Callback completeCallback) override;
    engine::Vector3 ScreenPositionToWorld(engine::Vector2 screenPosition) const override;
    engine::Vector3 WorldPositionToScreen(engine::Vector2 worldPosition) const override;
    engine::Vector3 GetCameraPosition() const override;
    void ResetOrthographicSize(float animationDuration) override;

    // The clamp of the late pass, applied now.
    void Clamp();
    bool Touching() const { return touching_; }
    bool BlockMoveInput() const { return blockMoveInput_; }
    engine::Vector3 SlideSpeed() const { return speed_; }
    const CameraSettings& Settings() const { return settings_; }

private:
    void OnSavedItemsDone();
    void OnCameraMove(const Signals::CameraMoveSignal& signal);
    void OnDragStart(const Signals::Input::InputDragStartSignal&) { touching_ = true; }
    void OnDrag(const Signals::Input::InputDragSignal& signal);
    void OnDragEnd(const Signals::Input::InputDragEndSignal&) { touching_ = false; }
    void OnClick(const Signals::Input::InputClickSignal&) { touching_ = false; }
    void OnZoom(const Signals::Input::InputZoomSignal& signal);
    void OnItemDragStarted(const Signals::MapItems::ItemDragStartedSignal&) { blockMoveInput_ = true; }
    void OnItemDragEnded(const Signals::MapItems::ItemDragEndedSignal&) { blockMoveInput_ = false; }
    float DeltaTime() const;
    static engine::Task<void> DelayedStart(CameraMovementPresenter* self, engine::CancellationToken token);

    engine::Camera2D& camera_;
    ScreenSize screenSize_;
    engine::SignalBus& signalBus_;
    const IGridCoordinatesConverter& grid_;
    engine::TweenManager& tweens_;
    const engine::FrameLoop& loop_;
    const Input::IPointerPosition* pointer_;
    CameraSettings settings_;
    std::function<engine::Vector2()> startPosition_;
    float defaultOrthoSize_ = 5.0f;
    engine::Vector3 speed_{};
    bool touching_ = false;
    bool blockMoveInput_ = false;
    bool controlActive_ = true;
    bool subscribed_ = false;
    bool inputSubscribed_ = false;
    engine::Vector2 lowerScreen_{}, upperScreen_{};
    engine::TweenHandle moveTween_, sizeTween_;
    engine::TaskScope scope_{"CameraMovement"};
};

}  // namespace Game::Map::Camera
