#pragma once
// The PNG decoder of the back end in use. The SDL back end sets libpng's (through SDL2_image)
// when it starts; a headless run sets none, and the game's own reader decodes only the images
// whose pixels are asked for.

#include "engine/view/Texture.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace engine {

// Decodes a whole PNG file into `pixels` (width * height, rows from the bottom), which must be
// the image's size; false with `error` set otherwise.
using PngDecoder = std::function<bool(std::span<const std::uint8_t> file, int width, int height,
                                      std::span<Color32> pixels, std::string& error)>;

// Main thread, at start-up. An empty decoder removes the one set.
void SetPngDecoder(PngDecoder decoder);
// The decoder set, or null.
const PngDecoder* CurrentPngDecoder();

}  // namespace engine
