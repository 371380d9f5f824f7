/*
 * Checks the way from WAVE bytes to a played sound without audio hardware. The bytes are built in
 * memory by testaudio::Wav, so an expected length follows from the arguments passed to it. The
 * first tests read those bytes directly, the middle ones drive a RecordingAudioDevice and look at
 * the state it keeps, and the last one loads files from a temporary folder through the asset
 * loader with such a device registered. Where a test expects errors, it makes a LogCapture before
 * the calls that should log them and then counts the matching lines.
 */
#include "engine/assets/AssetLoader.hpp"
#include "engine/audio/AudioClipProvider.hpp"
#include "engine/audio/RecordingAudioDevice.hpp"
#include "engine/audio/WavFormat.hpp"
#include "engine/core/Log.hpp"

#include "WavBytes.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using engine::audio::AudioClip;
using engine::audio::AudioEvent;
using engine::audio::PlayRequest;
using engine::audio::ReadWavFormat;
using engine::audio::RecordingAudioDevice;
using engine::log::Level;

TEST(WavFormatTest, LengthComesFromTheFormatAndTheSampleData) {
    // 0.5 s at 8000 Hz is 4000 mono frames of 2 bytes, so 8000 data bytes over 16000 bytes per
    // second give 0.5 exactly.
    const auto mono = ReadWavFormat(testaudio::Wav(0.5, 8000, 1));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->SampleRate, 8000);
    EXPECT_DOUBLE_EQ(mono->LengthSeconds(), 0.5);
    // 0.25 * 22050 is 5512.5, which Wav truncates to 5512 frames. The length read back is about
    // 0.24998 s, so this one needs a tolerance.
    const auto stereo = ReadWavFormat(testaudio::Wav(0.25, 22050, 2));
    ASSERT_TRUE(stereo);
    EXPECT_NEAR(stereo->LengthSeconds(), 0.25, 1e-4);

    // A file cut short keeps the samples it has.
    std::string cut = testaudio::Wav(1.0, 8000);
    // One second is 16000 data bytes. The header still declares them after 8000 are cut, so the
    // length has to come from the bytes present.
    cut.resize(cut.size() - 8000);
    const auto truncated = ReadWavFormat(cut);
    ASSERT_TRUE(truncated);
    EXPECT_DOUBLE_EQ(truncated->LengthSeconds(), 0.5);

    // The head of a file, with the file's size: the length of the whole; with a size past the
    // chunk's, the chunk's own.
    const std::string whole = testaudio::Wav(1.0, 8000);
    // The header takes 44 bytes, so this head holds only 20 bytes of samples. The full size,
    // 16044, tells the reader that the declared 16000 bytes do exist.
    const auto fromHead = ReadWavFormat(std::string_view(whole).substr(0, 64), nullptr, whole.size());
    ASSERT_TRUE(fromHead);
    EXPECT_DOUBLE_EQ(fromHead->LengthSeconds(), 1.0);
    EXPECT_DOUBLE_EQ(ReadWavFormat(std::string_view(whole).substr(0, 64), nullptr, 2 * whole.size())->LengthSeconds(), 1.0);
}

TEST(WavFormatTest, RefusesWhatIsNoPcmWave) {
    // Offset 12 is just after "RIFF", the size and "WAVE". Only the tag changes, so the reader
    // meets a data chunk before it has seen a format.
    std::string dataFirst = testaudio::Wav(0.1);
    // Swap the chunk order: the data chunk's tag where the format chunk's is.
    dataFirst.replace(12, 4, "data");
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The 20 bytes of "header only" end right after the format chunk's size, before its first
    // field. With no channels a frame has no bytes, so no length could be worked out from it.
    const Case cases[] = {
        {"empty", ""},
        {"text", "{\"not\":\"a sound\"}"},
        {"float samples", testaudio::Wav(0.1, 8000, 1, 3)},
        {"no channels", testaudio::Wav(0.1, 8000, 0)},
        {"header only", testaudio::Wav(0.1).substr(0, 20)},
        {"data before format", dataFirst},
    };
    for (const auto& c : cases) {
        // A fresh string per case, so a reason left by an earlier case cannot satisfy the check.
        std::string reason;
        EXPECT_FALSE(ReadWavFormat(c.bytes, &reason)) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
    }
}

TEST(RecordingAudioDeviceTest, RecordsPlaysAndStopsPerVoice) {
    RecordingAudioDevice device;
    const auto a = device.CreateVoice();
    const auto b = device.CreateVoice();
    auto clip = std::make_shared<AudioClip>("Audio/a.wav", 1.0);
    // Both voices share one clip. What tells the two entries apart is the voice and the request's
    // own loop flag, volume and label.
    device.Play(PlayRequest{a, clip, true, 0.6f, "main_theme", "MusicPlayer"});
    device.Play(PlayRequest{b, clip, false, 2.0f, "click", "SoundPlayer"});
    ASSERT_EQ(device.Playing().size(), 2u);
    EXPECT_FLOAT_EQ(device.Playing()[1].Volume, 1.0f);  // clamped
    EXPECT_TRUE(device.Playing()[0].Loop);

    device.Stop(a);
    device.Stop(a);  // silent already: nothing recorded
    // Stopping the first voice removes its entry, so "click" moves from index 1 to index 0.
    ASSERT_EQ(device.Playing().size(), 1u);
    EXPECT_EQ(device.Playing()[0].Label, "click");
    EXPECT_EQ(device.PlayCount(), 2u);
    EXPECT_EQ(device.StopCount(), 1u);
    // Two plays and one stop. The history keeps the play of a voice that has since been stopped,
    // unlike the list of what is playing.
    ASSERT_EQ(device.Events().size(), 3u);
    EXPECT_EQ(device.Events().back().Action, AudioEvent::Kind::Stop);
    // Stop is given only a voice, so the label has to come from the play it ended.
    EXPECT_EQ(device.Events().back().Label, "main_theme");

    const auto json = device.ToJson();
    // "plays" is the running total, while "playing" lists only the voices still sounding.
    EXPECT_EQ(json["plays"], 2);
    EXPECT_EQ(json["playing"].size(), 1u);
    EXPECT_EQ(json["playing"][0]["channel"], "SoundPlayer");
}

