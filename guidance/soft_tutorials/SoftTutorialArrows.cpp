/*
 * Keeps the list of pointer arrows on show and decides whether a request gets one. Show adds a
 * record and returns a handle that shares it; hiding through the handle only marks the record, and
 * Update later drops the marked ones along with faded arrows and those whose target is gone.
 */
#include "guidance/soft_tutorials/SoftTutorialArrows.hpp"

#include "engine/view/ViewObject.hpp"

#include <algorithm>

namespace Tutorial::SoftTutorial {

const char* ToString(ArrowTargetKind kind) {
    switch (kind) {
        case ArrowTargetKind::SceneObject: return "map";
        case ArrowTargetKind::MapUi: return "mapUi";
        case ArrowTargetKind::ScreenUi: return "ui";
    }
    return "map";
}

// Reaches the registry by reference, so the registry must outlive its handles. The Hidden flag is
// shared, so an arrow already ended by Update is not reported gone a second time.
class ArrowRegistry::Arrow final : public IArrow {
public:
    Arrow(ArrowRegistry& owner, std::shared_ptr<Shown> shown) : owner_(owner), shown_(std::move(shown)) {}
    void Hide() override {
        if (shown_->Hidden) return;
        shown_->Hidden = true;
        if (owner_.present_) owner_.present_(*shown_, false);
    }
    engine::ViewObject* TargetObject() const override { return shown_->Target.Get(); }
    void ShowInMidasMode(bool show) override { shown_->InMidasMode = show; }

private:
    ArrowRegistry& owner_;
    std::shared_ptr<Shown> shown_;
};

ArrowRegistry::ArrowRegistry(std::function<double()> now, std::function<void(engine::ViewObject&)> moveCamera,
                             std::function<void(const Shown&, bool)> present)
    : now_(std::move(now)), moveCamera_(std::move(moveCamera)), present_(std::move(present)) {}

// Climbs from each arrow's target through its ancestors: an arrow on a button refuses one on the
// panel around it, but an arrow on the panel does not refuse the button.
bool ArrowRegistry::Carries(const engine::ViewObject& target) const {
    for (const auto& shown : shown_) {
        if (shown->Hidden) continue;
        for (const engine::ViewObject* at = shown->Target.Get(); at != nullptr; at = at->Parent())
            if (at == &target) return true;
    }
    return false;
}

std::shared_ptr<IArrow> ArrowRegistry::Show(engine::ViewObject* target, ArrowTargetKind kind, PointerArrowPosition side,
                                            float duration, bool moveCamera) {
    // Runs first so that a faded arrow no longer blocks its target.
    Update();
    if (target == nullptr || target->IsDestroyed()) return nullptr;
    // The camera moves even if the request is then refused because the target already carries an
    // arrow.
    if (moveCamera) {
        ++cameraMoves_;
        if (moveCamera_) moveCamera_(*target);
    }
    if (Carries(*target)) return nullptr;
    auto shown = std::make_shared<Shown>();
    shown->Target = target->Handle();
    shown->TargetName = target->Name();
    shown->Kind = kind;
    shown->Side = side;
    shown->Duration = duration;
    shown->ShownAt = now_ ? now_() : 0.0;
    shown->MoveCamera = moveCamera;
    shown_.push_back(shown);
    if (present_) present_(*shown, true);
    return std::make_shared<Arrow>(*this, shown);
}

void ArrowRegistry::Update() {
    const double now = now_ ? now_() : 0.0;
    for (auto& shown : shown_) {
        if (shown->Hidden) continue;
        // Shown at 10 s with a duration of 3, an arrow fades at 13 s; with a duration of 0 it does
        // not fade.
        const bool faded = shown->Duration > 0.0f && now - shown->ShownAt >= shown->Duration;
        if (faded || !shown->Target.IsAlive()) {
            shown->Hidden = true;
            if (present_) present_(*shown, false);
        }
    }
    shown_.erase(std::remove_if(shown_.begin(), shown_.end(), [](const auto& s) { return s->Hidden; }), shown_.end());
}

std::vector<ArrowRegistry::Shown> ArrowRegistry::Arrows() const {
    std::vector<Shown> out;
    for (const auto& shown : shown_)
        if (!shown->Hidden && shown->Target.IsAlive()) out.push_back(*shown);
    return out;
}

}  // namespace Tutorial::SoftTutorial
