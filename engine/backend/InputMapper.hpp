#pragma once
// Maps raw window events to the engine's input: positions from window units (origin top-left,
// y down) to screen pixels (origin bottom-left, y up), scaled when the drawable area has more
// pixels than the window has units (high-density displays): x = column * sx and
// y = (windowHeight - 1 - row) * sy. Fingers arrive as fractions of the window and are mapped
// the same way after scaling to window units. Platform finger ids become small ids (the lowest
// free one from 0) for as long as the finger is down. Escape and the device back key become the
// Escape key; focus, quit and resize events go to the poll result.
//
// Bad input (a position that is not finite, a resize to a size below 1, a finger that moves or
// lifts without having touched down) is dropped with a warning and changes nothing.

#include "engine/backend/Backend.hpp"
#include "engine/backend/RawEvent.hpp"
#include "engine/core/Vector.hpp"
#include "engine/input/PointerEvent.hpp"

#include <cstdint>
#include <map>

namespace engine {

class InputMapper {
public:
    InputMapper(Vector2Int windowSize, Vector2Int screenSize);

    // Sizes after a resize (window units and drawable pixels); sizes below 1 are refused.
    void SetSizes(Vector2Int windowSize, Vector2Int screenSize);
    Vector2Int WindowSize() const { return window_; }
    Vector2Int ScreenSizePixels() const { return screen_; }

    // Window units (y down) to screen pixels (y up).
    Vector2 WindowToScreen(Vector2 window) const;

    // Appends what the event means to `input` and `poll`. A Resized event is only reported
    // (poll.resized): the back end applies the new sizes with SetSizes.
    void Translate(const RawEvent& event, InputFrame& input, BackendPoll& poll);

    int FingersDown() const { return static_cast<int>(fingers_.size()); }

private:
    int AcquireFinger(std::int64_t platformId);

    Vector2Int window_;
    Vector2Int screen_;
    std::map<std::int64_t, int> fingers_;  // platform id -> engine finger id
};

}  // namespace engine
