#pragma once
// The grayscale sprite shader. A material of this shader (or a renderer's overrides of one) has
// four properties: "_Color" (a tint), "_Power" (how far the colour goes towards its grayed form),
// "_Saturation" (how much colour the grayed form keeps) and "_Alpha" (an opacity factor), the
// floats in 0..1. For a colour c:
//   t     = c * _Color                        (all four channels)
//   L     = 0.299 t.r + 0.587 t.g + 0.114 t.b
//   gray  = L + (t.rgb - L) * _Saturation
//   rgb   = t.rgb + (gray - t.rgb) * _Power
//   alpha = t.a * _Alpha
// Power 0 with alpha 1 and a white tint draws the colour unchanged.

#include "engine/view/Color.hpp"
#include "engine/view/Material.hpp"

#include <cstdint>
#include <optional>

namespace engine {

inline constexpr const char* kGrayscaleShaderName = "Sprites/Grayscale";

struct GrayscalePropertyIds {
    int color;
    int power;
    int saturation;
    int alpha;
};
const GrayscalePropertyIds& GrayscaleIds();

struct GrayscaleEffect {
    Color tint = Color::White();
    float power = 0.0f;
    float saturation = 0.0f;
    float alpha = 1.0f;

    friend bool operator==(const GrayscaleEffect&, const GrayscaleEffect&) = default;
};

// The effect a material asks for, with `overrides` (a renderer's property block) on top; none
// when there is no material or its shader is another. Floats are clamped to 0..1 here, so a
// value written past the adapters cannot push a colour out of range.
std::optional<GrayscaleEffect> ResolveGrayscale(const Material* material, const ShaderProperties* overrides = nullptr);

// A material of the grayscale shader with its default values (white, 0, 0, 1).
Material MakeGrayscaleMaterial();

Color ApplyGrayscale(Color color, const GrayscaleEffect& effect);

// The colour part only (power and saturation), on 8-bit channels; alpha is kept.
void DesaturatePixel(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, float power, float saturation);

}  // namespace engine
