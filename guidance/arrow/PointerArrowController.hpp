#pragma once
// The pointer arrow's runtime: one PointerArrow component per shown arrow, built from the arrow
// template, and the controller that places arrows on map items, map objects, UI on the map and
// screen UI, keeps saved arrows by id and answers the three highlight signals.
//
// An arrow hangs under its target. It stands at the side's edge of the target's bounds, turned so
// that its tip points at the target, and its moving part bobs along the arrow's own axis (0.8 s a
// bob, yoyo, ease in-out-quad; a squash follows 0.8 s later). A positive duration gives
// round(duration / 0.8) bobs, then a 0.5 s fade, then the arrow removes itself; a negative one
// bobs until the arrow is hidden. Map item views go back to a pool when their item leaves the
// field: an arrow on such a view is removed then, as if its target had been destroyed.

#include "engine/core/Vector.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/Component.hpp"
#include "engine/view/Geometry.hpp"
#include "engine/view/ViewHandle.hpp"
#include "guidance/arrow/PointerArrow.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
class ViewObject;
}  // namespace engine

namespace Game::Map {
class IFieldDataProvider;
namespace Camera {
class ICameraMovement;
}
namespace View {
class IMapItemsCollectionService;
}
}  // namespace Game::Map

namespace Guidance::PointerArrow {

// Which of the template's three graphics an arrow uses.
enum class ArrowGraphic { Scene, SceneUi, Ui };

class PointerArrow final : public engine::Component {
public:
    static constexpr float AnimationTime = 0.8f;  // one bob
    static constexpr float FadeTime = 0.5f;

    // Set in the template. Each graphic has its moving part as first child.
    engine::ViewObject* _sceneArrowTransform = nullptr;
    engine::ViewObject* _sceneUiArrowTransform = nullptr;
    engine::ViewObject* _uiArrowTransform = nullptr;
    std::vector<engine::ViewObject*> _arrowParts;
    float _sceneAnimationOffset = 0.25f;   // world units
    float _sceneUiAnimationOffset = 0.2f;  // world units
    float _uiAnimationOffset = 20.0f;      // screen pixels

    void SetTweens(engine::TweenManager& tweens) { tweens_ = &tweens; }

    // Places the arrow on the target (see the file comment) after `startDelay` seconds.
    void ShowArrow(ArrowGraphic graphic, engine::ViewObject& target, PointerArrowPosition whereToShow,
                   const engine::Bounds& bounds, float duration, float startDelay);
    // Removes the arrow (its object is destroyed); nothing when it is gone already.
    void Hide();

    engine::ViewObject* TargetObject() const { return target_.Get(); }
    engine::ViewObject* ActiveArrow() const { return activeArrow_.Get(); }
    ArrowGraphic Graphic() const { return graphic_; }
    PointerArrowPosition Side() const { return side_; }
    float Duration() const { return duration_; }
    // The tip's world point (the computed edge point).
    engine::Vector3 TipPosition() const { return tip_; }
    bool PartsShown() const { return partsShown_; }
    bool Maskable() const { return maskable_; }

    void SetUIMaskable(bool value) { maskable_ = value; }
    // `midasActive`: whether the Midas Touch mode is on now.
    void ShowInMidasMode(bool value, bool midasActive);
    void OnMidasModeChanged(bool active);

    // round(duration / 0.8), or -1 (endless) for a negative duration.
    static int LoopsFor(float duration);
    // The edge point of the bounds for the side and the arrow's turn in degrees; (0, 0, 0) and no
    // turn for a value outside the four sides.
    static engine::Vector3 EdgePoint(const engine::Bounds& bounds, PointerArrowPosition side, float& turnDegrees);

protected:
    void OnDestroyed() override;

private:
    engine::ViewObject* GraphicObject(ArrowGraphic graphic) const;
    float OffsetOf(ArrowGraphic graphic) const;
    void SetPartsShown(bool shown);
    void StartFade();

