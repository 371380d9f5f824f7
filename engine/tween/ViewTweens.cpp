/*
 * Builds tweens that read and write one property of a view object or component. Each object
 * factory packs a reading and a writing lambda around a plain pointer and hands them to MakeValue
 * or MakePunch with the owning object's handle as target; the tween checks that target before it
 * touches the pointer. Nothing is read or written while building: the start value is taken when
 * the tween first plays. A refused request is logged and gives an empty pointer, which callers
 * must expect.
 */
#include "engine/tween/ViewTweens.hpp"

#include "engine/core/Log.hpp"
#include "engine/tween/ValueTween.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/ViewObject.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

namespace engine::tweens {

namespace {

using tween_detail::IsFinite;

template <typename T>
TweenPtr MakeValue(std::string_view name, ViewHandle target, typename ValueTween<T>::Reader read,
                   typename ValueTween<T>::Writer write, T to, float duration, Ease ease) {
    if (!IsFinite(to)) {
        log::Error("ViewTweens: {} to a value that is not finite refused.", name);
        return nullptr;
    }
    return std::make_unique<ValueTween<T>>(target, std::move(read), std::move(write), to, duration, ease);
}

RectTransform* NeedRect(std::string_view name, ViewObject& object) {
    RectTransform* rect = object.Rect();
    if (rect == nullptr) log::Error("ViewTweens: {} needs a rect transform on '{}'.", name, object.Name());
    return rect;
}

float ParentRotation(const ViewObject& object) {
    return object.Parent() != nullptr ? object.Parent()->WorldRotation() : 0.0f;
}

Vector3 Offset(Vector3 a, Vector3 b, float k) { return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k}; }

// Swings a 3D value about the start it read when it began playing.
class PunchTween final : public Tween {
public:
    using Reader = std::function<Vector3()>;
    using Writer = std::function<void(const Vector3&)>;

    PunchTween(ViewHandle target, Reader read, Writer write, Vector3 punch, int vibrato, float elasticity,
               float duration, Ease ease)
        : Tween(0.0f, 1.0f, duration, nullptr, ease),
          read_(std::move(read)),
          write_(std::move(write)),
          punch_(punch),
          vibrato_(vibrato),
          elasticity_(elasticity) {
        SetTarget(target);
    }

protected:
    void CaptureStart() override { start_ = read_(); }
    // Offsets from the captured start, not from the current value, so steps do not add up. The
    // wave gets the eased progress, so the easing sets the pace of the swings: under OutQuad the
    // early ones are quick and the late ones slow.
    void Apply(float easedProgress) override {
        Tween::Apply(easedProgress);
        write_(Offset(start_, punch_, PunchWave(easedProgress, vibrato_, elasticity_)));
    }
    // Incremental loops pass a progress beyond 1, which PunchWave clamps to 1, so every loop after
    // the first would stand still.
    bool CanIncrement() const override { return false; }

private:
    Reader read_;
    Writer write_;
    Vector3 punch_;
    Vector3 start_{};
    int vibrato_;
    float elasticity_;
};

TweenPtr MakePunch(std::string_view name, ViewObject& object, PunchTween::Reader read, PunchTween::Writer write,
                   Vector3 punch, float duration, int vibrato, float elasticity, Ease ease) {
    // An infinite punch times the zero offset at the end gives NaN, which would be written in
    // place of the start value. The clamp below cannot repair a NaN elasticity either.
    if (!IsFinite(punch) || !std::isfinite(elasticity)) {
        log::Error("ViewTweens: {} with a punch or elasticity that is not finite refused.", name);
        return nullptr;
    }
    return std::make_unique<PunchTween>(object.Handle(), std::move(read), std::move(write), punch,
                                        std::max(vibrato, 1), std::clamp(elasticity, 0.0f, 1.0f), duration, ease);
}

}  // namespace

