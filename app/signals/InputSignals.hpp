#pragma once
// Input on the map and the camera. The input signals are value records.

#include "app/signals/SignalFieldTypes.hpp"

#include <utility>

namespace Signals::Input {

// A tap on the map.
struct InputClickSignal {
    static constexpr bool IsValueSignal = true;
    engine::Vector3 ClickPositionWorld;
};

// A drag on the map started.
struct InputDragStartSignal {
    static constexpr bool IsValueSignal = true;
    engine::Vector3 DragStartPosition;
};

// A drag on the map moved; DragDelta is the offset of the drag.
struct InputDragSignal {
    static constexpr bool IsValueSignal = true;
    engine::Vector3 DragStartPosition;
    engine::Vector3 PointerPosition;
    engine::Vector3 DragDelta;
};

// A drag on the map ended.
struct InputDragEndSignal {
    static constexpr bool IsValueSignal = true;
    engine::Vector3 DragStartPosition;
    engine::Vector3 DragEndPosition;
};

// One pinch or wheel zoom step.
struct InputZoomSignal {
    static constexpr bool IsValueSignal = true;
    engine::Vector3 ZoomCenterPosition;
    float PreviousDistance = 0.0f;
    float CurrentDistance = 0.0f;
};

}  // namespace Signals::Input

namespace Signals {

// Move the map camera to a world position, then call the callback.
struct CameraMoveSignal {
    engine::Vector3 TargetPosition;
    Callback CompleteCallback;

    CameraMoveSignal(engine::Vector3 targetPosition, Callback completeCallback)
        : TargetPosition(targetPosition), CompleteCallback(std::move(completeCallback)) {}
};

}  // namespace Signals