    engine::TweenManager* tweens_ = nullptr;
    engine::TweenHandle animationTween_;
    engine::TweenHandle animationScaleTween_;
    engine::TweenHandle fadeTween_;
    engine::ViewHandle activeArrow_;
    engine::ViewHandle target_;
    ArrowGraphic graphic_ = ArrowGraphic::Scene;
    PointerArrowPosition side_ = PointerArrowPosition::Top;
    float duration_ = -1.0f;
    engine::Vector3 tip_{};
    bool showInMidasMode_ = false;
    bool partsShown_ = true;
    bool maskable_ = true;
};

// Builds an arrow (hidden graphics) as a child of `parent`: the three graphics are plain
// coloured bars (a shaft and a two-bar head with a dark rim), tip at their origin, pointing
// along -x.
PointerArrow& BuildPointerArrow(engine::ViewObject& parent);

class PointerArrowController final : public IPointerArrowController, public engine::di::IDisposable {
public:
    struct Services {
        engine::SignalBus* SignalBus = nullptr;
        engine::TweenManager* Tweens = nullptr;
        const ::Game::Map::View::IMapItemsCollectionService* MapItems = nullptr;
        ::Game::Map::Camera::ICameraMovement* Camera = nullptr;
        const ::Game::Map::IFieldDataProvider* Field = nullptr;
        // The start delay of a new arrow (by default at random in [0, 0.4] s).
        std::function<float()> StartDelay;
        // Whether the Midas Touch mode is on now (off without it).
        std::function<bool()> MidasModeActive;
    };

    // Arrows are built under `arrowsRoot` (a hidden holder) and then moved under their targets.
    PointerArrowController(engine::ViewObject& arrowsRoot, Services services);
    ~PointerArrowController() override;

    PointerArrowHandle ShowOnMapItem(const std::string& objectRuntimeId, PointerArrowPosition whereToShow, bool moveCamera,
                                     float duration) override;
    PointerArrowHandle ShowOnSceneObject(engine::ViewObject* targetObject, PointerArrowPosition whereToShow, float duration,
                                         bool moveCamera) override;
    PointerArrowHandle ShowOnMapUIObject(engine::ViewObject* targetObject, PointerArrowPosition whereToShow, bool moveCamera,
                                         float duration, std::function<void()> cameraMoveFinished) override;
    PointerArrowHandle ShowOnUIObject(engine::ViewObject* targetObject, PointerArrowPosition whereToShow,
                                      float duration) override;
    void SaveArrow(PointerArrowHandle arrow, const std::string& arrowId) override;
    void HideSavedArrow(const std::string& arrowId) override;

    void Dispose() override;

    // The Midas Touch mode began (true) or ended (false): every arrow follows.
    void OnMidasModeChanged(bool active);

    // Every arrow alive, oldest first.
    std::vector<PointerArrow*> LiveArrows() const;
    // The id an arrow is saved under; empty when none.
    std::string SavedIdOf(const PointerArrow& arrow) const;
    // The runtime id of the map item an arrow stands on (any arrow on an item's view); empty for others.
    std::string ItemOf(const PointerArrow& arrow) const;
    ::Game::Map::Camera::ICameraMovement* Camera() const { return services_.Camera; }

private:
    struct Entry {
        engine::ViewHandle arrow;
        std::string itemRuntimeId;
    };
    PointerArrowHandle ShowArrow(ArrowGraphic graphic, engine::ViewObject& target, PointerArrowPosition side,
                                 const engine::Bounds& bounds, float duration);
    bool AlreadyPointed(const engine::ViewObject& target) const;
    void Prune();
    void OnItemRemoved(const std::string& runtimeId);

    engine::ViewObject& arrowsRoot_;
    Services services_;
    std::vector<Entry> arrows_;
    std::map<std::string, PointerArrowHandle> _savedArrows;
    std::vector<engine::ScopedConnection> connections_;
    bool midasActive_ = false;
    bool disposed_ = false;
};

}  // namespace Guidance::PointerArrow
