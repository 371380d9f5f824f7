#pragma once
// The SDL2_mixer audio device: one mixer channel per voice, clips decoded by the mixer from the
// file's bytes. Open() fails (null, with the reason) where SDL has no usable audio output;
// MakeAudioDevice then falls back to the silent recording device with one warning, so a machine
// without sound (CI: SDL_AUDIODRIVER=dummy or none) runs the game unchanged.

#include "engine/audio/AudioDevice.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine::sdl {

class SdlMixerDevice final : public audio::IAudioDevice {
public:
    // Opens SDL's audio output and the mixer; null, with the reason in `error`, when it cannot.
    static std::unique_ptr<SdlMixerDevice> Open(std::string* error = nullptr);
    ~SdlMixerDevice() override;
    SdlMixerDevice(const SdlMixerDevice&) = delete;
    SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;

    std::string_view Name() const override { return "sdl-mixer"; }
    std::shared_ptr<audio::AudioClip> Decode(const std::string& address, std::string_view bytes) override;
    audio::VoiceId CreateVoice() override;
    void Play(const audio::PlayRequest& request) override;
    void Stop(audio::VoiceId voice) override;

    // The SDL audio driver in use ("pulseaudio", "dummy", ...).
    const std::string& Driver() const { return driver_; }
    // True while the voice's mixer channel sounds.
    bool IsPlaying(audio::VoiceId voice) const;

private:
    SdlMixerDevice() = default;

    std::string driver_;
    int frequency_ = 0;
    int channels_ = 0;
    int bytesPerSample_ = 2;
    int voices_ = 0;
    // What each voice plays, held until the voice plays something else or stops.
    std::vector<std::shared_ptr<const audio::AudioClip>> playing_;
};

enum class AudioDeviceKind { Recording, Sdl };

// The device for a run: the recording device when asked for, else the SDL2_mixer device, or the
// recording device after one warning when SDL audio cannot open.
std::shared_ptr<audio::IAudioDevice> MakeAudioDevice(AudioDeviceKind kind);

}  // namespace engine::sdl
