/*
 * Plays each audio voice on the SDL2_mixer channel of the same number, which is also its index in
 * playing_. Open starts SDL audio, then the mixer, and records the output format that Decode needs
 * to work out clip lengths. A voice must come from CreateVoice before Play or Stop accepts it.
 * Play keeps a reference to the clip while the voice may need its samples, and the destructor
 * undoes Open's steps in reverse.
 */
#include "engine/sdl/audio/SdlMixerDevice.hpp"

#include "engine/audio/RecordingAudioDevice.hpp"
#include "engine/core/Log.hpp"

#if defined(MERGE_HAVE_SDL_MIXER)
#include <SDL.h>
#include <SDL_mixer.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace engine::sdl {

#if defined(MERGE_HAVE_SDL_MIXER)

namespace {
// The mixer is one per process: its channels are global.
bool g_mixerOpen = false;

#if defined(__linux__)
// The ALSA library writes its own complaints to the terminal ("ALSA lib ... cannot find card"),
// for instance on a machine without a sound device. They go to the debug log instead: the device
// failure itself is reported once by Open's caller.
void AlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format != nullptr ? format : "", args);
    va_end(args);
    log::Debug("Audio: ALSA {}:{} ({}) {}: {}", file != nullptr ? file : "?", line,
               function != nullptr ? function : "?", error, text);
}

void QuietAlsa() {
    static bool done = false;
    if (done) return;
    // Set before the attempt, so a missing library or symbol is not looked up again at the next
    // Open.
    done = true;
    // The same library SDL loads for its ALSA driver; absent, there is nothing to quieten.
    void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (library == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) set(&AlsaMessage);
}
#else
void QuietAlsa() {}
#endif
}  // namespace

std::unique_ptr<SdlMixerDevice> SdlMixerDevice::Open(std::string* error) {
    if (g_mixerOpen) {
        if (error != nullptr) *error = "the mixer is open already";
        return nullptr;
    }
    // Comes before SDL starts audio, because probing the ALSA driver can already produce messages.
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error != nullptr) *error = std::string("SDL audio cannot start: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (error != nullptr) *error = std::string("the mixer cannot open the output: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    g_mixerOpen = true;
    std::unique_ptr<SdlMixerDevice> device(new SdlMixerDevice());
    const char* driver = SDL_GetCurrentAudioDriver();
    device->driver_ = driver != nullptr ? driver : "";
    Uint16 format = 0;
    Mix_QuerySpec(&device->frequency_, &format, &device->channels_);
    // The format carries the bits per sample: 16 bits give 2 bytes. The minimum of 1 keeps
    // Decode's divisor above zero if the query leaves format at 0.
    device->bytesPerSample_ = std::max(1, int(SDL_AUDIO_BITSIZE(format)) / 8);
    // Drops the mixer's default channels, so that channels exist only for voices made by
    // CreateVoice.
    Mix_AllocateChannels(0);
    log::Info("Audio: SDL2_mixer on \"{}\", {} Hz, {} channel(s)", device->driver_, device->frequency_,
              device->channels_);
    return device;
}

SdlMixerDevice::~SdlMixerDevice() {
    Mix_HaltChannel(-1);
    // Clips are released while the mixer is still open, since dropping a last reference frees its
    // chunk through the mixer.
    playing_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixerOpen = false;
}

std::shared_ptr<audio::AudioClip> SdlMixerDevice::Decode(const std::string& address, std::string_view bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The stream is closed here: the mixer leaves it open on some of its failure paths.
    Mix_Chunk* chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw != nullptr) SDL_RWclose(rw);
    if (chunk == nullptr) {
        log::Error("AudioDevice: cannot decode \"{}\": {}", address, Mix_GetError());
        return nullptr;
    }
    // The mixer has converted the samples to the output format, so alen counts output bytes. At
    // 44100 Hz, stereo, 2 bytes per sample, a frame is 4 bytes and 176400 bytes last 1 second.
    const double frameBytes = double(bytesPerSample_) * double(std::max(channels_, 1));
    const double length = frequency_ > 0 ? double(chunk->alen) / frameBytes / double(frequency_) : 0.0;
    // Freeing a chunk halts the channels that still play it.
    std::shared_ptr<void> data(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
    return std::make_shared<audio::AudioClip>(address, length, std::move(data));
}

audio::VoiceId SdlMixerDevice::CreateVoice() {
    // Ids start at 0 and are not reused. The channel count and playing_ grow together with
    // voices_, so an id below voices_ is a valid index into both.
    const audio::VoiceId voice = voices_++;
    Mix_AllocateChannels(voices_);
    playing_.emplace_back();
    return voice;
}

void SdlMixerDevice::Play(const audio::PlayRequest& request) {
    if (request.Voice < 0 || request.Voice >= voices_) {
        log::Error("AudioDevice: play of \"{}\" on unknown voice {}", request.Label, request.Voice);
        return;
    }
    if (!request.Clip || request.Clip->DeviceData() == nullptr) {
        log::Error("AudioDevice: play of \"{}\" without a mixer clip", request.Label);
        return;
    }
    auto* chunk = static_cast<Mix_Chunk*>(request.Clip->DeviceData());
    // Mixer volume runs from 0 to 128, so a clamped 0.5 becomes 64. It is set first so the sound
    // starts at its own level, not the voice's previous one.
    Mix_Volume(request.Voice, static_cast<int>(std::lround(audio::ClampVolume(request.Volume) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(request.Voice, chunk, request.Loop ? -1 : 0) < 0) {
        log::Warning("AudioDevice: \"{}\" did not start: {}", request.Label, Mix_GetError());
        return;
    }
    // Replaced only after the channel has moved to the new chunk: this may drop the last reference
    // to the old clip and free its samples.
    playing_[static_cast<std::size_t>(request.Voice)] = request.Clip;
}

void SdlMixerDevice::Stop(audio::VoiceId voice) {
    if (voice < 0 || voice >= voices_) {
        log::Error("AudioDevice: stop of unknown voice {}", voice);
        return;
    }
    Mix_HaltChannel(voice);
    playing_[static_cast<std::size_t>(voice)].reset();
}

bool SdlMixerDevice::IsPlaying(audio::VoiceId voice) const {
    return voice >= 0 && voice < voices_ && Mix_Playing(voice) != 0;
}

#else  // built without SDL2_mixer

// The constructor is private and Open gives no object here, so the member stubs below exist only
// to satisfy the linker.
std::unique_ptr<SdlMixerDevice> SdlMixerDevice::Open(std::string* error) {
    if (error != nullptr) *error = "this build has no SDL2_mixer";
    return nullptr;
}
SdlMixerDevice::~SdlMixerDevice() = default;
std::shared_ptr<audio::AudioClip> SdlMixerDevice::Decode(const std::string&, std::string_view) { return nullptr; }
audio::VoiceId SdlMixerDevice::CreateVoice() { return voices_++; }
void SdlMixerDevice::Play(const audio::PlayRequest&) {}
void SdlMixerDevice::Stop(audio::VoiceId) {}
bool SdlMixerDevice::IsPlaying(audio::VoiceId) const { return false; }

#endif

std::shared_ptr<audio::IAudioDevice> MakeAudioDevice(AudioDeviceKind kind) {
    if (kind == AudioDeviceKind::Sdl) {
        std::string reason;
        if (auto device = SdlMixerDevice::Open(&reason)) return device;
        log::Warning("Audio: no sound output ({}); sounds are recorded, not played", reason);
    }
    return std::make_shared<audio::RecordingAudioDevice>();
}

}  // namespace engine::sdl
