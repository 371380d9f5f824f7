/*
 * Moves and zooms the field camera from input signals, scripted flights and an edge pan, and keeps
 * the view inside the map. Initialize subscribes to the signals that start things off; input
 * handlers are added only some time after the saved items are done. Two flags arbitrate between
 * the movers: controlActive_ is off during a flight, and blockMoveInput_ swaps dragging and
 * gliding for the edge pan. The movers set the camera freely and leave the limits to Clamp, which
 * LateTick runs each time, so both Tick and LateTick have to be called.
 */
#include "field/camera/CameraMovementPresenter.hpp"

#include "app/signals/AppSignals.hpp"
#include "app/signals/InputSignals.hpp"
#include "app/signals/MapItemSignals.hpp"
#include "engine/backend/Camera2D.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "field/input/PlayerInputHandler.hpp"
#include "field/view/GridCoordinatesConverter.hpp"

#include <algorithm>
#include <cmath>

namespace Game::Map::Camera {
namespace {

// Raises a value below `lower` to it, else lowers a value above `upper` to that: with
// lower > upper the result is one of the two limits (never undefined).
float ClampTwoSteps(float value, float lower, float upper) {
    if (value < lower) return lower;
    if (value > upper) return upper;
    return value;
}

float Length(engine::Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

CameraMovementPresenter::CameraMovementPresenter(engine::Camera2D& camera, ScreenSize screenSize,
                                                 engine::SignalBus& signalBus, const IGridCoordinatesConverter& grid,
                                                 engine::TweenManager& tweens, const engine::FrameLoop& loop,
                                                 const Input::IPointerPosition* pointer, CameraSettings settings)
    : camera_(camera),
      screenSize_(std::move(screenSize)),
      signalBus_(signalBus),
      grid_(grid),
      tweens_(tweens),
      loop_(loop),
      pointer_(pointer),
      settings_(settings) {
    defaultOrthoSize_ = camera_.OrthographicSize();
    const engine::Vector2 screen = screenSize_();
    // ItemsMovementBounds is a percentage of the screen: 10 on a screen 1000 wide puts the inner
    // area between 100 and 900. Tick pans when the pointer leaves that area. The limits are worked
    // out once, from the screen size at construction.
    lowerScreen_ = {settings_.ItemsMovementBounds.x * screen.x / 100.0f, settings_.ItemsMovementBounds.y * screen.y / 100.0f};
    upperScreen_ = {screen.x - lowerScreen_.x, screen.y - lowerScreen_.y};
}

CameraMovementPresenter::~CameraMovementPresenter() { Dispose(); }

void CameraMovementPresenter::Initialize() {
    if (subscribed_) return;
    signalBus_.Subscribe<Signals::Tutorial::SavedItemsGenerationDoneSignal>(this, &CameraMovementPresenter::OnSavedItemsDone);
    signalBus_.Subscribe<Signals::CameraMoveSignal>(this, &CameraMovementPresenter::OnCameraMove);
    subscribed_ = true;
}

void CameraMovementPresenter::Dispose() {
    // The delayed start and both tweens hold a pointer to this object, so they are stopped along
    // with the subscriptions. The two flags let this run at any stage, also a second time from the
    // destructor.
    scope_.Dispose();
    moveTween_.Kill();
    sizeTween_.Kill();
    if (subscribed_) {
        signalBus_.TryUnsubscribe<Signals::Tutorial::SavedItemsGenerationDoneSignal>(
            this, &CameraMovementPresenter::OnSavedItemsDone);
        signalBus_.TryUnsubscribe<Signals::CameraMoveSignal>(this, &CameraMovementPresenter::OnCameraMove);
        subscribed_ = false;
    }
    if (inputSubscribed_) {
        using namespace Signals::Input;
        signalBus_.TryUnsubscribe<InputDragStartSignal>(this, &CameraMovementPresenter::OnDragStart);
        signalBus_.TryUnsubscribe<InputDragSignal>(this, &CameraMovementPresenter::OnDrag);
        signalBus_.TryUnsubscribe<InputDragEndSignal>(this, &CameraMovementPresenter::OnDragEnd);
        signalBus_.TryUnsubscribe<InputClickSignal>(this, &CameraMovementPresenter::OnClick);
        signalBus_.TryUnsubscribe<InputZoomSignal>(this, &CameraMovementPresenter::OnZoom);
        signalBus_.TryUnsubscribe<Signals::MapItems::ItemDragStartedSignal>(this,
                                                                           &CameraMovementPresenter::OnItemDragStarted);
        signalBus_.TryUnsubscribe<Signals::MapItems::ItemDragEndedSignal>(this, &CameraMovementPresenter::OnItemDragEnded);
        inputSubscribed_ = false;
    }
}

void CameraMovementPresenter::OnSavedItemsDone() {
    if (inputSubscribed_) return;
    if (startPosition_) {
        camera_.SetPosition(startPosition_());
        // The start view (which may set the zoom) is the one to come back to.
        defaultOrthoSize_ = camera_.OrthographicSize();
        Clamp();
    }
    // A repeated signal during the delay spawns a second start, which the test in StartInput turns
    // into nothing.
    scope_.Spawn(DelayedStart(this, scope_.Token()));
}

engine::Task<void> CameraMovementPresenter::DelayedStart(CameraMovementPresenter* self, engine::CancellationToken token) {
    co_await engine::Delay(InputDelaySeconds, token);
    // The token is tested before self is touched, because a cancelled wait can mean that the
    // presenter is being disposed of.
    if (token.IsCancellationRequested()) co_return;
    self->StartInput();
}

void CameraMovementPresenter::StartInput() {
    if (inputSubscribed_) return;
    using namespace Signals::Input;
    signalBus_.Subscribe<InputDragStartSignal>(this, &CameraMovementPresenter::OnDragStart);
    signalBus_.Subscribe<InputDragSignal>(this, &CameraMovementPresenter::OnDrag);
    signalBus_.Subscribe<InputDragEndSignal>(this, &CameraMovementPresenter::OnDragEnd);
    signalBus_.Subscribe<InputClickSignal>(this, &CameraMovementPresenter::OnClick);
    signalBus_.Subscribe<InputZoomSignal>(this, &CameraMovementPresenter::OnZoom);
    signalBus_.Subscribe<Signals::MapItems::ItemDragStartedSignal>(this, &CameraMovementPresenter::OnItemDragStarted);
    signalBus_.Subscribe<Signals::MapItems::ItemDragEndedSignal>(this, &CameraMovementPresenter::OnItemDragEnded);
    inputSubscribed_ = true;
}

float CameraMovementPresenter::DeltaTime() const { return loop_.Time().deltaTime; }

void CameraMovementPresenter::OnCameraMove(const Signals::CameraMoveSignal& signal) {
    MoveToMapPosition(signal.TargetPosition, signal.CompleteCallback);
}

void CameraMovementPresenter::OnDrag(const Signals::Input::InputDragSignal& signal) {
    if (blockMoveInput_ || !controlActive_) return;
    touching_ = true;
    const float step = DeltaTime() * settings_.MovementSpeed;
    // Stored before the zero test, so a finger held still clears speed_ and lifting it starts no
    // glide. The camera goes against the drag, which makes the map follow the finger: a delta of
    // 20 with a step of 0.02 lowers the camera's x by 0.4.
    speed_ = {signal.DragDelta.x * step, signal.DragDelta.y * step, 0.0f};
    if (signal.DragDelta.x == 0.0f && signal.DragDelta.y == 0.0f) return;
    const engine::Vector2 p = camera_.Position();
    camera_.SetPosition({p.x - speed_.x, p.y - speed_.y});
}

void CameraMovementPresenter::Tick() {
    if (controlActive_ && blockMoveInput_ && pointer_ != nullptr) {
        const engine::Vector2 s = pointer_->PointerScreenPosition();
        // Edge pan: with the pointer in the screen's margin, the camera heads for the world point
        // under it.
        if (s.x > upperScreen_.x || s.y > upperScreen_.y || s.x < lowerScreen_.x || s.y < lowerScreen_.y) {
            const engine::Vector2 target = camera_.ScreenToWorld(s, screenSize_());
            const engine::Vector2 p = camera_.Position();
            const float dx = target.x - p.x, dy = target.y - p.y;
            const float distance = std::hypot(dx, dy);
            if (distance > 0.0f) {
                // The step is capped by the distance, so the camera cannot overshoot. An offset of
                // (3, 4) has length 5, and a step of 0.5 along it moves the camera by (0.3, 0.4).
                const float step = std::min(ItemMovementSpeed, distance);
                camera_.SetPosition({p.x + dx / distance * step, p.y + dy / distance * step});
            }
        }
    }
    if (blockMoveInput_ || !controlActive_) return;
    // Glide after a drag: speed_ is the last drag's displacement and is applied once per call
    // until it fades.
    if (!touching_ && (speed_.x != 0.0f || speed_.y != 0.0f)) {
        const engine::Vector2 p = camera_.Position();
        camera_.SetPosition({p.x - speed_.x, p.y - speed_.y});
        // Raising the damping to the elapsed time makes the fade depend on time, not on the number
        // of frames: two frames of 0.01 divide the speed as much as one of 0.02. With a damping of
        // 100, half a second divides it by 10. A damping of 1 would never slow the glide.
        const float divisor = std::pow(settings_.MovementDumping, DeltaTime());
        if (divisor > 0.0f) speed_ = {speed_.x / divisor, speed_.y / divisor, 0.0f};
        // Division alone never reaches zero, so a small remainder is cut off to end the glide.
        if (Length(speed_) < Tolerance) speed_ = {};
    }
}

// There is no control test here, so flights and edge pans are held to the map as well.
void CameraMovementPresenter::LateTick() { Clamp(); }

// The zoom is limited first because the position limits depend on it: the view reaches h above and
// below the centre and h * aspect to each side. With map bounds of -20 and 20 in x, a size of 5
// and an aspect of 2, the centre may lie between -10 and 10.
void CameraMovementPresenter::Clamp() {
    float size = ClampTwoSteps(camera_.OrthographicSize(), settings_.ZoomLimits.x, settings_.ZoomLimits.y);
    if (camera_.OrthographicSize() != size) camera_.SetOrthographicSize(size);
    const engine::Vector2 screen = screenSize_();
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
    // Read back from the camera, since SetOrthographicSize can refuse a value.
    const float h = camera_.OrthographicSize();
    const engine::Vector2 p = camera_.Position();
    const engine::Vector2 clamped{
        ClampTwoSteps(p.x, settings_.LowerBounds.x + h * aspect, settings_.UpperBounds.x - h * aspect),
        ClampTwoSteps(p.y, settings_.LowerBounds.y + h, settings_.UpperBounds.y - h)};
    if (!(clamped == p)) camera_.SetPosition(clamped);
}

void CameraMovementPresenter::OnZoom(const Signals::Input::InputZoomSignal& signal) {
    if (!controlActive_) return;
    blockMoveInput_ = false;
    // The negated comparison also rejects a NaN distance, and a zero one would divide by zero
    // below.
    if (!(signal.CurrentDistance > 0.0f) || !std::isfinite(signal.PreviousDistance) ||
        !std::isfinite(signal.CurrentDistance)) {
        return;
    }
    const engine::Vector2 centre{signal.ZoomCenterPosition.x, signal.ZoomCenterPosition.y};
    const engine::Vector2 screen = screenSize_();
    const engine::Vector2 before = camera_.ScreenToWorld(centre, screen);
    const float size = camera_.OrthographicSize();
    // Spreading the fingers from 100 to 200 halves the target size, say from 5 to 2.5. Only part
    // of the way is covered per signal: with a frame of 0.02 and a ZoomSpeed of 10 the share is
    // 0.2, giving 4.5. Capping the share at 1 keeps a long frame from passing the target.
    const float target = std::max(0.1f, size * signal.PreviousDistance / signal.CurrentDistance);
    const float newSize = size + (target - size) * std::min(1.0f, DeltaTime() * settings_.ZoomSpeed);
    if (!std::isfinite(newSize) || !camera_.SetOrthographicSize(newSize)) return;
    const engine::Vector2 after = camera_.ScreenToWorld(centre, screen);
    // Shifts the camera so that the world point under the pinch centre stays there: if its x went
    // from 8 to 7.8, the camera moves by 0.2. Outside the limits Clamp takes the zoom back, and
    // shifting anyway would make the camera creep.
    if (settings_.ZoomLimits.x <= newSize && newSize <= settings_.ZoomLimits.y) {
        const engine::Vector2 p = camera_.Position();
        camera_.SetPosition({p.x - (after.x - before.x), p.y - (after.y - before.y)});
    }
}

void CameraMovementPresenter::MoveToMapPosition(engine::Vector3 targetPosition, Callback completeCallback) {
    // A running flight ends first (its callback runs); control stays off for the new one.
    if (moveTween_) moveTween_.Kill(true);
    // Has to follow the Kill above, whose handlers switch control on again.
    controlActive_ = false;
    const engine::Vector2 from = camera_.Position();
    const engine::Vector2 to{targetPosition.x, targetPosition.y};
    auto tween = engine::tweens::Float(
        0.0f, 1.0f, FlyDuration,
        [this, from, to](float t) { camera_.SetPosition({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}); },
        engine::Ease::OutCubic);
    tween->OnComplete([this, completeCallback = std::move(completeCallback)] {
        // The state is reset before the callback runs, so a callback that starts another flight
        // does not have its new tween and control flag overwritten here.
        moveTween_ = {};
        controlActive_ = true;
        if (completeCallback) completeCallback();
    });
    tween->OnKill([this] {
        moveTween_ = {};
        controlActive_ = true;
    });
    moveTween_ = tweens_.Add(std::move(tween));
}

void CameraMovementPresenter::MoveToMapPosition(const CellCoordinates& targetCell, Callback completeCallback) {
    engine::Vector3Int cell = targetCell.GridCoordinates;
    cell.z = 0;
    MoveToMapPosition(grid_.CellToWorldPosition(cell), std::move(completeCallback));
}

engine::Vector3 CameraMovementPresenter::ScreenPositionToWorld(engine::Vector2 screenPosition) const {
    const engine::Vector2 w = camera_.ScreenToWorld(screenPosition, screenSize_());
    return {w.x, w.y, 0.0f};
}

engine::Vector3 CameraMovementPresenter::WorldPositionToScreen(engine::Vector2 worldPosition) const {
    const engine::Vector2 s = camera_.WorldToScreen(worldPosition, screenSize_());
    return {s.x, s.y, 0.0f};
}

engine::Vector3 CameraMovementPresenter::GetCameraPosition() const {
    const engine::Vector2 p = camera_.Position();
    return {p.x, p.y, 0.0f};
}

void CameraMovementPresenter::ResetOrthographicSize(float animationDuration) {
    // The old tween goes first, or two would write the size in turn. Control stays on meanwhile,
    // and Clamp still applies the zoom limits to the animated value.
    sizeTween_.Kill();
    const float from = camera_.OrthographicSize();
    sizeTween_ = engine::tweens::Float(tweens_, from, defaultOrthoSize_, animationDuration,
                                       [this](float v) { camera_.SetOrthographicSize(v); });
}

}  // namespace Game::Map::Camera
