#pragma once
// Reads the PNG files of the sprite atlases into engine textures. A run that draws decodes them
// with the back end's decoder (libpng); the decoder here serves headless runs that ask for pixels
// (the game's own code never calls SDL).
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
// The file as a texture. With the back end's decoder (a run that draws) the pixels are decoded
// at once; without one (headless) only the header is read, and the pixels are decoded here the
// first time they are asked for.
tl::expected<std::shared_ptr<engine::Texture>, std::string> ReadPngFile(const std::filesystem::path& path);
// The image size from the header, refused as DecodePng would refuse it.
tl::expected<engine::Vector2Int, std::string> ReadPngSize(std::span<const std::uint8_t> bytes);

// The zlib stream's inflated bytes, at most `limit` of them (more is an error).
tl::expected<std::vector<std::uint8_t>, std::string> Inflate(std::span<const std::uint8_t> zlibStream,
                                                               std::size_t limit);

}  // namespace Services::Graphics
