#pragma once
// What the game sees of the audio library: play a sound id on the music or the sound channel,
// and switch a channel on or off (off also stops what it plays). Main thread only.

#include "app/audio/AudioChannels.hpp"

#include <map>
#include <memory>
#include <string>

namespace Torvane::Audio {

enum class ChannelType { Music = 0, Sound = 1 };

class IAudioManager {
public:
    virtual ~IAudioManager() = default;
    virtual void Play(ChannelType channel, const std::string& soundId, bool loop) = 0;
    virtual void Stop(ChannelType channel, const std::string& soundId) = 0;
    virtual void StopAll(ChannelType channel) = 0;
    virtual void SetEnable(ChannelType channel, bool enable) = 0;
    virtual bool Enabled(ChannelType channel) const = 0;
};

class AudioManager final : public IAudioManager {
public:
    AudioManager(std::shared_ptr<MusicAudioChannel> music, std::shared_ptr<SoundAudioChannel> sound);

    void Play(ChannelType channel, const std::string& soundId, bool loop) override;
    void Stop(ChannelType channel, const std::string& soundId) override;
    void StopAll(ChannelType channel) override;
    void SetEnable(ChannelType channel, bool enable) override;
    bool Enabled(ChannelType channel) const override;

private:
    // Null, after an error line, for a value that names no channel.
    IAudioChannel* Channel(ChannelType channel, const char* operation) const;

    std::shared_ptr<MusicAudioChannel> music_;
    std::shared_ptr<SoundAudioChannel> sound_;
    std::map<ChannelType, IAudioChannel*> channels_;
};

}  // namespace Torvane::Audio
