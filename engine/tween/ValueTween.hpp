#pragma once
// A tween of any value that can be interpolated (float, Vector2, Vector3, Color): it reads its start
// through `read` when it first plays and writes each step through `write`. With a target handle
// the tween checks the object before every read and write (see Tween), so `read` and `write` may
// hold plain pointers into that object or its components.

#include "engine/core/Vector.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/view/Color.hpp"
#include "engine/view/ViewHandle.hpp"

#include <cmath>
#include <functional>
#include <utility>

namespace engine {

namespace tween_detail {
// Exact at both ends (t = 0 gives a, t = 1 gives b).
inline float Lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }
inline Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
inline Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsFinite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(Color c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}
}  // namespace tween_detail

template <typename T>
class ValueTween : public Tween {
public:
    using Reader = std::function<T()>;
    using Writer = std::function<void(const T&)>;

    ValueTween(ViewHandle target, Reader read, Writer write, T end, float duration, Ease ease = Ease::OutQuad)
        : Tween(0.0f, 1.0f, duration, nullptr, ease), read_(std::move(read)), write_(std::move(write)), end_(end) {
        SetTarget(target);
    }

    // The value read when the tween began (the end value's type default before that).
    const T& StartValue() const { return start_; }
    const T& EndValue() const { return end_; }

protected:
    void CaptureStart() override {
        if (read_) start_ = read_();
    }
    void Apply(float easedProgress) override {
        Tween::Apply(easedProgress);  // Value() reports the eased progress
        if (write_) write_(tween_detail::Lerp(start_, end_, easedProgress));
    }

private:
    Reader read_;
    Writer write_;
    T start_{};
    T end_;
};

}  // namespace engine
