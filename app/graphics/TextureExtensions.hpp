#pragma once
// Pixel helpers for building sheets of icons: a sprite read into a square texture (centred,
// letter-boxed with transparent bands) and a texture copied into a bigger one. Neither marks the
// changed texture applied; the caller does.

#include "engine/view/Texture.hpp"

namespace Extensions {

class SpriteExtensions {
public:
    // Writes the whole sprite, centred, into `output`. A sprite without a texture or whose
    // rectangle leaves its texture is logged and leaves the output unchanged.
    static void ReadToTexture(const engine::Sprite& sprite, engine::Texture& output);
};

class Texture2DExtensions {
public:
    // Writes every pixel of `source` into `target` at the offset (x right, y up); logs and copies
    // nothing when the target is too small (or the offset negative).
    static void CopyTo(const engine::Texture& source, engine::Texture& target, engine::Vector2Int offset);
};

}  // namespace Extensions
