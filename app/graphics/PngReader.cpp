/*
 * Checks and decodes PNG bytes, and turns PNG files into engine textures. ReadPngFile always takes
 * the size through ReadPngSize first, then either hands the whole file to the back end's decoder
 * or returns a texture whose callback reads the file again and runs DecodePng. DecodePng gathers
 * the chunks, inflates the joined image data, undoes the row filters and writes the pixels bottom
 * row first. Failures travel back as text; only the callback, which has no caller to tell, logs
 * them.
 */
#include "app/graphics/PngReader.hpp"

#include "engine/core/Log.hpp"
#include "engine/view/ImageDecoder.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Services::Graphics {

namespace {

// Bounds the buffers: the largest RGBA image takes 16384 * 16384 * 4 = 2^30 bytes of rows, plus
// one filter byte for each row.
constexpr int kMaxSide = 16384;

// The caller must have checked that four bytes are there. Each byte is widened before the shift,
// since a plain byte would be promoted to a signed int and shifting by 24 could reach its sign
// bit.
std::uint32_t ReadBigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// Picks the neighbour (left, above, above left) nearest to a + b - c. With a=10, b=20, c=12 the
// estimate is 18 and the distances are 8, 2 and 6, so b wins. Ties go to a, then b; another order
// would rebuild different bytes than were encoded.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

tl::expected<std::vector<std::uint8_t>, std::string> Inflate(std::span<const std::uint8_t> stream, std::size_t limit) {
    // zlib checks the header, the blocks and the Adler-32 sum; one byte more than the image holds
    // tells an over-long stream apart.
    std::vector<std::uint8_t> out(limit + 1);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return tl::unexpected(std::string("the inflater could not start"));
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Input and output room are all given at once, so a single call either reaches the end of the
    // stream or has failed.
    const int result = inflate(&z, Z_FINISH);
    const std::size_t produced = out.size() - z.avail_out;
    const std::string message = z.msg ? z.msg : "";
    inflateEnd(&z);
    // Tested before the result code: an over-long stream can fill the buffer without reaching its
    // end, and would otherwise be reported as broken.
    if (produced > limit) return tl::unexpected(std::string("more data than the image holds"));
    if (result != Z_STREAM_END) {
        // zlib may leave no message, for instance when the input simply stops, so a general text
        // stands in.
        return tl::unexpected(message.empty() ? std::string("the compressed data is broken or ends early") : message);
    }
    // A stream shorter than the limit is accepted here; DecodePng compares the size itself.
    out.resize(produced);
    return out;
}

// Nothing is inflated until every chunk up to IEND has been walked, because the palette and the
// pieces of image data arrive in separate chunks.
tl::expected<std::shared_ptr<engine::Texture>, std::string> DecodePng(std::span<const std::uint8_t> bytes, std::string name) {
    using Fail = tl::unexpected<std::string>;
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return Fail("not a PNG file");
    std::size_t pos = 8;
    int width = 0, height = 0, colorType = -1;
    std::vector<std::uint8_t> idat;
    std::vector<engine::Color32> palette;
    bool ended = false;
    while (!ended) {
        // Twelve bytes surround the data of a chunk: length, type and checksum. Passing this test
        // also keeps the subtraction below from wrapping.
        if (pos + 12 > bytes.size()) return Fail("the file ends inside a chunk");
        const std::uint32_t length = ReadBigEndian(bytes.data() + pos);
        const std::string type(reinterpret_cast<const char*>(bytes.data() + pos + 4), 4);
        if (length > bytes.size() - pos - 12) return Fail("a chunk runs past the end of the file");
        const std::uint8_t* data = bytes.data() + pos + 8;
        if (type == "IHDR") {
            if (length != 13) return Fail("bad header");
            const std::uint32_t w = ReadBigEndian(data), h = ReadBigEndian(data + 4);
            const int depth = data[8];
            colorType = data[9];
            // Compared while still unsigned, so a side of 2^31 or more is refused here and cannot
            // become a negative int.
            if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return Fail("image size out of range");
            if (depth != 8) return Fail("only 8 bits per channel are read");
            if (colorType != 0 && colorType != 2 && colorType != 3 && colorType != 4 && colorType != 6) {
                return Fail("unknown colour type");
            }
            if (data[10] != 0 || data[11] != 0) return Fail("unknown compression or filter method");
            if (data[12] != 0) return Fail("interlaced images are not read");
            width = static_cast<int>(w);
            height = static_cast<int>(h);
        } else if (type == "PLTE") {
            if (length % 3 != 0 || length > 256 * 3) return Fail("bad palette");
            palette.clear();
            for (std::uint32_t i = 0; i < length; i += 3) palette.push_back({data[i], data[i + 1], data[i + 2], 255});
        } else if (type == "tRNS") {
            // Alpha values pair with palette entries by position, so the palette must come first.
            // Three values for a palette of ten leave the other seven opaque; with no palette
            // read, the chunk changes nothing.
            for (std::uint32_t i = 0; i < length && i < palette.size(); ++i) palette[i].a = data[i];
        } else if (type == "IDAT") {
            // The pieces form one zlib stream cut at arbitrary places, so they are joined in file
            // order and inflated together.
            idat.insert(idat.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        // Chunk types not handled above are stepped over here as well.
        pos += 12 + length;
    }
    // A header with zero width is refused above, so zero here means that no header came.
    if (width == 0) return Fail("no header");
    if (colorType == 3 && palette.empty()) return Fail("a palette image without a palette");
    // Bytes per pixel. A palette image has one, the index, even though its palette holds full
    // colours.
    const int channels = colorType == 0 ? 1 : colorType == 2 ? 3 : colorType == 3 ? 1 : colorType == 4 ? 2 : 4;
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // Each row starts with one filter byte: an RGB image of 2x2 has a stride of 6 and expects (6 +
    // 1) * 2 = 14 bytes.
    const std::size_t expected = (stride + 1) * static_cast<std::size_t>(height);
    auto raw = Inflate(idat, expected);
    if (!raw) return Fail("image data: " + raw.error());
    // The loops below index by this exact size, so a short stream must stop here.
    if (raw->size() != expected) return Fail("the image data has the wrong size");

    // Undo the row filters in place.
    std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(height));
    // Rows go from the top and bytes from the left, because the filters refer to bytes already
    // rebuilt. Neighbours outside the image count as zero.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t filter = (*raw)[static_cast<std::size_t>(y) * (stride + 1)];
        const std::uint8_t* in = raw->data() + static_cast<std::size_t>(y) * (stride + 1) + 1;
        std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * stride;
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            // The same channel of the pixel to the left, not the byte before: in RGBA, byte 5
            // looks at byte 1.
            const int a = i >= static_cast<std::size_t>(channels) ? row[i - static_cast<std::size_t>(channels)] : 0;
            const int b = up != nullptr ? up[i] : 0;
            const int c = (up != nullptr && i >= static_cast<std::size_t>(channels)) ? up[i - static_cast<std::size_t>(channels)] : 0;
            int value = in[i];
            switch (filter) {
                case 0: break;
                case 1: value += a; break;
                case 2: value += b; break;
                // The sum is taken in int, so its carry survives: (200 + 100) / 2 is 150.
                case 3: value += (a + b) / 2; break;
                case 4: value += Paeth(a, b, c); break;
                default: return Fail("unknown row filter");
            }
            // Filter sums wrap at 256: 250 + 10 is stored as 4.
            row[i] = static_cast<std::uint8_t>(value & 0xff);
        }
    }

