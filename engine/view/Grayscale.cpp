/*
 * Reads grayscale values out of a material and its optional overrides, and applies them to colours
 * on the CPU. ResolveGrayscale looks properties up by the ids that GrayscaleIds interns once, and
 * DesaturatePixel runs 8-bit channels through the same ApplyGrayscale arithmetic as float colours.
 */
#include "engine/view/Grayscale.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// std::clamp would pass a NaN through, and rounding one to an integer has no defined result, so
// NaN counts as 0.
float Clamp01(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

std::uint8_t ToByte(float value) { return static_cast<std::uint8_t>(std::lround(Clamp01(value) * 255.0f)); }

}  // namespace

const GrayscalePropertyIds& GrayscaleIds() {
    static const GrayscalePropertyIds ids{ShaderPropertyId("_Color"), ShaderPropertyId("_Power"),
                                          ShaderPropertyId("_Saturation"), ShaderPropertyId("_Alpha")};
    return ids;
}

std::optional<GrayscaleEffect> ResolveGrayscale(const Material* material, const ShaderProperties* overrides) {
    if (material == nullptr || material->shader != kGrayscaleShaderName) return std::nullopt;
    const GrayscalePropertyIds& ids = GrayscaleIds();
    GrayscaleEffect effect;
    // An override wins over the material's own value, and the fallback serves only when neither
    // has the property. Colours are returned unclamped, unlike the floats below.
    auto color = [&](int id, Color fallback) {
        if (overrides != nullptr) {
            if (auto value = overrides->FindColor(id)) return *value;
        }
        return material->properties.FindColor(id).value_or(fallback);
    };
    auto number = [&](int id, float fallback) {
        if (overrides != nullptr) {
            if (auto value = overrides->FindFloat(id)) return Clamp01(*value);
        }
        return Clamp01(material->properties.FindFloat(id).value_or(fallback));
    };
    effect.tint = color(ids.color, Color::White());
    effect.power = number(ids.power, 0.0f);
    effect.saturation = number(ids.saturation, 0.0f);
    effect.alpha = number(ids.alpha, 1.0f);
    return effect;
}

Material MakeGrayscaleMaterial() {
    Material material(kGrayscaleShaderName);
    const GrayscalePropertyIds& ids = GrayscaleIds();
    material.SetColor(ids.color, Color::White());
    material.SetFloat(ids.power, 0.0f);
    material.SetFloat(ids.saturation, 0.0f);
    material.SetFloat(ids.alpha, 1.0f);
    return material;
}

Color ApplyGrayscale(Color color, const GrayscaleEffect& effect) {
    Color t{color.r * effect.tint.r, color.g * effect.tint.g, color.b * effect.tint.b, color.a * effect.tint.a};
    const float luminance = 0.299f * t.r + 0.587f * t.g + 0.114f * t.b;
    // Pure red (1, 0, 0) under a white tint has luminance 0.299; with saturation 0 and power 0.5,
    // red becomes 1 + (0.299 - 1) * 0.5 = 0.6495 and green 0.1495.
    auto channel = [&](float c) {
        const float gray = luminance + (c - luminance) * effect.saturation;
        return c + (gray - c) * effect.power;
    };
    return {channel(t.r), channel(t.g), channel(t.b), t.a * effect.alpha};
}

void DesaturatePixel(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, float power, float saturation) {
    // With power 1 and saturation 0, the bytes (255, 0, 0) give 0.299 * 255 = 76.245, so all three
    // channels become 76.
    const Color out = ApplyGrayscale({r / 255.0f, g / 255.0f, b / 255.0f, 1.0f},
                                     GrayscaleEffect{Color::White(), power, saturation, 1.0f});
    r = ToByte(out.r);
    g = ToByte(out.g);
    b = ToByte(out.b);
}

}  // namespace engine
