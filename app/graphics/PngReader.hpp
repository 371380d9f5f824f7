#pragma once
// Reads the PNG files of the sprite atlases into engine textures, without the SDL back end (the
// game's own code never calls SDL, and headless runs need the sprite rectangles and pixels too).
// Non-interlaced images of 8 bits per channel: gray, gray with alpha, RGB, RGBA and palettes
// (with transparency). Anything else, a damaged stream or an image above 16384 pixels on a side
// is refused with a reason.

#include "engine/view/Texture.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace Services::Graphics {

tl::expected<std::shared_ptr<engine::Texture>, std::string> DecodePng(std::span<const std::uint8_t> bytes,
                                                                       std::string name);
tl::expected<std::shared_ptr<engine::Texture>, std::string> ReadPngFile(const std::filesystem::path& path);

// The zlib stream's inflated bytes, at most `limit` of them (more is an error).
tl::expected<std::vector<std::uint8_t>, std::string> Inflate(std::span<const std::uint8_t> zlibStream,
                                                               std::size_t limit);

}  // namespace Services::Graphics
