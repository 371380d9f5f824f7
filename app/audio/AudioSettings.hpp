#pragma once
// The audio library's settings asset ("Audio/AudioSettings.json"): the number of sound sources,
// the sound list (id, how many copies may play at once, the clip's asset address) and an
// optional mixer per channel. Lookups are by exact id, first row first.
//
// Reading is forgiving: a malformed file gives empty settings, a bad row is dropped, a bad source
// count falls back to its default; each with an error line.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Torvane::Audio {

struct SoundData {
    std::string SoundId;
    int ParallelSoundsCount = 0;
    std::string AudioClip;  // the clip's asset address; empty: no clip
};

struct AudioMixerGroup {
    std::string Name;
    float Volume = 1.0f;
};

struct AudioMixer {
    std::string Name;
    std::vector<AudioMixerGroup> Groups;

    // The first group whose name contains "Master"; null when there is none.
    const AudioMixerGroup* MasterGroup() const;
};

class IAudioSettings {
public:
    virtual ~IAudioSettings() = default;
    virtual int MaxSoundsCount() const = 0;
    virtual const AudioMixer* MusicAudioMixer() const = 0;
    virtual const AudioMixer* SoundAudioMixer() const = 0;
    // The row of the id; an empty row after the warning "AudioManager: no AudioClip with id <id>".
    virtual SoundData GetSoundData(const std::string& soundId) const = 0;
};

class AudioSettings final : public IAudioSettings {
public:
    static constexpr int kDefaultMaxSoundsCount = 5;
    static constexpr int kMostSoundsCount = 32;
    static constexpr std::string_view kResourcePath = "Audio/AudioSettings.json";

    AudioSettings() = default;
    AudioSettings(int maxSoundsCount, std::vector<SoundData> sounds, std::optional<AudioMixer> musicMixer = {},
                  std::optional<AudioMixer> soundMixer = {});

    static std::shared_ptr<AudioSettings> FromJson(std::string_view text, std::string_view origin);

    int MaxSoundsCount() const override { return maxSoundsCount_; }
    const AudioMixer* MusicAudioMixer() const override { return musicMixer_ ? &*musicMixer_ : nullptr; }
    const AudioMixer* SoundAudioMixer() const override { return soundMixer_ ? &*soundMixer_ : nullptr; }
    SoundData GetSoundData(const std::string& soundId) const override;
    const std::vector<SoundData>& Sounds() const { return sounds_; }

private:
    int maxSoundsCount_ = kDefaultMaxSoundsCount;
    std::vector<SoundData> sounds_;
    std::optional<AudioMixer> musicMixer_;
    std::optional<AudioMixer> soundMixer_;
};

}  // namespace Torvane::Audio
