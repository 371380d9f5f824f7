#pragma once
// The silent audio device: clips are read for their length only, and every play and stop is
// recorded (sound id, channel, volume, loop) so tests and the headless state dump can see what
// would be heard. The record keeps the latest kMaxEvents entries and running totals.

#include "engine/audio/AudioDevice.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace engine::audio {

struct AudioEvent {
    enum class Kind { Play, Stop };
    Kind Action = Kind::Play;
    VoiceId Voice = -1;
    std::string Label;  // the sound id
    std::string Group;  // the channel
    std::string Clip;   // the clip's address
    float Volume = 0.0f;
    bool Loop = false;
};

class RecordingAudioDevice final : public IAudioDevice {
public:
    static constexpr std::size_t kMaxEvents = 512;

    std::string_view Name() const override { return "recording"; }
    std::shared_ptr<AudioClip> Decode(const std::string& address, std::string_view bytes) override;
    // Only a clip's length is needed here: the format and the data chunk's size, at the start.
    std::size_t HeadBytes() const override { return 4096; }
    std::shared_ptr<AudioClip> DecodeHead(const std::string& address, std::string_view head,
                                          std::uint64_t fileSize) override;
    VoiceId CreateVoice() override;
    void Play(const PlayRequest& request) override;
    void Stop(VoiceId voice) override;

    // The latest events, oldest first.
    const std::deque<AudioEvent>& Events() const { return events_; }
    // The plays recorded (in order) with this label.
    std::vector<AudioEvent> PlaysOf(const std::string& label) const;
    std::size_t PlayCount() const { return plays_; }
    std::size_t StopCount() const { return stops_; }
    // What each busy voice plays now, by voice.
    std::vector<AudioEvent> Playing() const;
    std::size_t VoiceCount() const { return voices_.size(); }
    void ClearEvents() { events_.clear(); }

    // {"device", "plays", "stops", "playing": [...], "recent": [...]} for the state dump.
    nlohmann::json ToJson() const;

private:
    void Record(AudioEvent event);

    std::vector<std::optional<AudioEvent>> voices_;
    std::deque<AudioEvent> events_;
    std::size_t plays_ = 0;
    std::size_t stops_ = 0;
};

}  // namespace engine::audio
