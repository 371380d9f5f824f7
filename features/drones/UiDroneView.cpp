/*
 * Shows the service's interface drone as a body picture with a fixed set of item slots, and runs
 * its animations: growing in, swinging, flying off. The view keeps no copy of the load, so a
 * change of items is seen only after the next refresh reads the drone from the service again.
 * Showing chains the swing to the end of the growth. Releasing hands the load to the service first
 * and animates afterwards, so from then on the view is a mere picture.
 */
#include "features/drones/UiDroneView.hpp"

#include "data/profile/DronesDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/tween/Sequence.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/Texture.hpp"
#include "engine/view/ViewObject.hpp"
#include "features/drones/DroneService.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <algorithm>

namespace Game::Drones {

UiDroneView::UiDroneView(engine::ViewObject& anchor, engine::TweenManager& tweens, IDroneService& service,
                         SpriteOf sprites)
    : tweens_(tweens), service_(service), sprites_(std::move(sprites)) {
    root_ = &UI::Widget::Build::Child(anchor, "UiDrone", {0.0f, 0.0f}, {160.0f, 160.0f});
    auto& body = UI::Widget::Build::Child(*root_, "Body", {0.0f, 20.0f}, {110.0f, 110.0f});
    auto& bodyImage = UI::Widget::Build::Panel(body, engine::Color::White(), "Drone_Body");
    bodyImage.spriteAsset = sprites_ ? sprites_("Drone_Body") : nullptr;
    // The slots are made once and reused. Refresh indexes them with the layout's index unchecked,
    // so MaxSprites must not fall below DroneSettings::MaxItemsShown.
    for (int i = 0; i < MaxSprites; ++i) {
        auto& slot = UI::Widget::Build::Child(*root_, "Item", {0.0f, 0.0f}, {100.0f, 100.0f});
        auto& image = UI::Widget::Build::Panel(slot, engine::Color::White());
        image.preserveAspect = true;
        slot.SetActive(false);
        images_.push_back(&image);
    }
    root_->SetLocalScale({0.0f, 0.0f, 0.0f});
    Refresh();
}

// The growth's completion callback captures this view and writes idle_, so the tweens must not
// outlive it.
UiDroneView::~UiDroneView() {
    show_.Kill();
    idle_.Kill();
    hide_.Kill();
}

// Both sides shrink by the same factor, which keeps the proportions. A 240 x 100 picture takes 14
// steps, since 0.95^14 is about 0.488, and ends near 117 x 49. A side that is not positive gives
// an empty size.
engine::Vector2 UiDroneView::FittedSize(engine::Vector2 native) {
    engine::Vector2 size = native;
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return {0.0f, 0.0f};
    while (size.x > DroneSettings::MaxSize.x || size.y > DroneSettings::MaxSize.y) {
        size.x *= 0.95f;
        size.y *= 0.95f;
    }
    return size;
}

void UiDroneView::Refresh() {
    if (!engine::ViewObject::IsAlive(root_)) return;
    // Every slot is cleared first, otherwise a drone with fewer items than before would keep old
    // pictures.
    for (auto* image : images_) {
        image->spriteAsset = nullptr;
        image->Object().SetActive(false);
    }
    const DronePtr drone = service_.UiDrone();
    if (!drone) return;
    DroneSettings::LayOut(drone->RewardList.size(), [&](std::size_t i, engine::Vector3 at, float scale) {
        auto& image = *images_[i];
        const std::string& id = drone->RewardList[i].MapItemId;
        auto sprite = sprites_ ? sprites_("Icon_" + id) : nullptr;
        // A picture still loading (or missing) leaves an empty image; the entry still shows.
        const engine::Vector2 native = sprite ? engine::Vector2{sprite->rect.width, sprite->rect.height}
                                              : engine::Vector2{DroneSettings::MaxSize.x, DroneSettings::MaxSize.y};
        image.spriteAsset = sprite;
        // The image gets either the sprite itself or, while that is null, the sprite's name.
        image.sprite = sprite ? std::string() : "Icon_" + id;
        auto& slot = image.Object();
        if (auto* rect = slot.Rect()) {
            rect->sizeDelta = FittedSize(native);
            rect->anchoredPosition = {at.x, at.y};
        }
        slot.SetLocalScale({scale, scale, scale});
        slot.SetActive(true);
    });
}

int UiDroneView::ShownItems() const {
    return static_cast<int>(std::count_if(images_.begin(), images_.end(),
                                          [](auto* image) { return image->Object().ActiveSelf(); }));
}

void UiDroneView::Show() {
    if (!engine::ViewObject::IsAlive(root_)) return;
    engine::log::Info("Show drone with type: UiDroneView");
    Refresh();
    // Both tweens write to the root, so they end before the scale is set back to 0.
    show_.Kill();
    idle_.Kill();
    root_->SetLocalScale({0.0f, 0.0f, 0.0f});
    auto grow = engine::tweens::Scale(*root_, 1.0f, ShowDuration);
    engine::ViewObject* root = root_;
    grow->OnComplete([this, root] {
        engine::log::Info("Drone animation completed");
        if (!engine::ViewObject::IsAlive(root)) return;
        // The resting height is read when the growth is over; the endless yoyo then moves between
        // it and 4 units below.
        const engine::Vector3 at = root->LocalPosition();
        auto swing = engine::tweens::LocalMove(*root, {at.x, at.y - IdleDrop, at.z}, IdleDuration, engine::Ease::InOutQuad);
        swing->SetLoops(-1, engine::LoopType::Yoyo);
        idle_ = tweens_.Add(std::move(swing));
    });
    show_ = tweens_.Add(std::move(grow));
}

void UiDroneView::Release(std::function<void()> done) {
    // The load is handed over before the root is checked, so it reaches the map even when the
    // window's objects are already gone.
    service_.SwitchToFieldDrone();
    show_.Kill();
    idle_.Kill();
    if (!engine::ViewObject::IsAlive(root_)) {
        if (done) done();
        return;
    }
    // Out of the anchor, where it is; then to the middle of the screen (the canvas's own centre,
    // where the map camera looks and the field drone appears), and gone.
    if (engine::ViewObject* anchor = root_->Parent(); anchor != nullptr) root_->SetParent(anchor->Parent(), true);
    engine::ViewObject* top = root_;
    while (top->Parent() != nullptr) top = top->Parent();
    // A root with no parent has no canvas above it to give a centre, so it flies to the origin.
    const engine::Vector3 centre = top == root_ ? engine::Vector3{} : top->Position();
    auto sequence = std::make_unique<engine::Sequence>();
    // The flight takes 0.35 s and the shrinking 0.07 s, so `done` runs after about 0.42 s.
    sequence->Append(engine::tweens::Move(*root_, {centre.x, centre.y, 0.0f}, DroneSettings::HideAnimationDuration))
        .Append(engine::tweens::Scale(*root_, 0.0f, ShrinkDuration));
    sequence->OnComplete([done = std::move(done)] {
        if (done) done();
    });
    hide_ = tweens_.Add(std::move(sequence));
}

}  // namespace Game::Drones
