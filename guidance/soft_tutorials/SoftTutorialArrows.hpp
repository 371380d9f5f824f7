#pragma once
// The arrows the soft tutorials put up, as they ask the pointer-arrow service for them. An arrow
// stands on one side of its target: a map object (an item's view), a UI element standing on the
// map (a purchase button) or a screen UI element (a HUD button). A target that already carries an
// arrow, or has one somewhere below it, gets no second one: the request is refused.
//
// In the game the arrows come from the map scene's pointer-arrow controller (the installer adapts
// it). ArrowRegistry stands in where a scene has none (and in tests): a book of shown arrows that
// refuses the doubles, lets an arrow fade after its duration and forgets the arrows whose target
// is gone; it draws nothing.

#include "engine/view/ViewHandle.hpp"
#include "guidance/PointerArrowPosition.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ViewObject;
}

namespace Tutorial::SoftTutorial {

using Guidance::PointerArrow::PointerArrowPosition;

enum class ArrowTargetKind { SceneObject, MapUi, ScreenUi };

const char* ToString(ArrowTargetKind kind);

class IArrow {
public:
    virtual ~IArrow() = default;
    virtual void Hide() = 0;
    // The target; null once it is gone.
    virtual engine::ViewObject* TargetObject() const = 0;
    virtual void ShowInMidasMode(bool show) = 0;
};

class IArrowService {
public:
    virtual ~IArrowService() = default;
    // The new arrow, or null when refused (no target, or the target already carries one).
    // A duration below 0 keeps the arrow until hidden; above 0 it fades after that many seconds.
    virtual std::shared_ptr<IArrow> Show(engine::ViewObject* target, ArrowTargetKind kind, PointerArrowPosition side,
                                         float duration, bool moveCamera) = 0;
};

class ArrowRegistry final : public IArrowService {
public:
    struct Shown {
        engine::ViewHandle Target;
        std::string TargetName;
        ArrowTargetKind Kind = ArrowTargetKind::SceneObject;
        PointerArrowPosition Side = PointerArrowPosition::Top;
        float Duration = -1.0f;
        double ShownAt = 0.0;
        bool MoveCamera = false;
        bool InMidasMode = false;
        bool Hidden = false;
    };

    // `now` gives the time in seconds (for the arrows that fade); `moveCamera` is asked to bring
    // a target into view; `present` is told when an arrow shows (true) or goes (false).
    ArrowRegistry(std::function<double()> now = {}, std::function<void(engine::ViewObject&)> moveCamera = {},
                  std::function<void(const Shown&, bool)> present = {});

    std::shared_ptr<IArrow> Show(engine::ViewObject* target, ArrowTargetKind kind, PointerArrowPosition side, float duration,
                                 bool moveCamera) override;
    // Lets faded arrows go and forgets those whose target is gone.
    void Update();
    // The arrows shown now, oldest first.
    std::vector<Shown> Arrows() const;
    int CameraMoves() const { return cameraMoves_; }

private:
    class Arrow;
    bool Carries(const engine::ViewObject& target) const;

    std::function<double()> now_;
    std::function<void(engine::ViewObject&)> moveCamera_;
    std::function<void(const Shown&, bool)> present_;
    std::vector<std::shared_ptr<Shown>> shown_;
    int cameraMoves_ = 0;
};

}  // namespace Tutorial::SoftTutorial