    auto texture = std::make_shared<engine::Texture>(width, height, std::move(name));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * static_cast<std::size_t>(channels);
            engine::Color32 color;
            switch (colorType) {
                case 0: color = {p[0], p[0], p[0], 255}; break;
                case 2: color = {p[0], p[1], p[2], 255}; break;
                case 3:
                    // An index byte can reach 255 while the palette may be shorter.
                    if (p[0] >= palette.size()) return Fail("a pixel names a colour the palette lacks");
                    color = palette[p[0]];
                    break;
                case 4: color = {p[0], p[0], p[0], p[1]}; break;
                default: color = {p[0], p[1], p[2], p[3]}; break;
            }
            // File rows run from the top; texture rows from the bottom.
            texture->SetPixel(x, height - 1 - y, color);
        }
    }
    texture->Apply();
    return texture;
}

// Reads fixed offsets and does not walk the chunks, so the first 29 bytes are enough. Its tests
// must match those in DecodePng: headless, a texture is handed out on this answer alone, and a
// later refusal is only logged.
tl::expected<engine::Vector2Int, std::string> ReadPngSize(std::span<const std::uint8_t> bytes) {
    using Fail = tl::unexpected<std::string>;
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return Fail("not a PNG file");
    // The header is the first chunk: length 13, "IHDR", then its fields.
    if (bytes.size() < 8 + 8 + 13 || ReadBigEndian(bytes.data() + 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return Fail("no header");
    }
    // The fields start after the signature (8), the length (4) and the type (4).
    const std::uint8_t* data = bytes.data() + 16;
    const std::uint32_t w = ReadBigEndian(data), h = ReadBigEndian(data + 4);
    const int colorType = data[9];
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return Fail("image size out of range");
    if (data[8] != 8) return Fail("only 8 bits per channel are read");
    if (colorType != 0 && colorType != 2 && colorType != 3 && colorType != 4 && colorType != 6) {
        return Fail("unknown colour type");
    }
    if (data[10] != 0 || data[11] != 0) return Fail("unknown compression or filter method");
    if (data[12] != 0) return Fail("interlaced images are not read");
    return engine::Vector2Int{static_cast<int>(w), static_cast<int>(h)};
}

namespace {

// The file's bytes from its start: all of them, or at most `limit` when it is not zero.
tl::expected<std::vector<std::uint8_t>, std::string> ReadFileStart(const std::filesystem::path& path, std::size_t limit) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return tl::unexpected("cannot open " + path.string());
    const std::streamoff length = file.tellg();
    if (length < 0) return tl::unexpected("cannot read " + path.string());
    // A file shorter than the limit is read whole and does not fail here; the size check then
    // refuses it.
    const auto size = limit == 0 ? static_cast<std::size_t>(length) : std::min(limit, static_cast<std::size_t>(length));
    std::vector<std::uint8_t> bytes(size);
    // The file was opened at its end to learn its length, so reading must first go back to the
    // start.
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return tl::unexpected("cannot read " + path.string());
    }
    return bytes;
}

