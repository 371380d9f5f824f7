/*
 * Resamples a sprite into a texture by picking the nearest source pixel, and copies one texture
 * into another at an offset. ReadToTexture turns each output pixel into a fraction of the output,
 * maps it through the bands from Centred back into the sprite's rectangle and reads one pixel
 * there. Both functions finish their checks before the first write.
 */
#include "app/graphics/TextureExtensions.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <cmath>

namespace Extensions {

namespace {

// The stretch of one output side that the sprite covers, as fractions of that side; the default is
// the whole side.
struct Range {
    float from = 0.0f;
    float to = 1.0f;
};

// A 64x32 sprite has height / width = 0.5, which gives 0.25 to 0.75 vertically; its width / height
// of 2 is clamped to 1 and gives the full side. `from` is above 0 only when there is a band, and
// ReadToTexture relies on that as its test.
Range Centred(float proportion) {
    const float p = std::clamp(proportion, 0.0f, 1.0f);
    if (p < 1.0f) return {(1.0f - p) / 2.0f, (1.0f - p) / 2.0f + p};
    return {};
}

}  // namespace

void SpriteExtensions::ReadToTexture(const engine::Sprite& sprite, engine::Texture& output) {
    if (output.Width() != output.Height()) {
        engine::log::Error("Output texture is not squared! This may lead to disproportions and other bugs in result");
    }
    if (!sprite.texture) {
        engine::log::Error("SpriteExtensions: the sprite '{}' has no texture to read", sprite.name);
        return;
    }
    const engine::Texture& atlas = *sprite.texture;
    const engine::Rect& r = sprite.rect;
    const auto pixels = atlas.Pixels();
    // Negative edges count as 0, since casting a negative float to an unsigned type is undefined.
    if (pixels.size() < static_cast<std::size_t>(std::max(0.0f, std::floor(r.x + r.width))) *
                            static_cast<std::size_t>(std::max(0.0f, std::floor(r.y + r.height)))) {
        engine::log::Error("Native texture data is compressed and can't be properly casted to the array of Color32!");
        return;
    }
    // Every read below must land inside the texture, not only inside its pixel count.
    if (!sprite.HasValidRect()) {
        engine::log::Error("SpriteExtensions: the rectangle of the sprite '{}' leaves its {}x{} texture", sprite.name,
                           atlas.Width(), atlas.Height());
        return;
    }
    const Range xs = Centred(r.width / r.height);
    const Range ys = Centred(r.height / r.width);
    const int width = output.Width(), height = output.Height();
    auto out = output.MutablePixels();
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The 0.5 samples at pixel centres: an output 4 wide gives u = 0.125, 0.375, 0.625 and
        // 0.875.
        float u = (static_cast<float>(i % static_cast<std::size_t>(width)) + 0.5f) / static_cast<float>(width);
        float v = (static_cast<float>(i / static_cast<std::size_t>(width)) + 0.5f) / static_cast<float>(height);
        if ((xs.from > 0.0f && (u < xs.from || u > xs.to)) || (ys.from > 0.0f && (v < ys.from || v > ys.to))) {
            out[i] = {0, 0, 0, 0};
            continue;
        }
        if (xs.from > 0.0f || ys.from > 0.0f) {
            // Stretches the covered part back to 0..1. With a band of 0.25 to 0.75, v = 0.375
            // becomes 0.25; an axis without a band divides by 1 and stays unchanged.
            u = (u - xs.from) / (xs.to - xs.from);
            v = (v - ys.from) / (ys.to - ys.from);
        }
        // A fraction that reaches 1 would give the pixel just past the rectangle, so the index is
        // held to the last column; the next line does the same for rows.
        const int px = std::min(static_cast<int>(std::floor(r.x + u * r.width)), static_cast<int>(r.x + r.width) - 1);
        const int py = std::min(static_cast<int>(std::floor(r.y + v * r.height)), static_cast<int>(r.y + r.height) - 1);
        out[i] = atlas.GetPixel(px, py);
    }
}

void Texture2DExtensions::CopyTo(const engine::Texture& source, engine::Texture& target, engine::Vector2Int offset) {
    // Checked once for the whole block, so the loop needs no bounds test: a 32-pixel tile at
    // offset 32 needs a target at least 64 a side.
    if (offset.x < 0 || offset.y < 0 || target.Width() < source.Width() + offset.x ||
        target.Height() < source.Height() + offset.y) {
        engine::log::Error("Target texture is smaller than required offset + source size!");
        return;
    }
    for (int y = 0; y < source.Height(); ++y) {
        for (int x = 0; x < source.Width(); ++x) target.SetPixel(x + offset.x, y + offset.y, source.GetPixel(x, y));
    }
}

}  // namespace Extensions
