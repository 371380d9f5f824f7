/*
 * Chooses how much of a sound file to read before the device decodes it. A device that asks for a
 * head first gets only that much; the whole file is read when it asks for none or cannot tell
 * enough from the head.
 */
#include "engine/audio/AudioClipProvider.hpp"

#include "engine/core/Log.hpp"

#include <cstdint>

namespace engine::audio {

void RegisterAudioClipProvider(AssetLoader& loader, std::shared_ptr<IAudioDevice> device) {
    if (!device) {
        log::Error("AudioClipProvider: no audio device given; sound clips cannot load");
        return;
    }
    loader.RegisterProvider<AudioClip>([&loader, device](const std::string& address) -> std::shared_ptr<AudioClip> {
        // Sound files are read for the device alone and not kept: it holds what it decoded.
        std::uint64_t size = 0;
        if (const std::size_t head = device->HeadBytes(); head > 0) {
            const auto start = loader.ReadHead(address, head, &size);
            if (!start) return nullptr;
            // The head already covers the file, so Decode settles it without a second read.
            if (start->size() == size) return device->Decode(address, *start);
            if (auto clip = device->DecodeHead(address, *start, size)) return clip;
        }
        const auto file = loader.ReadHead(address, SIZE_MAX, &size);
        if (!file) return nullptr;
        return device->Decode(address, *file);
    });
}

}  // namespace engine::audio