// The signature and the header chunk: all that the size needs.
constexpr std::size_t kHeaderBytes = 8 + 8 + 13;

}  // namespace

tl::expected<std::shared_ptr<engine::Texture>, std::string> ReadPngFile(const std::filesystem::path& path) {
    const engine::PngDecoder* decoder = engine::CurrentPngDecoder();
    // Headless, only the header is read now; the rest of the file when its pixels are asked for.
    auto bytes = ReadFileStart(path, decoder ? 0 : kHeaderBytes);
    if (!bytes) return tl::unexpected(bytes.error());
    const auto size = ReadPngSize(*bytes);
    if (!size) return tl::unexpected(path.string() + ": " + size.error());
    const std::string name = path.stem().string();
    if (decoder) {
        // A back end that draws needs the pixels at once: decode now, and refuse a damaged file.
        auto texture = std::make_shared<engine::Texture>(size->x, size->y, name);
        std::string error;
        if (!(*decoder)(*bytes, size->x, size->y, texture->MutablePixels(), error)) {
            return tl::unexpected(path.string() + ": " + error);
        }
        texture->Apply();
        return texture;
    }
    // The callback can run long after this call, so it holds its own copy of the path. When
    // reading or decoding fails it leaves the pixels as they were.
    return std::make_shared<engine::Texture>(size->x, size->y, name, [path](std::span<engine::Color32> pixels) {
        const std::string label = path.string();
        const auto whole = ReadFileStart(path, 0);
        auto decoded = whole ? DecodePng(*whole, label) : tl::unexpected(whole.error());
        if (!decoded) {
            engine::log::Error("PngReader: cannot decode {}: {}", label, decoded.error());
            return;
        }
        const auto source = (*decoded)->Pixels();
        // A file rewritten since to another size gives no pixels.
        if (source.size() == pixels.size()) std::copy(source.begin(), source.end(), pixels.begin());
    });
}

}  // namespace Services::Graphics