// Makes `vibrato` whole sine waves under a falling line. With vibrato 1 and elasticity 0.5, t =
// 0.25 gives 1 * 0.75 = 0.75, and t = 0.75 gives -1 * 0.5 * 0.25 = -0.125. In floats the sine at
// the last wave's end is only near 0; the factor (1 - t) makes it exactly 0.
float PunchWave(float t, int vibrato, float elasticity) {
    // An easing that overshoots passes t above 1, where (1 - t) would turn negative and flip the
    // wave.
    t = std::clamp(t, 0.0f, 1.0f);
    const float swings = static_cast<float>(std::max(vibrato, 1));
    float wave = std::sin(t * swings * 2.0f * std::numbers::pi_v<float>);
    if (wave < 0.0f) wave *= std::clamp(elasticity, 0.0f, 1.0f);
    return wave * (1.0f - t);  // the swings die down and end on the start
}

// Records no target, so whatever the setter captures must outlive the tween unless the caller adds
// SetTarget.
TweenPtr Float(float from, float to, float duration, Tween::Setter setter, Ease ease) {
    if (!std::isfinite(from) || !std::isfinite(to)) {
        log::Error("ViewTweens: Float between values that are not finite refused.");
        return nullptr;
    }
    return std::make_unique<Tween>(from, to, duration, std::move(setter), ease);
}

TweenPtr Move(ViewObject& object, Vector3 to, float duration, Ease ease) {
    ViewObject* o = &object;
    return MakeValue<Vector3>(
        "Move", object.Handle(), [o] { return o->Position(); }, [o](const Vector3& v) { o->SetPosition(v); }, to,
        duration, ease);
}

TweenPtr LocalMove(ViewObject& object, Vector3 to, float duration, Ease ease) {
    ViewObject* o = &object;
    return MakeValue<Vector3>(
        "LocalMove", object.Handle(), [o] { return o->LocalPosition(); },
        [o](const Vector3& v) { o->SetLocalPosition(v); }, to, duration, ease);
}

TweenPtr Scale(ViewObject& object, Vector3 to, float duration, Ease ease) {
    ViewObject* o = &object;
    return MakeValue<Vector3>(
        "Scale", object.Handle(), [o] { return o->LocalScale(); }, [o](const Vector3& v) { o->SetLocalScale(v); },
        to, duration, ease);
}

TweenPtr Scale(ViewObject& object, float to, float duration, Ease ease) {
    // The explicit Vector3 picks the overload above; passing `to` itself would call this one again
    // without end.
    return Scale(object, Vector3{to, to, to}, duration, ease);
}

// Runs in world degrees but writes the local rotation, taking off the parent's rotation anew at
// each step. A step of 90 under a parent at 30 writes 60; if the parent has turned to 40 by then,
// it writes 50.
TweenPtr Rotate(ViewObject& object, float degrees, float duration, Ease ease) {
    ViewObject* o = &object;
    return MakeValue<float>(
        "Rotate", object.Handle(), [o] { return o->WorldRotation(); },
        [o](const float& v) { o->SetLocalRotation(v - ParentRotation(*o)); }, degrees, duration, ease);
}

TweenPtr LocalRotate(ViewObject& object, float degrees, float duration, Ease ease) {
    ViewObject* o = &object;
    return MakeValue<float>(
        "LocalRotate", object.Handle(), [o] { return o->LocalRotation(); },
        [o](const float& v) { o->SetLocalRotation(v); }, degrees, duration, ease);
}

// The rect transform is looked up once, when the tween is built, and its pointer kept; only the
// position is read later.
TweenPtr AnchorPos(ViewObject& object, Vector2 to, float duration, Ease ease) {
    RectTransform* rect = NeedRect("AnchorPos", object);
    if (rect == nullptr) return nullptr;
    return MakeValue<Vector2>(
        "AnchorPos", object.Handle(), [rect] { return rect->anchoredPosition; },
        [rect](const Vector2& v) { rect->anchoredPosition = v; }, to, duration, ease);
}

