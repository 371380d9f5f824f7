/*
 * Runs sounds as coroutines in scope_: Play hands its arguments to PlayClip, which awaits the
 * clip, claims an idle source, adds a record and starts the device voice. Stopping by id, stopping
 * everything and the timed stop all end in StopRecord, which releases voice, source, record and
 * timer together. records_ and sources_ have to agree, as a record points by index at the source
 * it keeps busy. Until Initialize has made the sources, PlayClip finds none free and drops the
 * sound.
 */
#include "app/audio/AudioPlayer.hpp"

#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"

namespace Torvane::Audio {

AudioPlayer::AudioPlayer(std::shared_ptr<IAudioFactory> factory, std::shared_ptr<engine::audio::IAudioDevice> device)
    : factory_(std::move(factory)), device_(std::move(device)) {}

AudioPlayer::~AudioPlayer() {
    // StopAll reaches only sounds that have a record; a PlayClip still waiting for its clip has
    // none yet and is left to the scope.
    StopAll();
    scope_.Dispose();
}

void AudioPlayer::Initialize(int soundCount, const AudioMixer* audioMixer) {
    if (initialized_) {
        engine::log::Warning("AudioPlayer: {} is set up already", name_);
        return;
    }
    initialized_ = true;
    if (soundCount < 0) {
        engine::log::Error("AudioPlayer: {} asked for {} sources; it has none", name_, soundCount);
        soundCount = 0;
    }
    if (audioMixer != nullptr) {
        const AudioMixerGroup* master = audioMixer->MasterGroup();
        volume_ = master != nullptr ? engine::audio::ClampVolume(master->Volume) : 1.0f;
    }
    sources_.reserve(static_cast<std::size_t>(soundCount));
    for (int i = 0; i < soundCount; ++i) {
        AudioSource source;
        source.Voice = device_->CreateVoice();
        sources_.push_back(std::move(source));
    }
}

void AudioPlayer::Play(const std::string& soundId, bool loop) {
    scope_.Spawn(PlayClip(soundId, loop));
}

// soundId is taken by value because the coroutine goes on after Play has returned, when a
// reference to the caller's string might dangle.
engine::Task<void> AudioPlayer::PlayClip(std::string soundId, bool loop) {
    auto request = factory_->GetAudioClip(soundId);
    ClipPtr clip = co_await request;
    if (!clip) co_return;
    // The source is chosen after the wait, so a slow load holds no source; with none free by then,
    // the request ends without a sound.
    std::size_t index = 0;
    AudioSource* source = GetFreePlayer(index);
    if (source == nullptr) co_return;
    source->Active = true;
    PlayerInfo& record = records_.emplace_back();
    record.Id = nextRecord_++;
    record.Source = index;
    record.SoundId = soundId;
    source->Loop = loop;
    source->Clip = clip;
    device_->Play(engine::audio::PlayRequest{source->Voice, clip, loop, volume_, soundId, name_});
    if (!loop) {
        record.CancellationToken = std::make_unique<engine::CancellationSource>();
        scope_.Spawn(DelayStop(clip->Length(), record.Id, record.CancellationToken->Token()));
    }
}

engine::Task<void> AudioPlayer::DelayStop(double delay, std::uint64_t recordId, engine::CancellationToken token) {
    try {
        co_await engine::Delay(delay, token, true);
    } catch (const engine::OperationCanceledError&) {
        // Stopped before the clip ended: the source is someone else's by now.
        co_return;
    }
    StopRecord(recordId);
}

AudioSource* AudioPlayer::GetFreePlayer(std::size_t& index) {
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        if (!sources_[i].Active) {
            index = i;
            return &sources_[i];
        }
    }
    return nullptr;
}

void AudioPlayer::StopRecord(std::uint64_t recordId) {
    for (auto it = records_.begin(); it != records_.end(); ++it) {
        if (it->Id != recordId) continue;
        AudioSource& source = sources_[it->Source];
        device_->Stop(source.Voice);
        source.Active = false;
        source.Clip.reset();
        if (it->CancellationToken) it->CancellationToken->Cancel();
        records_.erase(it);
        return;
    }
}

void AudioPlayer::Stop(const std::string& soundId) {
    // StopRecord erases from records_, so the ids are collected before anything is stopped.
    std::vector<std::uint64_t> matching;
    for (const auto& record : records_) {
        if (record.SoundId == soundId) matching.push_back(record.Id);
    }
    for (const std::uint64_t id : matching) StopRecord(id);
}

void AudioPlayer::StopAll() {
    while (!records_.empty()) {
        const std::uint64_t id = records_.front().Id;
        ClearCache(records_.front().SoundId);
        StopRecord(id);
    }
}

int AudioPlayer::CountPlaying(const std::string& soundId) const {
    int count = 0;
    for (const auto& record : records_) {
        if (record.SoundId == soundId) ++count;
    }
    return count;
}

}  // namespace Torvane::Audio
