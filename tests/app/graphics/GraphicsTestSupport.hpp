/*
 * Turns a list of named colours into a sheet image and a JSON description that refers to it by
 * file name. WriteAtlas paints the pixels and builds the JSON, while EncodePng wraps the pixels in
 * a zlib stream and PNG chunks with the help of Crc32 and PutBigEndian. The functions keep no
 * state between calls.
 */
#pragma once
// Small sprite atlases written into a temporary assets folder: PNG sheets (uncompressed deflate,
// which is all a test needs) with their descriptions.

#include "engine/view/Texture.hpp"
#include "support/TestSupport.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace graphicstest {

// Bitwise CRC-32 from `from` to the end, so a chunk can be summed in place within the growing
// file.
inline std::uint32_t Crc32(const std::vector<std::uint8_t>& data, std::size_t from) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = from; i < data.size(); ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, applying the
        // polynomial without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG integers and the zlib checksum go most significant byte first: 64 becomes 00 00 00 40.
inline void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// An RGBA PNG of `rows` (top row first, width * height pixels).
inline std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<engine::Color32>& rows) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        // Every PNG row starts with a filter byte, 0 meaning unfiltered. A 16 x 16 image thus
        // gives 16 * 65 = 1040 raw bytes.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const engine::Color32 p = rows[static_cast<std::size_t>(y * width + x)];
            raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
        }
    }
    std::vector<std::uint8_t> z{0x78, 0x01};
    // A stored block's length has 16 bits, so 70000 bytes split into 65535 and 4465. The `at == 0`
    // case still emits one block for empty input.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        // Length and its complement go low byte first, unlike the rest: 1040 gives 10 04 EF FB.
        z.insert(z.end(), {static_cast<std::uint8_t>(n & 0xff), static_cast<std::uint8_t>(n >> 8),
                           static_cast<std::uint8_t>(~n & 0xff), static_cast<std::uint8_t>((~n >> 8) & 0xff)});
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (raw.empty()) break;
    }
    // Adler-32 covers the uncompressed bytes, filter bytes included.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    PutBigEndian(z, (b << 16) | a);

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
        // Taken after the length is written, because the chunk CRC covers type and data only.
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        PutBigEndian(png, Crc32(png, start));
    };
    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // 8 bits per channel, colour type 6 (RGBA), default compression and filter methods, no
    // interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", z);
    chunk("IEND", {});
    return png;
}

// Building the string from iterators keeps the zero bytes within a PNG.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// An atlas of 16 x 16 tiles in one row, each sprite a solid colour; writes Sprites/<name>.json and
// Sprites/<name>.png under `assets`.
struct TileSprite {
    // Goes into the JSON unescaped, so it must hold no quotes or backslashes.
    std::string name;
    engine::Color32 color;
};

inline void WriteAtlas(const std::filesystem::path& assets, const std::string& name, const std::vector<TileSprite>& sprites) {
    // An empty list still gets a one-tile sheet, as PNG forbids zero width.
    const int tile = 16, width = tile * static_cast<int>(std::max<std::size_t>(1, sprites.size())), height = tile;
    std::vector<engine::Color32> pixels(static_cast<std::size_t>(width * height));
    std::string entries;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        for (int y = 0; y < tile; ++y) {
            // With three sprites (width 48), sprite 2 at x = 3, y = 1 lands at 48 + 32 + 3 = 83.
            for (int x = 0; x < tile; ++x) pixels[static_cast<std::size_t>(y * width + static_cast<int>(i) * tile + x)] = sprites[i].color;
        }
        entries += (i ? "," : "") + std::string("{\"name\":\"") + sprites[i].name + "\",\"x\":" + std::to_string(i * 16) +
                   ",\"y\":0,\"w\":16,\"h\":16}";
    }
    WriteBytes(assets / "Sprites" / (name + ".png"), EncodePng(width, height, pixels));
    testsupport::WriteFile(assets / "Sprites" / (name + ".json"),
                           "{\"texture\":\"" + name + ".png\",\"sprites\":[" + entries + "]}");
}

}  // namespace graphicstest
