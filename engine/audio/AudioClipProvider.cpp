#include "engine/audio/AudioClipProvider.hpp"

#include "engine/core/Log.hpp"

namespace engine::audio {

void RegisterAudioClipProvider(AssetLoader& loader, std::shared_ptr<IAudioDevice> device) {
    if (!device) {
        log::Error("AudioClipProvider: no audio device given; sound clips cannot load");
        return;
    }
    loader.RegisterProvider<AudioClip>([&loader, device](const std::string& address) -> std::shared_ptr<AudioClip> {
        // The text reader is binary-safe and keeps addresses inside the assets folder.
        const auto file = loader.ReadText(address);
        if (!file) return nullptr;
        return device->Decode(address, file->text);
    });
}

}  // namespace engine::audio
