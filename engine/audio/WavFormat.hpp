#pragma once
// The format block and sample data of a RIFF/WAVE file (integer PCM), read without decoding the
// samples. Used to learn a clip's length where nothing is played.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::audio {

struct WavFormat {
    int Channels = 0;
    int SampleRate = 0;
    int BitsPerSample = 0;
    std::uint32_t DataBytes = 0;

    double LengthSeconds() const;
};

// The format, or none with the reason in `error` when the bytes are not a usable PCM WAVE file.
// `bytes` may be the first bytes of a file of `fileSize` bytes (0: they are the whole file); the
// format and the data chunk's header must lie within them.
std::optional<WavFormat> ReadWavFormat(std::string_view bytes, std::string* error = nullptr, std::uint64_t fileSize = 0);

}  // namespace engine::audio
