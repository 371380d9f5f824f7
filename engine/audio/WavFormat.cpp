/*
 * Walks the chunks of a RIFF/WAVE file, starting after the 12-byte header, to learn the sample
 * layout and the amount of sample data, from which LengthSeconds works out the duration. The
 * format chunk must come before the data chunk, where the walk returns. The samples themselves are
 * not read, so the start of a file can be enough.
 */
#include "engine/audio/WavFormat.hpp"

#include <cstring>

namespace engine::audio {
namespace {

// Built byte by byte as little-endian, whatever the host's order or the alignment. The caller
// makes sure that four bytes exist at `at`.
std::uint32_t U32(std::string_view b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t U16(std::string_view b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::optional<WavFormat> Fail(std::string* error, const char* reason) {
    if (error != nullptr) *error = reason;
    return std::nullopt;
}

}  // namespace

// For 16-bit stereo at 44100 Hz a frame is 4 bytes, so 176400 data bytes last one second.
double WavFormat::LengthSeconds() const {
    const double frameBytes = double(Channels) * double(BitsPerSample / 8);
    if (SampleRate <= 0 || frameBytes <= 0.0) return 0.0;
    return double(DataBytes) / frameBytes / double(SampleRate);
}

std::optional<WavFormat> ReadWavFormat(std::string_view bytes, std::string* error, std::uint64_t fileSize) {
    const std::uint64_t total = fileSize > bytes.size() ? fileSize : bytes.size();
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        return Fail(error, "not a RIFF/WAVE file");
    }
    WavFormat format;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = U32(bytes, at + 4);
        const std::size_t body = at + 8;
        const std::size_t available = bytes.size() - body;
        if (id == "fmt ") {
            if (size < 16 || available < 16) return Fail(error, "short format chunk");
            const std::uint16_t tag = U16(bytes, body);
            format.Channels = U16(bytes, body + 2);
            format.SampleRate = static_cast<int>(U32(bytes, body + 4));
            format.BitsPerSample = U16(bytes, body + 14);
            if (tag != 1) return Fail(error, "not integer PCM");
            if (format.Channels < 1 || format.Channels > 8 || format.SampleRate < 1000 ||
                format.SampleRate > 384000 ||
                (format.BitsPerSample != 8 && format.BitsPerSample != 16 && format.BitsPerSample != 24 &&
                 format.BitsPerSample != 32)) {
                return Fail(error, "unsupported sample format");
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return Fail(error, "sample data before the format chunk");
            // A truncated file keeps the samples it has.
            const std::uint64_t inFile = total - body;
            // Given a 4096-byte head of a 100000-byte file whose samples start at 44, up to 99956
            // bytes count.
            format.DataBytes = static_cast<std::uint32_t>(size <= inFile ? size : inFile);
            return format;
        }
        // The next chunk lies beyond the given bytes, so the walk fails; for a head, this sends
        // the caller to the whole file.
        if (size > available) break;
        at = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    return Fail(error, haveFormat ? "no sample data" : "no format chunk");
}

}  // namespace engine::audio
