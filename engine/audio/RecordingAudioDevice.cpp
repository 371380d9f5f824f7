/*
 * Keeps, for each voice, the play it is busy with, and beside that a bounded log of plays and
 * stops. Play fills a voice's slot and Stop empties it, and both hand an event to Record, so the
 * slots tell the present state and the log the order of events. Nothing ends by itself: a clip
 * that does not loop still counts as playing until Stop.
 */
#include "engine/audio/RecordingAudioDevice.hpp"

#include "engine/audio/WavFormat.hpp"
#include "engine/core/Log.hpp"


namespace engine::audio {

namespace {

nlohmann::json EventJson(const AudioEvent& e) {
    return {{"event", e.Action == AudioEvent::Kind::Play ? "play" : "stop"},
            {"voice", e.Voice},
            {"id", e.Label},
            {"channel", e.Group},
            {"volume", e.Volume},
            {"loop", e.Loop}};
}

}  // namespace

std::shared_ptr<AudioClip> RecordingAudioDevice::Decode(const std::string& address, std::string_view bytes) {
    std::string reason;
    const auto format = ReadWavFormat(bytes, &reason);
    if (!format) {
        log::Error("AudioDevice: cannot decode \"{}\": {}", address, reason);
        return nullptr;
    }
    return std::make_shared<AudioClip>(address, format->LengthSeconds());
}

// The data size in the header is held against fileSize, not against the head's own length, so a
// short head still gives the full length of a long clip.
std::shared_ptr<AudioClip> RecordingAudioDevice::DecodeHead(const std::string& address, std::string_view head,
                                                            std::uint64_t fileSize) {
    const auto format = ReadWavFormat(head, nullptr, fileSize);
    if (!format) return nullptr;
    return std::make_shared<AudioClip>(address, format->LengthSeconds());
}

// The id is the index into voices_, which never shrinks, so an id stays valid.
VoiceId RecordingAudioDevice::CreateVoice() {
    voices_.emplace_back();
    return static_cast<VoiceId>(voices_.size() - 1);
}

void RecordingAudioDevice::Play(const PlayRequest& request) {
    if (request.Voice < 0 || static_cast<std::size_t>(request.Voice) >= voices_.size()) {
        log::Error("AudioDevice: play of \"{}\" on unknown voice {}", request.Label, request.Voice);
        return;
    }
    if (!request.Clip) {
        log::Error("AudioDevice: play of \"{}\" without a clip", request.Label);
        return;
    }
    AudioEvent event{AudioEvent::Kind::Play, request.Voice, request.Label, request.Group,
                     request.Clip->Address(), ClampVolume(request.Volume), request.Loop};
    // A play that replaces another records no stop for the old one, so the two totals need not
    // match.
    voices_[static_cast<std::size_t>(request.Voice)] = event;
    ++plays_;
    Record(std::move(event));
}

void RecordingAudioDevice::Stop(VoiceId voice) {
    if (voice < 0 || static_cast<std::size_t>(voice) >= voices_.size()) {
        log::Error("AudioDevice: stop of unknown voice {}", voice);
        return;
    }
    auto& current = voices_[static_cast<std::size_t>(voice)];
    if (!current) return;
    // Copied before the slot is emptied, so the stop event carries the label, clip and volume of
    // the play it ends.
    AudioEvent event = *current;
    event.Action = AudioEvent::Kind::Stop;
    current.reset();
    ++stops_;
    Record(std::move(event));
}

// Searches the kept events only: plays pushed out of the log or cleared are missing here, though
// plays_ still counts them.
std::vector<AudioEvent> RecordingAudioDevice::PlaysOf(const std::string& label) const {
    std::vector<AudioEvent> plays;
    for (const auto& e : events_) {
        if (e.Action == AudioEvent::Kind::Play && e.Label == label) plays.push_back(e);
    }
    return plays;
}

std::vector<AudioEvent> RecordingAudioDevice::Playing() const {
    std::vector<AudioEvent> playing;
    for (const auto& voice : voices_) {
        if (voice) playing.push_back(*voice);
    }
    return playing;
}

nlohmann::json RecordingAudioDevice::ToJson() const {
    nlohmann::json playing = nlohmann::json::array();
    for (const auto& e : Playing()) playing.push_back(EventJson(e));
    nlohmann::json recent = nlohmann::json::array();
    // With 40 events kept, skip is 8 and the entries 8 to 39 are written, oldest first.
    const std::size_t skip = events_.size() > 32 ? events_.size() - 32 : 0;
    for (std::size_t i = skip; i < events_.size(); ++i) recent.push_back(EventJson(events_[i]));
    return {{"device", std::string(Name())}, {"plays", plays_}, {"stops", stops_},
            {"playing", std::move(playing)}, {"recent", std::move(recent)}};
}

void RecordingAudioDevice::Record(AudioEvent event) {
    if (events_.size() == kMaxEvents) events_.pop_front();
    events_.push_back(std::move(event));
}

}  // namespace engine::audio
