/*
 * Converts between world units and screen pixels around a camera position that maps to the
 * screen's centre. Both directions use the same PixelsPerUnit, so they undo each other up to
 * rounding. The setters refuse values that are not finite, and sizes not above zero, which keeps
 * the divisions valid.
 */
#include "engine/backend/Camera2D.hpp"

#include "engine/backend/Backend.hpp"
#include "engine/core/Log.hpp"

#include <cmath>

namespace engine {

void Camera2D::SetPosition(Vector2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        log::Error("Camera2D: refused the position ({}, {})", position.x, position.y);
        return;
    }
    position_ = position;
}

bool Camera2D::SetOrthographicSize(float size) {
    if (!std::isfinite(size) || size <= 0.0f) {
        log::Error("Camera2D: refused the orthographic size {}", size);
        return false;
    }
    orthographicSize_ = size;
    return true;
}

// With the default size 5, a screen 800 pixels high gives 800 / 10 = 80 pixels per unit. A screen
// without height gives 1, so ScreenToWorld never divides by zero.
float Camera2D::PixelsPerUnit(Vector2 screenSize) const {
    return screenSize.y > 0.0f ? screenSize.y / (2.0f * orthographicSize_) : 1.0f;
}

Vector2 Camera2D::WorldToScreen(Vector2 world, Vector2 screenSize) const {
    const float ppu = PixelsPerUnit(screenSize);
    return {(world.x - position_.x) * ppu + screenSize.x * 0.5f, (world.y - position_.y) * ppu + screenSize.y * 0.5f};
}

Vector2 Camera2D::ScreenToWorld(Vector2 screen, Vector2 screenSize) const {
    const float ppu = PixelsPerUnit(screenSize);
    return {(screen.x - screenSize.x * 0.5f) / ppu + position_.x, (screen.y - screenSize.y * 0.5f) / ppu + position_.y};
}

// The screen size is read at each call, so the returned function follows later resizes.
std::function<Vector2(Vector2)> Camera2D::ScreenToWorldFunction(const IBackend& backend) const {
    return [this, &backend](Vector2 screen) { return ScreenToWorld(screen, backend.ScreenSize()); };
}

}  // namespace engine
