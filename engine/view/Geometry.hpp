#pragma once
// Plane geometry for the view tree: an axis-aligned rectangle, a 2D affine matrix (translation,
// rotation about z, scale) and axis-aligned world bounds. World and UI space are y-up.

#include "engine/core/Vector.hpp"

#include <array>
#include <cmath>

namespace engine {

// x, y: the minimum corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix2D {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static Matrix2D Trs(Vector2 translation, float rotationDegrees, Vector2 scale) {
        const double radians = static_cast<double>(rotationDegrees) * 3.14159265358979323846 / 180.0;
        const float cs = static_cast<float>(std::cos(radians));
        const float sn = static_cast<float>(std::sin(radians));
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, translation.x, translation.y};
    }

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Direction only (no translation).
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // this * other: other applied first.
    Matrix2D operator*(const Matrix2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    float Determinant() const { return a * d - b * c; }
    // The identity for a singular matrix (a zero scale); callers treat such objects as flat.
    Matrix2D Inverse() const {
        const float det = Determinant();
        if (std::abs(det) < 1e-12f) return {};
        const float inv = 1.0f / det;
        const float ia = d * inv, ib = -b * inv, ic = -c * inv, id = a * inv;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    bool IsInvertible() const { return std::abs(Determinant()) >= 1e-12f; }
};

// Axis-aligned box in world space, by centre and size. The empty box is centre and size zero.
struct Bounds {
    Vector3 center;
    Vector3 size;

    static Bounds FromMinMax(Vector3 min, Vector3 max) {
        return {{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f},
                {max.x - min.x, max.y - min.y, max.z - min.z}};
    }
    Vector3 Min() const { return {center.x - size.x * 0.5f, center.y - size.y * 0.5f, center.z - size.z * 0.5f}; }
    Vector3 Max() const { return {center.x + size.x * 0.5f, center.y + size.y * 0.5f, center.z + size.z * 0.5f}; }

    // Grows the box to hold the point.
    void Encapsulate(Vector3 p) {
        Vector3 lo = Min(), hi = Max();
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
        *this = FromMinMax(lo, hi);
    }
    void Encapsulate(const Bounds& other) {
        Encapsulate(other.Min());
        Encapsulate(other.Max());
    }
    bool Contains(Vector3 p) const {
        const Vector3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// The world-space box around four corners (z = 0).
inline Bounds BoundsOfCorners(const std::array<Vector2, 4>& corners) {
    Vector3 lo{corners[0].x, corners[0].y, 0.0f};
    Vector3 hi = lo;
    for (const Vector2& p : corners) {
        lo.x = std::fmin(lo.x, p.x);
        lo.y = std::fmin(lo.y, p.y);
        hi.x = std::fmax(hi.x, p.x);
        hi.y = std::fmax(hi.y, p.y);
    }
    return Bounds::FromMinMax(lo, hi);
}

}  // namespace engine
