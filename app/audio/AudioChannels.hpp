#pragma once
// The two channels of the audio library. Each has its player, its on/off switch kept as an
// integer preference under the channel's key (1 on, anything else off, missing on) and its own
// rule for copies of one sound:
//   MusicAudioChannel  key "MusicPlayer", one source, no second copy; remembers the last track
//                      (and its loop flag) so switching music back on replays it;
//   SoundAudioChannel  key "SoundPlayer", MaxSoundsCount sources; a sound starts while at most
//                      its ParallelSoundsCount copies play (so up to that count + 1 sound at
//                      once); releases the clips it played on stop-all and when switched off.

#include "app/audio/AudioPlayer.hpp"
#include "app/audio/AudioSettings.hpp"
#include "engine/core/Preferences.hpp"

#include <memory>
#include <string>
#include <vector>

namespace Torvane::Audio {

class IAudioChannel {
public:
    virtual ~IAudioChannel() = default;
    virtual void Play(const std::string& id, bool loop) = 0;
    virtual void Stop(const std::string& id) = 0;
    virtual void StopAll() = 0;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual bool IsEnable() const = 0;
};

class BaseAudioChannel : public IAudioChannel {
public:
    BaseAudioChannel(std::shared_ptr<AudioPlayer> player, engine::IPreferences& preferences)
        : player_(std::move(player)), preferences_(preferences) {}

    void Play(const std::string& id, bool loop) override;
    void Stop(const std::string& id) override;
    void StopAll() override;
    void Enable() override;
    void Disable() override;
    bool IsEnable() const override { return Active(); }

    AudioPlayer& Player() { return *player_; }
    const AudioPlayer& Player() const { return *player_; }
    // The switch as stored; writing it runs no hook.
    bool Active() const { return preferences_.GetInt(Key(), 1) == 1; }
    void SetActive(bool value) { preferences_.SetInt(Key(), value ? 1 : 0); }

    virtual std::string Key() const = 0;

protected:
    virtual void OnPlay(const std::string& /*id*/, bool /*loop*/) {}
    virtual void OnStop(const std::string& /*id*/) {}
    virtual void OnStopAll() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual int CountParallelAudio(const std::string& id) = 0;

    // For the derived constructors (the key is theirs): names the player and makes its sources.
    void SetUpPlayer(int soundCount, const AudioMixer* mixer);

private:
    std::shared_ptr<AudioPlayer> player_;
    engine::IPreferences& preferences_;
};

class MusicAudioChannel final : public BaseAudioChannel {
public:
    static constexpr const char* kKey = "MusicPlayer";

    MusicAudioChannel(std::shared_ptr<AudioPlayer> player, engine::IPreferences& preferences,
                      const IAudioSettings& settings);

    std::string Key() const override { return kKey; }
    // The remembered track; empty before the first one.
    const std::string& Track() const { return track_; }
    bool TrackLoops() const { return loop_; }

protected:
    void OnPlay(const std::string& id, bool loop) override;
    void OnEnable() override;
    int CountParallelAudio(const std::string&) override { return 0; }

private:
    std::string track_;
    bool loop_ = false;
};

class SoundAudioChannel final : public BaseAudioChannel {
public:
    static constexpr const char* kKey = "SoundPlayer";

    SoundAudioChannel(std::shared_ptr<AudioPlayer> player, engine::IPreferences& preferences,
                      const IAudioSettings& settings);

    std::string Key() const override { return kKey; }
    // The ids played since the clips were last released, without repeats.
    const std::vector<std::string>& Played() const { return played_; }

protected:
    void OnPlay(const std::string& id, bool loop) override;
    void OnStopAll() override { ReleasePlayed(); }
    void OnDisable() override { ReleasePlayed(); }
    int CountParallelAudio(const std::string& id) override;

private:
    void ReleasePlayed();

    const IAudioSettings& settings_;
    std::vector<std::string> played_;
};

}  // namespace Torvane::Audio
