#pragma once
// Reads a PNG file back into memory (render tests, tools): 8-bit RGBA pixels, rows from the top.

#include "engine/view/Texture.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::sdl {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;  // width * height, row by row from the top

    // The pixel at column x, row y (from the top); transparent black outside.
    Rgba8 At(int x, int y) const;
    // The pixel at screen coordinates (origin bottom-left, y up).
    Rgba8 AtScreen(int x, int y) const { return At(x, height - 1 - y); }
};

// The image, or none after an error log.
std::optional<PixelImage> LoadPng(const std::filesystem::path& path);

// Decodes a PNG file's bytes with libpng (SDL2_image) into texture pixels (rows from the
// bottom); the engine's PngDecoder of the SDL back end.
bool DecodePngPixels(std::span<const std::uint8_t> file, int width, int height, std::span<engine::Color32> pixels,
                     std::string& error);

}  // namespace engine::sdl
