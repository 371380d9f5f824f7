#pragma once
// A text bent along a curve: each character is lifted by the curve's value at its place across the
// text and turned to follow the curve's slope there. The text keeps its layout; the back end moves
// and turns each character about the middle of its baseline.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace engine::ui {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
};

// Keys with flat tangents, eased between (a smooth step from key to key); before the first key and
// after the last the curve holds their values.
class KeyCurve {
public:
    KeyCurve() = default;
    explicit KeyCurve(std::vector<CurveKey> keys);
    float Evaluate(float time) const;
    const std::vector<CurveKey>& Keys() const { return keys_; }

private:
    std::vector<CurveKey> keys_;  // sorted by time
};

struct TextWarp {
    KeyCurve curve;
    float scale = 1.0f;  // text units per curve unit
};

struct CharacterWarp {
    float lift = 0.0f;          // upwards, in text units
    float angleDegrees = 0.0f;  // counter-clockwise, in [0, 360)
};

// The warp of a character whose horizontal middle is `middle`, in a text spanning [minX, maxX].
CharacterWarp WarpCharacter(const TextWarp& warp, float minX, float maxX, float middle);

// Inline: the SDL back end, a library opened at run time, uses these without linking the engine.
inline KeyCurve::KeyCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

inline float KeyCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (!(time < keys_.back().time)) return keys_.back().value;
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const CurveKey& key) { return t < key.time; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    const float span = b.time - a.time;
    if (!(span > 0.0f)) return b.value;
    const float u = (time - a.time) / span;
    return a.value + (b.value - a.value) * u * u * (3.0f - 2.0f * u);
}

inline CharacterWarp WarpCharacter(const TextWarp& warp, float minX, float maxX, float middle) {
    CharacterWarp result;
    const float width = maxX - minX;
    if (!(width > 0.0f)) return result;
    const float t0 = (middle - minX) / width;
    const float t1 = t0 + 0.0001f;
    const float y0 = warp.curve.Evaluate(t0) * warp.scale;
    const float y1 = warp.curve.Evaluate(t1) * warp.scale;
    result.lift = y0;
    // The tangent from this character's middle to a point a hair further along the curve.
    const float dx = minX + width * t1 - middle;
    const float dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f)) return result;
    float angle = std::acos(std::clamp(dx / length, -1.0f, 1.0f)) * 57.29578f;
    // The z of (1, 0, 0) x tangent is the tangent's y: a falling slope turns the other way.
    if (!(dy > 0.0f)) angle = 360.0f - angle;
    result.angleDegrees = angle >= 360.0f ? angle - 360.0f : angle;
    return result;
}


}  // namespace engine::ui
