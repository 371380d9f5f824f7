#include "items/flyitems/CollectingSigns.hpp"

#include "app/signals/FlyItemSignals.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/ViewTweens.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/ViewObject.hpp"
#include "items/flyitems/FlyItemColour.hpp"
#include "ui/widgets/ViewBuilding.hpp"

#include <algorithm>
#include <cstdlib>

namespace Game::FlyItems {

namespace {

const char* TypeName(FlyItemType type) {
    switch (type) {
        case FlyItemType::Energy: return "Energy";
        case FlyItemType::SoftCurrency: return "SoftCurrency";
        case FlyItemType::HardCurrency: return "HardCurrency";
        case FlyItemType::LocationCurrency: return "LocationCurrency";
        case FlyItemType::XP: return "XP";
        case FlyItemType::None: break;
    }
    return "None";
}

}  // namespace

std::string CollectingSignText(int amount) {
    // The magnitude in 64 bits: the lowest int has no positive twin.
    const long long magnitude = std::llabs(static_cast<long long>(amount));
    return (amount >= 0 ? "+" : "-") + std::to_string(magnitude);
}

CollectingSignService::CollectingSignService(engine::SignalBus& signalBus, engine::TweenManager& tweens,
                                             std::function<engine::ViewObject*()> parent)
    : signalBus_(signalBus), tweens_(tweens), parent_(std::move(parent)) {}

CollectingSignService::~CollectingSignService() { Dispose(); }

void CollectingSignService::Initialize() {
    connection_ = signalBus_.Connect<Signals::FlyItems::CollectingSignSignal>(
        [this](const Signals::FlyItems::CollectingSignSignal& s) { Show(s.Type, s.ScreenPosition, s.Amount); });
}

void CollectingSignService::Dispose() {
    connection_ = {};
    scope_.Dispose();
    for (auto& sign : signs_)
        if (auto* object = sign.object.Get()) object->Destroy();
    signs_.clear();
}

void CollectingSignService::Show(FlyItemType type, engine::Vector3 screenPosition, int amount) {
    engine::ViewObject* parent = parent_ ? parent_() : nullptr;
    if (parent == nullptr) return;
    signs_.erase(std::remove_if(signs_.begin(), signs_.end(), [](const Sign& s) { return !s.object.IsAlive(); }), signs_.end());
    const std::string text = CollectingSignText(amount);
    engine::ViewObject& sign = UI::Widget::Build::Child(*parent, "CollectingSign", {0.0f, 0.0f}, {150.0f, 56.0f});
    auto& group = sign.AddComponent<engine::ui::CanvasGroup>();
    // A dark backing keeps the white amount readable over clouds and light ground.
    UI::Widget::Build::Panel(sign, {0.12f, 0.08f, 0.06f, 0.55f}).raycastTarget = false;
    auto& icon = UI::Widget::Build::Panel(UI::Widget::Build::Child(sign, "Icon", {-48.0f, 0.0f}, {40.0f, 40.0f}),
                                          FlyItemColour(type));
    icon.raycastTarget = false;
    auto& label = UI::Widget::Build::Label(sign, "Text", {22.0f, 0.0f}, {100.0f, 52.0f}, text, false, 36.0f);
    label.color = amount >= 0 ? engine::Color{1.0f, 1.0f, 1.0f, 1.0f} : engine::Color{1.0f, 0.86f, 0.8f, 1.0f};
    label.raycastTarget = false;
    sign.SetLocalScale({1.0f, 1.0f, 1.0f});
    const engine::Vector3 start{screenPosition.x, screenPosition.y + StartOffset, 0.0f};
    sign.SetPosition(start);
    signs_.push_back({sign.Handle(), text, type});

    // Rise, then fade, then go.
    const engine::ViewHandle handle = sign.Handle();
    engine::ui::CanvasGroup* fade = &group;
    const engine::CancellationToken alive = scope_.Token();
    auto rise = engine::tweens::Move(tweens_, sign, {start.x, start.y + Rise, 0.0f}, RiseDuration, engine::Ease::OutQuad);
    if (auto* tween = rise.Get()) {
        tween->OnComplete([this, alive, handle, fade] {
            if (alive.IsCancellationRequested() || !handle.IsAlive()) return;
            auto faded = engine::tweens::Fade(tweens_, *fade, 0.25f, FadeDuration);
            if (auto* out = faded.Get()) {
                out->OnComplete([handle] {
                    if (auto* object = handle.Get()) object->Destroy();
                });
            } else if (auto* object = handle.Get()) {
                object->Destroy();
            }
        });
    }
}

nlohmann::ordered_json CollectingSignService::Dump() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& sign : signs_) {
        const auto* object = sign.object.Get();
        if (object == nullptr) continue;
        const engine::Vector3 at = object->Position();
        out.push_back({{"text", sign.text}, {"type", TypeName(sign.type)}, {"x", at.x}, {"y", at.y}});
    }
    return out;
}

}  // namespace Game::FlyItems
