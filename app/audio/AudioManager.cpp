/*
 * Routes each call by channel type to the music or sound channel through one lookup. An unknown
 * channel is logged there, and the call then does nothing.
 */
#include "app/audio/AudioManager.hpp"

#include "engine/core/Log.hpp"

namespace Torvane::Audio {

AudioManager::AudioManager(std::shared_ptr<MusicAudioChannel> music, std::shared_ptr<SoundAudioChannel> sound)
    : music_(std::move(music)), sound_(std::move(sound)) {
    // The map holds plain pointers; the shared pointers beside it in this object keep the channels
    // alive.
    channels_[ChannelType::Music] = music_.get();
    channels_[ChannelType::Sound] = sound_.get();
}

IAudioChannel* AudioManager::Channel(ChannelType channel, const char* operation) const {
    const auto it = channels_.find(channel);
    if (it == channels_.end() || it->second == nullptr) {
        engine::log::Error("AudioManager: {} on unknown channel {}", operation, static_cast<int>(channel));
        return nullptr;
    }
    return it->second;
}

void AudioManager::Play(ChannelType channel, const std::string& soundId, bool loop) {
    if (IAudioChannel* c = Channel(channel, "Play")) c->Play(soundId, loop);
}

void AudioManager::Stop(ChannelType channel, const std::string& soundId) {
    if (IAudioChannel* c = Channel(channel, "Stop")) c->Stop(soundId);
}

void AudioManager::StopAll(ChannelType channel) {
    if (IAudioChannel* c = Channel(channel, "StopAll")) c->StopAll();
}

void AudioManager::SetEnable(ChannelType channel, bool enable) {
    IAudioChannel* c = Channel(channel, "SetEnable");
    if (c == nullptr) return;
    if (enable) {
        c->Enable();
    } else {
        // Disable comes first, so the channel already refuses new plays when its voices are
        // stopped. StopAll does not look at the switch, so it also silences a channel that was off
        // already, where Disable returns early.
        c->Disable();
        c->StopAll();
    }
}

bool AudioManager::Enabled(ChannelType channel) const {
    const IAudioChannel* c = Channel(channel, "Enabled");
    // An unknown channel counts as switched off.
    return c != nullptr && c->IsEnable();
}

}  // namespace Torvane::Audio
