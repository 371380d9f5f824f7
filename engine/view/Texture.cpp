/*
 * Creates textures, fills their pixels on first use where a source was given, and checks sprite
 * rectangles against them.
 */
#include "engine/view/Texture.hpp"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
// Starts at 1, so 0 is not handed out first; atomic, so textures made on different threads get
// different ids.
std::atomic<std::uint64_t> nextTextureId{1};
}

Texture::Texture(int width, int height, std::string name)
    : name_(std::move(name)),
      width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)),
      id_(nextTextureId.fetch_add(1)) {}

Texture::Texture(int width, int height, std::string name, PixelSource source)
    : name_(std::move(name)),
      width_(std::max(0, width)),
      height_(std::max(0, height)),
      source_(std::move(source)),
      id_(nextTextureId.fetch_add(1)) {}

void Texture::RunSource() const {
    // Moved out before the call, so a pixel access from inside the source finds none pending and
    // does not start it again.
    PixelSource source = std::move(source_);
    source_ = nullptr;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32{});
    source(pixels_);
}

Color32 Texture::GetPixel(int x, int y) const {
    // Tested before EnsurePixels(), so a read outside does not trigger the source.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    EnsurePixels();
    // In a texture 4 wide, (1, 2) is at 2 * 4 + 1 = 9.
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture::SetPixel(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    EnsurePixels();
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = color;
}

bool Sprite::HasValidRect() const {
    if (!texture) return false;
    // Touching the far edge is allowed: x 48 with width 16 fits a texture 64 wide.
    return rect.x >= 0.0f && rect.y >= 0.0f && rect.width > 0.0f && rect.height > 0.0f &&
           rect.x + rect.width <= static_cast<float>(texture->Width()) &&
           rect.y + rect.height <= static_cast<float>(texture->Height());
}

}  // namespace engine