TEST(RecordingAudioDeviceTest, BadRequestsAreLoggedAndChangeNothing) {
    RecordingAudioDevice device;
    const auto voice = device.CreateVoice();
    auto clip = std::make_shared<AudioClip>("Audio/a.wav", 1.0);
    engine::log::LogCapture capture;
    // One voice exists, so this number was never handed out. The next calls try a negative voice,
    // a valid voice without a clip, and a stop of an unknown voice: four errors in all.
    device.Play(PlayRequest{voice + 1, clip, false, 1.0f, "x", "g"});
    device.Play(PlayRequest{-1, clip, false, 1.0f, "x", "g"});
    device.Play(PlayRequest{voice, nullptr, false, 1.0f, "x", "g"});
    device.Stop(7);
    EXPECT_EQ(capture.Count(Level::Error, "AudioDevice:"), 4);
    EXPECT_EQ(device.PlayCount(), 0u);
    EXPECT_TRUE(device.Events().empty());
}

TEST(RecordingAudioDeviceTest, KeepsOnlyTheLatestEvents) {
    RecordingAudioDevice device;
    const auto voice = device.CreateVoice();
    auto clip = std::make_shared<AudioClip>("Audio/a.wav", 1.0);
    // The labels run from n0. Ten plays more than the limit push out n0 to n9, which leaves n10 at
    // the front. Playing again on a busy voice adds no stop event, or the front would be a later
    // label.
    for (std::size_t i = 0; i < RecordingAudioDevice::kMaxEvents + 10; ++i) {
        device.Play(PlayRequest{voice, clip, false, 1.0f, "n" + std::to_string(i), "g"});
    }
    EXPECT_EQ(device.Events().size(), RecordingAudioDevice::kMaxEvents);
    EXPECT_EQ(device.Events().front().Label, "n10");
    // The total is not bound by the limit on stored events.
    EXPECT_EQ(device.PlayCount(), RecordingAudioDevice::kMaxEvents + 10);
}

TEST(AudioClipProviderTest, ClipsLoadThroughTheAssetLoader) {
    testsupport::TempDir temp;
    testsupport::WriteFile(temp.Path() / "assets/Audio/tone.wav", testaudio::Wav(0.75));
    // Twelve characters that look like the start of a WAVE file but hold no chunks.
    testsupport::WriteFile(temp.Path() / "assets/Audio/broken.wav", "RIFF....WAVE");
    testsupport::WriteFile(temp.Path() / "outside.wav", testaudio::Wav(0.1));
    // A long chunk between the format and the samples: the length is past the head the device
    // asks for, so the whole file is read.
    std::string tagged = testaudio::Wav(0.5, 8000);
    // Offset 36 is the end of the format chunk: 12 + 8 + 16. The four size bytes are 5000 in
    // little-endian order, and the explicit count of 4 keeps the zero bytes in the string. The
    // samples then start at byte 5052.
    tagged.insert(36, "LIST" + std::string("\x88\x13\0\0", 4) + std::string(5000, 'x'));
    testsupport::WriteFile(temp.Path() / "assets/Audio/tagged.wav", tagged);
    engine::AssetLoader loader(temp.Path() / "assets");
    engine::audio::RegisterAudioClipProvider(loader, std::make_shared<RecordingAudioDevice>());

    auto tone = loader.Load<AudioClip>("Audio/tone.wav");
    auto broken = loader.Load<AudioClip>("Audio/broken.wav");
    auto taggedClip = loader.Load<AudioClip>("Audio/tagged.wav");
    auto missing = loader.Load<AudioClip>("Audio/none.wav");
    // The file exists and is a good WAVE, so this load fails because its path leaves the asset
    // root.
    auto escaping = loader.Load<AudioClip>("../outside.wav");
    engine::log::LogCapture capture;
    // The loads are settled here, so the capture made just before sees the decode error.
    loader.Update();
    ASSERT_EQ(tone->GetStatus(), engine::AssetOperation<AudioClip>::Status::Succeeded);
    EXPECT_DOUBLE_EQ(tone->Result()->Length(), 0.75);
    EXPECT_EQ(tone->Result()->Address(), "Audio/tone.wav");
    ASSERT_EQ(taggedClip->GetStatus(), engine::AssetOperation<AudioClip>::Status::Succeeded);
    EXPECT_DOUBLE_EQ(taggedClip->Result()->Length(), 0.5);
    for (const auto& failed : {broken, missing, escaping}) {
        EXPECT_EQ(failed->GetStatus(), engine::AssetOperation<AudioClip>::Status::Failed);
    }
    EXPECT_EQ(capture.Count(Level::Error, "cannot decode \"Audio/broken.wav\""), 1);
}

}  // namespace
