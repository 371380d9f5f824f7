#pragma once
// The interface drone in a window: it hangs in the window's drone anchor with the pictures of the
// items the drone service's interface drone carries (at most five; the drone carries all), grows
// in and swings gently while the window is open. When the window closes the drone leaves the
// anchor, flies to the middle of the screen and shrinks away, while the service turns its load into a
// field drone over the map. Windows that hand out map items (market packs) build one under their
// anchor after `IDroneService::SetItemsToUiDrone`, and call `Release` as they close.

#include "engine/core/Vector.hpp"
#include "engine/tween/TweenManager.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
class ViewObject;
namespace ui {
class Image;
}
}  // namespace engine

namespace Game::Drones {

class IDroneService;

class UiDroneView {
public:
    static constexpr float ShowDuration = 0.2f;
    static constexpr float IdleDuration = 1.2f;
    static constexpr float IdleDrop = 4.0f;
    static constexpr float ShrinkDuration = 0.07f;
    static constexpr int MaxSprites = 5;
    // A picture by name (null while its atlas is not there).
    using SpriteOf = std::function<std::shared_ptr<const engine::Sprite>(const std::string& name)>;

    // Builds the drone under `anchor` at scale 0.
    UiDroneView(engine::ViewObject& anchor, engine::TweenManager& tweens, IDroneService& service, SpriteOf sprites);
    ~UiDroneView();
    UiDroneView(const UiDroneView&) = delete;
    UiDroneView& operator=(const UiDroneView&) = delete;

    // Shows the interface drone's items anew (after items were added).
    void Refresh();
    // Grows from nothing to full size, then swings.
    void Show();
    // The window closes: the service's interface drone becomes a field drone, and this view flies
    // off and shrinks; `done` runs once it is gone.
    void Release(std::function<void()> done = {});

    int ShownItems() const;
    engine::ViewObject* Root() const { return root_; }
    // The size an item's picture is shown at: its own, shrunk by 5 % steps until it fits 120 x 100.
    static engine::Vector2 FittedSize(engine::Vector2 native);

private:
    engine::TweenManager& tweens_;
    IDroneService& service_;
    SpriteOf sprites_;
    engine::ViewObject* root_ = nullptr;
    std::vector<engine::ui::Image*> images_;
    engine::TweenHandle show_, idle_, hide_;
};

}  // namespace Game::Drones