TweenPtr SizeDelta(ViewObject& object, Vector2 to, float duration, Ease ease) {
    RectTransform* rect = NeedRect("SizeDelta", object);
    if (rect == nullptr) return nullptr;
    return MakeValue<Vector2>(
        "SizeDelta", object.Handle(), [rect] { return rect->sizeDelta; },
        [rect](const Vector2& v) { rect->sizeDelta = v; }, to, duration, ease);
}

// The type is written engine::Color because the functions named Color in this namespace hide it.
// The target is the owning object, so the graphic must stay on that object while the tween plays.
TweenPtr Color(ui::Graphic& graphic, engine::Color to, float duration, Ease ease) {
    ui::Graphic* g = &graphic;
    return MakeValue<engine::Color>(
        "Color", graphic.Object().Handle(), [g] { return g->color; },
        [g](const engine::Color& c) { g->color = c; }, to, duration, ease);
}

// Leaves red, green and blue alone. Color writes alpha too, so when both run on one graphic, the
// one advanced later in the frame decides the alpha. The value is not clamped: from 0 to 1, an
// eased progress of 1.1 writes 1.1.
TweenPtr Fade(ui::Graphic& graphic, float alpha, float duration, Ease ease) {
    ui::Graphic* g = &graphic;
    return MakeValue<float>(
        "Fade", graphic.Object().Handle(), [g] { return g->color.a; }, [g](const float& a) { g->color.a = a; },
        alpha, duration, ease);
}

TweenPtr Color(SpriteRenderer& renderer, engine::Color to, float duration, Ease ease) {
    SpriteRenderer* r = &renderer;
    return MakeValue<engine::Color>(
        "Color", renderer.Object().Handle(), [r] { return r->color; },
        [r](const engine::Color& c) { r->color = c; }, to, duration, ease);
}

TweenPtr Fade(SpriteRenderer& renderer, float alpha, float duration, Ease ease) {
    SpriteRenderer* r = &renderer;
    return MakeValue<float>(
        "Fade", renderer.Object().Handle(), [r] { return r->color.a; }, [r](const float& a) { r->color.a = a; },
        alpha, duration, ease);
}

// Changes only the group's own alpha, so it can run beside a Fade of a graphic under the group.
TweenPtr Fade(ui::CanvasGroup& group, float alpha, float duration, Ease ease) {
    ui::CanvasGroup* g = &group;
    return MakeValue<float>(
        "Fade", group.Object().Handle(), [g] { return g->alpha; }, [g](const float& a) { g->alpha = a; }, alpha,
        duration, ease);
}

// The punch is added to the scale, not multiplied: a scale of 1 with a punch of 0.2 is 1.15 where
// the wave is 0.75.
TweenPtr PunchScale(ViewObject& object, Vector3 punch, float duration, int vibrato, float elasticity, Ease ease) {
    ViewObject* o = &object;
    return MakePunch(
        "PunchScale", object, [o] { return o->LocalScale(); }, [o](const Vector3& v) { o->SetLocalScale(v); },
        punch, duration, vibrato, elasticity, ease);
}

// A punch that begins while another is in mid-swing takes the displaced position as its start and
// settles there. End the first with Kill(true) beforehand, which puts the object back on its
// start.
TweenPtr PunchPosition(ViewObject& object, Vector3 punch, float duration, int vibrato, float elasticity,
                       Ease ease) {
    ViewObject* o = &object;
    return MakePunch(
        "PunchPosition", object, [o] { return o->LocalPosition(); },
        [o](const Vector3& v) { o->SetLocalPosition(v); }, punch, duration, vibrato, elasticity, ease);
}

// Carries the angle in z so that PunchTween can serve it; x and y stay 0 and the writer ignores
// them.
TweenPtr PunchRotation(ViewObject& object, float degrees, float duration, int vibrato, float elasticity,
                       Ease ease) {
    ViewObject* o = &object;
    return MakePunch(
        "PunchRotation", object, [o] { return Vector3{0.0f, 0.0f, o->LocalRotation()}; },
        [o](const Vector3& v) { o->SetLocalRotation(v.z); }, Vector3{0.0f, 0.0f, degrees}, duration, vibrato,
        elasticity, ease);
}

}  // namespace engine::tweens
