#pragma once
// The audio library's installation, for the project installer's "audio" place:
//   InstallAudio(container) binds, in order: IAudioSettings (read from "Audio/AudioSettings.json";
//   empty settings, logged, when the file is missing or malformed), AudioOutput (the device),
//   IAudioFactory -> AudioFactory (single), AudioPlayer (transient: each channel its own),
//   MusicAudioChannel, SoundAudioChannel (single), IAudioManager -> AudioManager (single, made at
//   Build), and Handlers::IAudioChannelSwitch for the local-settings load.
// Needs: engine::AssetLoader, engine::IPreferences; engine::audio::IAudioDevice when one is bound
// (else the silent recording device, which AudioOutput then holds).

#include "engine/audio/AudioDevice.hpp"
#include "engine/di/Container.hpp"

#include <memory>

namespace Torvane::Audio {

// The device the library plays on, as the installer found it.
class AudioOutput {
public:
    explicit AudioOutput(std::shared_ptr<engine::audio::IAudioDevice> device) : device_(std::move(device)) {}
    const std::shared_ptr<engine::audio::IAudioDevice>& Device() const { return device_; }

private:
    std::shared_ptr<engine::audio::IAudioDevice> device_;
};

}  // namespace Torvane::Audio

namespace Installers {

void InstallAudio(engine::di::Container& container);

}  // namespace Installers
