#pragma once
// One channel's player: a fixed set of audio sources (each a device voice, named "Player", busy
// or free) and the records of what they play. A play request loads the clip through the clip
// factory and starts it on the first free source; a sound that does not loop is stopped when its
// clip's length has passed (the delayed stop is cancelled when the record is stopped first).
// The player's work runs in its own task scope, so nothing of it outlives the player; destroying
// the player stops everything it plays.

#include "app/audio/AudioFactory.hpp"
#include "app/audio/AudioSettings.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/TaskScope.hpp"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Torvane::Audio {

struct AudioSource {
    std::string Name = "Player";
    engine::audio::VoiceId Voice = -1;
    bool Active = false;  // busy: its object is active
    bool Loop = false;
    ClipPtr Clip;
};

// A play record: the source it uses, the sound id, and the cancellation of its delayed stop
// (none for a looping sound).
struct PlayerInfo {
    std::uint64_t Id = 0;
    std::size_t Source = 0;
    std::string SoundId;
    std::unique_ptr<engine::CancellationSource> CancellationToken;
};

class AudioPlayer {
public:
    AudioPlayer(std::shared_ptr<IAudioFactory> factory, std::shared_ptr<engine::audio::IAudioDevice> device);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Makes `soundCount` sources; their output follows the mixer's "Master" group when a mixer is
    // given. Once only.
    void Initialize(int soundCount, const AudioMixer* audioMixer);

    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Name() const { return name_; }

    // Starts PlayClip; the caller does not wait for it.
    void Play(const std::string& soundId, bool loop);
    void Stop(const std::string& soundId);
    void StopAll();
    void ClearCache(const std::string& soundId) { factory_->RemoveFromCache(soundId); }
    int CountPlaying(const std::string& soundId) const;
    bool HasFreePlayer() const { return records_.size() != sources_.size(); }

    const std::vector<AudioSource>& Sources() const { return sources_; }
    float OutputVolume() const { return volume_; }

private:
    engine::Task<void> PlayClip(std::string soundId, bool loop);
    engine::Task<void> DelayStop(double delay, std::uint64_t recordId, engine::CancellationToken token);
    AudioSource* GetFreePlayer(std::size_t& index);
    void StopRecord(std::uint64_t recordId);

    std::shared_ptr<IAudioFactory> factory_;
    std::shared_ptr<engine::audio::IAudioDevice> device_;
    std::string name_ = "AudioPlayer";
    bool initialized_ = false;
    float volume_ = 1.0f;
    std::vector<AudioSource> sources_;
    std::list<PlayerInfo> records_;
    std::uint64_t nextRecord_ = 1;
    // Last, so its frames go before the state they use.
    engine::TaskScope scope_{"AudioPlayer"};
};

}  // namespace Torvane::Audio
