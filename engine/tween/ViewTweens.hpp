#pragma once
// Tweens of view objects and their components. Each factory comes in two forms:
//   tweens::Move(object, to, duration)           an unmanaged tween, for a Sequence
//   tweens::Move(manager, object, to, duration)  added to the manager, returns its handle
// Every tween reads its start value when it first plays (after its delay; in a sequence, when the
// playhead reaches it) and records the object as its target: once the object is destroyed the
// tween kills itself without completing and writes nothing more (see Tween). The default easing
// is OutQuad, as for every tween.
//
// Refused with an error (an empty tween, an inert handle): an end value that is not finite, and
// rect-transform tweens of an object without a rect transform.

#include "engine/core/Vector.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/view/Color.hpp"

#include <memory>
#include <utility>

namespace engine {
class ViewObject;
class SpriteRenderer;
namespace ui {
class Graphic;
class CanvasGroup;
}  // namespace ui
}  // namespace engine

namespace engine::tweens {

using TweenPtr = std::unique_ptr<Tween>;

// A float from `from` to `to` through `setter` (the unmanaged form of TweenManager::To).
TweenPtr Float(float from, float to, float duration, Tween::Setter setter, Ease ease = Ease::OutQuad);

// World position.
TweenPtr Move(ViewObject& object, Vector3 to, float duration, Ease ease = Ease::OutQuad);
// Local position (with a rect transform its x and y are the anchored position).
TweenPtr LocalMove(ViewObject& object, Vector3 to, float duration, Ease ease = Ease::OutQuad);
// Local scale; the float form scales all three axes to `to`.
TweenPtr Scale(ViewObject& object, Vector3 to, float duration, Ease ease = Ease::OutQuad);
TweenPtr Scale(ViewObject& object, float to, float duration, Ease ease = Ease::OutQuad);
// Rotation about z in degrees, world or local. The angle runs straight from the current one to
// `degrees` (from 350 to 10 turns back through 180; use 370 to go the short way).
TweenPtr Rotate(ViewObject& object, float degrees, float duration, Ease ease = Ease::OutQuad);
TweenPtr LocalRotate(ViewObject& object, float degrees, float duration, Ease ease = Ease::OutQuad);
// The rect transform's anchored position and size delta.
TweenPtr AnchorPos(ViewObject& object, Vector2 to, float duration, Ease ease = Ease::OutQuad);
TweenPtr SizeDelta(ViewObject& object, Vector2 to, float duration, Ease ease = Ease::OutQuad);
// Colour of an image or a text (every channel), or only its alpha.
TweenPtr Color(ui::Graphic& graphic, engine::Color to, float duration, Ease ease = Ease::OutQuad);
TweenPtr Fade(ui::Graphic& graphic, float alpha, float duration, Ease ease = Ease::OutQuad);
// Colour or alpha of a world sprite.
TweenPtr Color(SpriteRenderer& renderer, engine::Color to, float duration, Ease ease = Ease::OutQuad);
TweenPtr Fade(SpriteRenderer& renderer, float alpha, float duration, Ease ease = Ease::OutQuad);
// A canvas group's alpha (the whole subtree under it).
TweenPtr Fade(ui::CanvasGroup& group, float alpha, float duration, Ease ease = Ease::OutQuad);

// Punches: the value swings away from its start by up to `punch`, `vibrato` times back and forth
// (at least once) over the duration, each swing smaller, and ends exactly on the start value.
// `elasticity` (0..1) scales the swings past the start in the other direction: 0 only swings
// outwards, 1 as far back as out. Loops of a punch restart.
TweenPtr PunchScale(ViewObject& object, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f,
                    Ease ease = Ease::OutQuad);
// Local position.
TweenPtr PunchPosition(ViewObject& object, Vector3 punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f, Ease ease = Ease::OutQuad);
// Local rotation about z, in degrees.
TweenPtr PunchRotation(ViewObject& object, float degrees, float duration, int vibrato = 10,
                       float elasticity = 1.0f, Ease ease = Ease::OutQuad);

// The offset of a punch at linear progress `t` (0..1) for a unit punch: 0 at both ends.
float PunchWave(float t, int vibrato, float elasticity);

// --- managed forms ------------------------------------------------------------------------------

namespace detail {
// A refused tween was logged already: an inert handle, without a second error from the manager.
inline TweenHandle Manage(TweenManager& manager, TweenPtr tween) {
    return tween ? manager.Add(std::move(tween)) : TweenHandle{};
}
}  // namespace detail

inline TweenHandle Float(TweenManager& m, float from, float to, float duration, Tween::Setter setter,
                         Ease ease = Ease::OutQuad) {
    return detail::Manage(m, Float(from, to, duration, std::move(setter), ease));
}
inline TweenHandle Move(TweenManager& m, ViewObject& o, Vector3 to, float d, Ease e = Ease::OutQuad) {
    return detail::Manage(m, Move(o, to, d, e));
}
inline TweenHandle LocalMove(TweenManager& m, ViewObject& o, Vector3 to, float d, Ease e = Ease::OutQuad) {
    return detail::Manage(m, LocalMove(o, to, d, e));
}
inline TweenHandle Scale(TweenManager& m, ViewObject& o, Vector3 to, float d, Ease e = Ease::OutQuad) {
    return detail::Manage(m, Scale(o, to, d, e));
}
inline TweenHandle Scale(TweenManager& m, ViewObject& o, float to, float d, Ease e = Ease::OutQuad) {
    return detail::Manage(m, Scale(o, to, d, e));
}
inline TweenHandle Rotate(TweenManager& m, ViewObject& o, float degrees, float d, Ease e = Ease::OutQuad) {
    return detail::Manage(m, Rotate(o, degrees, d, e));
}
inline TweenHandle LocalRotate(TweenManager& m, ViewObject& o, float degrees, float d, Ease e = Ease::OutQuad) {
    return detail::Manage(m, LocalRotate(o, degrees, d, e));
}
inline TweenHandle AnchorPos(TweenManager& m, ViewObject& o, Vector2 to, float d, Ease e = Ease::OutQuad) {
    return detail::Manage(m, AnchorPos(o, to, d, e));
}
inline TweenHandle SizeDelta(TweenManager& m, ViewObject& o, Vector2 to, float d, Ease e = Ease::OutQuad) {
    return detail::Manage(m, SizeDelta(o, to, d, e));
}
inline TweenHandle Color(TweenManager& m, ui::Graphic& g, engine::Color to, float d, Ease e = Ease::OutQuad) {
    return detail::Manage(m, Color(g, to, d, e));
}
inline TweenHandle Fade(TweenManager& m, ui::Graphic& g, float alpha, float d, Ease e = Ease::OutQuad) {
    return detail::Manage(m, Fade(g, alpha, d, e));
}
inline TweenHandle Color(TweenManager& m, SpriteRenderer& r, engine::Color to, float d, Ease e = Ease::OutQuad) {
    return detail::Manage(m, Color(r, to, d, e));
}
inline TweenHandle Fade(TweenManager& m, SpriteRenderer& r, float alpha, float d, Ease e = Ease::OutQuad) {
    return detail::Manage(m, Fade(r, alpha, d, e));
}
inline TweenHandle Fade(TweenManager& m, ui::CanvasGroup& g, float alpha, float d, Ease e = Ease::OutQuad) {
    return detail::Manage(m, Fade(g, alpha, d, e));
}
inline TweenHandle PunchScale(TweenManager& m, ViewObject& o, Vector3 punch, float d, int vibrato = 10,
                              float elasticity = 1.0f, Ease e = Ease::OutQuad) {
    return detail::Manage(m, PunchScale(o, punch, d, vibrato, elasticity, e));
}
inline TweenHandle PunchPosition(TweenManager& m, ViewObject& o, Vector3 punch, float d, int vibrato = 10,
                                 float elasticity = 1.0f, Ease e = Ease::OutQuad) {
    return detail::Manage(m, PunchPosition(o, punch, d, vibrato, elasticity, e));
}
inline TweenHandle PunchRotation(TweenManager& m, ViewObject& o, float degrees, float d, int vibrato = 10,
                                 float elasticity = 1.0f, Ease e = Ease::OutQuad) {
    return detail::Manage(m, PunchRotation(o, degrees, d, vibrato, elasticity, e));
}

}  // namespace engine::tweens
