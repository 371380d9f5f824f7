#pragma once
// Sound clips through the asset loader: Load<AudioClip>("Audio/Clips/button_click.wav") reads
// the file under the assets folder and has the device decode it. The provider keeps the device
// alive as long as the loader may call it.

#include "engine/assets/AssetLoader.hpp"
#include "engine/audio/AudioDevice.hpp"

#include <memory>

namespace engine::audio {

void RegisterAudioClipProvider(AssetLoader& loader, std::shared_ptr<IAudioDevice> device);

}  // namespace engine::audio
