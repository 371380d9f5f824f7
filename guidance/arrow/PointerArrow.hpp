#pragma once
// The pointer arrow: an animated arrow that stands beside a target and bobs towards it, until it
// is hidden or, with a positive duration, for about that time before it fades out by itself.
//
// Targets are view objects of three kinds: a map object (an item's view, a firefly, a drone), an
// element of the UI that stands on the map (a location's purchase button), or an element of the
// screen UI (a HUD button, a shop pack). The arrow hangs under its target, so it moves and dies
// with it. Features get arrows from IPointerArrowController (and keep the returned arrow to hide
// it later), or fire one of the highlight signals (Signals::Quests::HighlightMapItemSignal,
// HighlightMapUISignal, HighlightUIItemSignal) when they never hide it themselves.
//
// An arrow is returned as a shared handle: Hide() on an arrow that is gone (faded, hidden, or
// destroyed with its target) does nothing, and TargetObject() is then null. Main thread only.

#include "guidance/PointerArrowPosition.hpp"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class ViewObject;
}

namespace Guidance::PointerArrow {

class IPointerArrow {
public:
    virtual ~IPointerArrow() = default;
    // Removes the arrow from its target; nothing when it is gone already.
    virtual void Hide() = 0;
    // The object the arrow points at; null once the arrow is gone.
    virtual engine::ViewObject* TargetObject() const = 0;
    // Whether the arrow's graphics are clipped by a mask above them (an arrow in a scrolled list).
    virtual void SetUIMaskable(bool value) = 0;
    // True keeps the arrow shown in the Midas Touch mode; false (the default) hides it there.
    virtual void ShowInMidasMode(bool value) = 0;
};

using PointerArrowHandle = std::shared_ptr<IPointerArrow>;

class IPointerArrowController {
public:
    virtual ~IPointerArrowController() = default;

    // A duration below 0 (callers use -1) keeps the arrow until it is hidden; a positive one lets
    // it bob for about that time, fade out and remove itself. Each call returns the new arrow, or
    // null when refused (no such map item, or the target already carries an arrow).

    // On the view of the map item with this runtime id; the camera moves to the item's cell first
    // when asked.
    virtual PointerArrowHandle ShowOnMapItem(const std::string& objectRuntimeId, PointerArrowPosition whereToShow,
                                             bool moveCamera, float duration) = 0;
    // On a map object (bounds of the sprites under it).
    virtual PointerArrowHandle ShowOnSceneObject(engine::ViewObject* targetObject, PointerArrowPosition whereToShow,
                                                 float duration, bool moveCamera) = 0;
    // On an element of the UI that stands on the map; `cameraMoveFinished` runs when the camera
    // arrives (only with moveCamera).
    virtual PointerArrowHandle ShowOnMapUIObject(engine::ViewObject* targetObject, PointerArrowPosition whereToShow,
                                                 bool moveCamera, float duration,
                                                 std::function<void()> cameraMoveFinished) = 0;
    // On an element of the screen UI (bounds of the images under it).
    virtual PointerArrowHandle ShowOnUIObject(engine::ViewObject* targetObject, PointerArrowPosition whereToShow,
                                              float duration) = 0;

    // Keeps the arrow under an id so that another component can hide it; an arrow saved under
    // that id before is hidden and replaced. A null arrow only hides the earlier one.
    virtual void SaveArrow(PointerArrowHandle arrow, const std::string& arrowId) = 0;
    // Hides the arrow saved under the id and forgets the id; an unknown id is ignored.
    virtual void HideSavedArrow(const std::string& arrowId) = 0;
};

}  // namespace Guidance::PointerArrow
