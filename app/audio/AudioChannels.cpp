/*
 * Gates every start through the channel's stored switch, its copy limit and a free source, then
 * lets the derived channel's hook keep its own record. Music remembers one track and releases the
 * previous one's clip when the track changes. Sound collects the ids it started so their clips can
 * be released together.
 */
#include "app/audio/AudioChannels.hpp"

#include <algorithm>

namespace Torvane::Audio {

void BaseAudioChannel::SetUpPlayer(int soundCount, const AudioMixer* mixer) {
    player_->SetName(Key());
    player_->Initialize(soundCount, mixer);
}

void BaseAudioChannel::Play(const std::string& id, bool loop) {
    if (!Active() || id.empty()) return;
    // A copy starts while at most `limit` play: limit + 1 may sound at once.
    if (player_->CountPlaying(id) > CountParallelAudio(id)) return;
    // With music's single source, a different track is turned away here while that source is busy,
    // and the remembered track stays as it was.
    if (!player_->HasFreePlayer()) return;
    player_->Play(id, loop);
    OnPlay(id, loop);
}

void BaseAudioChannel::Stop(const std::string& id) {
    player_->Stop(id);
    OnStop(id);
}

void BaseAudioChannel::StopAll() {
    player_->StopAll();
    OnStopAll();
}

void BaseAudioChannel::Enable() {
    if (Active()) return;
    // The switch is stored before the hook because music's hook calls Play, which returns at once
    // while the channel is off.
    SetActive(true);
    OnEnable();
}

void BaseAudioChannel::Disable() {
    if (!Active()) return;
    SetActive(false);
    OnDisable();
}

MusicAudioChannel::MusicAudioChannel(std::shared_ptr<AudioPlayer> player, engine::IPreferences& preferences,
                                     const IAudioSettings& settings)
    : BaseAudioChannel(std::move(player), preferences) {
    SetUpPlayer(1, settings.MusicAudioMixer());
}

void MusicAudioChannel::OnPlay(const std::string& id, bool loop) {
    if (id == track_) return;
    // Runs after the new track was started, so only the replaced track's clip is dropped.
    if (!track_.empty()) Player().ClearCache(track_);
    track_ = id;
    loop_ = loop;
}

void MusicAudioChannel::OnEnable() {
    if (!track_.empty()) Play(track_, loop_);
}

SoundAudioChannel::SoundAudioChannel(std::shared_ptr<AudioPlayer> player, engine::IPreferences& preferences,
                                     const IAudioSettings& settings)
    : BaseAudioChannel(std::move(player), preferences), settings_(settings) {
    SetUpPlayer(settings.MaxSoundsCount(), settings.SoundAudioMixer());
}

void SoundAudioChannel::OnPlay(const std::string& id, bool /*loop*/) {
    if (std::find(played_.begin(), played_.end(), id) == played_.end()) played_.push_back(id);
}

int SoundAudioChannel::CountParallelAudio(const std::string& id) {
    return settings_.GetSoundData(id).ParallelSoundsCount;
}

void SoundAudioChannel::ReleasePlayed() {
    for (const auto& id : played_) Player().ClearCache(id);
    played_.clear();
}

}  // namespace Torvane::Audio
