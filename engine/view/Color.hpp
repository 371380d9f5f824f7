#pragma once
// An RGBA colour with float channels in 0..1 (alpha 1 is opaque).

#include <optional>
#include <string_view>

namespace engine {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // "#rrggbb" or "#rrggbbaa" (the '#' is optional, hex digits in either case); none otherwise.
    static std::optional<Color> FromHex(std::string_view text);

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
