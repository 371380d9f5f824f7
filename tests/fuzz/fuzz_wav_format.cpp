// A sound file's format block: any bytes as the file, read whole and from its head. The head of a
// file gives the same format as the whole file whenever it tells at all.
#include "engine/audio/WavFormat.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto whole = engine::audio::ReadWavFormat(bytes);
    if (whole && whole->DataBytes > size) __builtin_trap();
    for (std::size_t head : {std::size_t{12}, std::size_t{44}, std::size_t{4096}}) {
        if (head >= size) break;
        const auto fromHead = engine::audio::ReadWavFormat(bytes.substr(0, head), nullptr, size);
        if (!fromHead) continue;
        if (!whole || whole->DataBytes != fromHead->DataBytes || whole->SampleRate != fromHead->SampleRate ||
            whole->Channels != fromHead->Channels || whole->BitsPerSample != fromHead->BitsPerSample)
            __builtin_trap();
    }
    return 0;
}
