#pragma once
// An orthographic camera for world objects: `Position` is the world point at the centre of the
// screen and the orthographic size is half the height of the view in world units (the width
// follows the screen's aspect). Screen space is pixels, origin bottom-left, y up (Backend.hpp).

#include "engine/core/Vector.hpp"

#include <functional>

namespace engine {

class IBackend;

class Camera2D {
public:
    Vector2 Position() const { return position_; }
    void SetPosition(Vector2 position);
    float OrthographicSize() const { return orthographicSize_; }
    // Refused with an error (size unchanged) unless finite and above zero.
    bool SetOrthographicSize(float size);

    // Screen pixels per world unit on a screen of that size.
    float PixelsPerUnit(Vector2 screenSize) const;
    Vector2 WorldToScreen(Vector2 world, Vector2 screenSize) const;
    Vector2 ScreenToWorld(Vector2 screen, Vector2 screenSize) const;

    // The conversion for InputRouter::SetScreenToWorld, at the back end's current screen size.
    // The camera and the back end must outlive the router's use of it.
    std::function<Vector2(Vector2)> ScreenToWorldFunction(const IBackend& backend) const;

private:
    Vector2 position_{};
    float orthographicSize_ = 5.0f;
};

}  // namespace engine
