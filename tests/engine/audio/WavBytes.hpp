#pragma once
// Builds small PCM WAVE files in memory for the audio tests.

#include <cstdint>
#include <string>

namespace testaudio {

inline void PutU32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void PutU16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// `seconds` of silence, 16-bit, at `rate` Hz with `channels` channels; `formatTag` 1 is PCM.
inline std::string Wav(double seconds, int rate = 8000, int channels = 1, std::uint16_t formatTag = 1) {
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t data = frames * static_cast<std::uint32_t>(channels) * 2;
    std::string s = "RIFF";
    PutU32(s, 36 + data);
    s += "WAVEfmt ";
    PutU32(s, 16);
    PutU16(s, formatTag);
    PutU16(s, static_cast<std::uint16_t>(channels));
    PutU32(s, static_cast<std::uint32_t>(rate));
    PutU32(s, static_cast<std::uint32_t>(rate * channels * 2));
    PutU16(s, static_cast<std::uint16_t>(channels * 2));
    PutU16(s, 16);
    s += "data";
    PutU32(s, data);
    s.append(data, '\0');
    return s;
}

}  // namespace testaudio
