#pragma once
// The audio device seam: the only way sound leaves the program. A device decodes sound files
// into clips and plays them on voices (one clip at a time per voice). Two devices exist: the
// recording device (headless runs and tests: nothing is heard, every play and stop is kept) and
// the SDL2_mixer device of the SDL back end. Main thread only.
//
// Bad requests (an unknown voice, a clip of no use) are logged and change nothing.

#include "engine/audio/AudioClip.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine::audio {

using VoiceId = int;

struct PlayRequest {
    VoiceId Voice = -1;
    std::shared_ptr<const AudioClip> Clip;
    bool Loop = false;
    float Volume = 1.0f;  // 0..1
    std::string Label;    // what the caller plays (its sound id), for logs and records
    std::string Group;    // the output the voice belongs to (its channel), for logs and records
};

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;

    virtual std::string_view Name() const = 0;
    // Decodes the bytes of a sound file; null, with the reason logged, when they are no sound.
    virtual std::shared_ptr<AudioClip> Decode(const std::string& address, std::string_view bytes) = 0;
    // A device that plays nothing learns a clip from the start of its file: then this many bytes
    // are read of it, and DecodeHead gets them with the file's size. 0 (the default): Decode gets
    // the whole file.
    virtual std::size_t HeadBytes() const { return 0; }
    // Null, without a log, when the head does not tell; the whole file then goes to Decode.
    virtual std::shared_ptr<AudioClip> DecodeHead(const std::string&, std::string_view, std::uint64_t) {
        return nullptr;
    }
    // A new voice; voices live as long as the device.
    virtual VoiceId CreateVoice() = 0;
    // Starts the clip on the voice, replacing whatever the voice played.
    virtual void Play(const PlayRequest& request) = 0;
    // Silences the voice (nothing happens when it is silent already).
    virtual void Stop(VoiceId voice) = 0;
};

// The volume a device applies: 0..1; NaN counts as silent.
float ClampVolume(float volume);

}  // namespace engine::audio
