// Built only into a test binary that links the SDL back end (MERGE_SDL_AUDIO_TESTS).
#if defined(MERGE_SDL_AUDIO_TESTS)

#include "engine/audio/RecordingAudioDevice.hpp"
#include "engine/core/Log.hpp"
#include "engine/sdl/audio/SdlMixerDevice.hpp"

#include "WavBytes.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using engine::sdl::AudioDeviceKind;
using engine::sdl::MakeAudioDevice;
using engine::sdl::SdlMixerDevice;

TEST(SdlMixerDeviceTest, PlaysOnTheDummyDriver) {
    // SDL reads this variable when its audio starts, so it must be set before Open. The dummy
    // driver needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string reason;
    auto device = SdlMixerDevice::Open(&reason);
    if (!device) GTEST_SKIP() << "SDL audio cannot start here: " << reason;
    EXPECT_EQ(device->Driver(), "dummy");

    // A second device cannot take the one mixer.
    std::string second;
    EXPECT_EQ(SdlMixerDevice::Open(&second), nullptr);
    EXPECT_FALSE(second.empty());

    auto clip = device->Decode("Audio/tone.wav", testaudio::Wav(0.5, 22050));
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Length(), 0.5, 0.02);  // as converted to the output's format

    const auto voice = device->CreateVoice();
    // The clip loops, so this half-second sound cannot end by itself before IsPlaying is asked.
    device->Play(engine::audio::PlayRequest{voice, clip, true, 0.5f, "tone", "SoundPlayer"});
    EXPECT_TRUE(device->IsPlaying(voice));
    device->Stop(voice);
    EXPECT_FALSE(device->IsPlaying(voice));

    engine::log::LogCapture capture;
    EXPECT_EQ(device->Decode("Audio/text.wav", "not a sound"), nullptr);
    device->Play(engine::audio::PlayRequest{voice + 5, clip, false, 1.0f, "tone", "SoundPlayer"});
    // One error for bytes that are no sound, one for a voice that was never created.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "AudioDevice:"), 2);
}

TEST(SdlMixerDeviceTest, FallsBackToTheRecordingDeviceWithOneWarning) {
    // SDL fails to start with a driver name it does not know, which forces the fallback.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::log::LogCapture capture;
    auto device = MakeAudioDevice(AudioDeviceKind::Sdl);
    // Cleared before the first ASSERT, which would return from the test and leave the bad name to
    // later ones.
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Name(), "recording");
    // The first count shows there is a single warning of any kind, the second that it is the
    // expected one.
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "sounds are recorded, not played"), 1);
}

}  // namespace

#endif
