/*
 * Exercises the audio library's rules on small generated clips: copy limits, busy sources, pending
 * and failed loads, switches, and when cached clips are released. A request goes from the manager
 * to a music or sound channel, whose player gets clips from a shared factory and plays them on a
 * recording device. An uncached clip starts on a later frame, while a cached one starts inside
 * Play, so many tests warm a clip first. Tests step time with Frame, and Restart rebuilds the
 * library over the same preferences file. The last test covers parsing the settings from JSON.
 */
#include "app/audio/AudioChannels.hpp"
#include "app/audio/AudioFactory.hpp"
#include "app/audio/AudioManager.hpp"
#include "app/audio/AudioSettings.hpp"
#include "engine/assets/AssetLoader.hpp"
#include "engine/audio/AudioClipProvider.hpp"
#include "engine/audio/RecordingAudioDevice.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/tasks/Scheduler.hpp"

#include "engine/audio/WavBytes.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace Torvane::Audio;
using engine::audio::RecordingAudioDevice;
using engine::log::Level;

// The library over a temporary assets folder, the recording device and a stepped clock.
class AudioLibraryTest : public ::testing::Test {
protected:
    AudioLibraryTest() {
        WriteClip("click.wav", 0.5);
        WriteClip("chime.wav", 2.0);
        WriteClip("theme.wav", 30.0);
        WriteClip("other_theme.wav", 30.0);
        // A file that exists but holds no WAV data, so that decoding fails; the ghost row below
        // covers the other failure, a file that is not there.
        testsupport::WriteFile(temp.Path() / "assets/Audio/Clips/noise.wav", "not a sound");
        // The limits are picked for the tests: chime allows 9 copies, more than the 5 sources, so
        // it runs out of sources before it reaches its limit, while click with 2 reaches its limit
        // first. Only music gets a mixer, whose Master group is deliberately not the first one.
        settings = std::make_shared<AudioSettings>(
            5,
            std::vector<SoundData>{{"click", 2, "Audio/Clips/click.wav"},
                                   {"chime", 9, "Audio/Clips/chime.wav"},
                                   {"theme", 0, "Audio/Clips/theme.wav"},
                                   {"other_theme", 0, "Audio/Clips/other_theme.wav"},
                                   {"ghost", 1, "Audio/Clips/missing.wav"},
                                   {"noise", 1, "Audio/Clips/noise.wav"},
                                   {"quiet", 1, ""}},
            AudioMixer{"Music", {{"Ambience", 0.2f}, {"Master", 0.6f}}}, std::nullopt);
        engine::audio::RegisterAudioClipProvider(loader, device);
        Restart();
    }

    void WriteClip(const std::string& name, double seconds) {
        testsupport::WriteFile(temp.Path() / "assets/Audio/Clips" / name, testaudio::Wav(seconds, 1000));
    }

    // A new run of the library over the same preferences file.
    void Restart() {
        // The manager and channels go before emplace destroys the preferences they were built on.
        // The device, loader, clock and settings are kept, so plays recorded before a restart
        // still count afterwards.
        manager.reset();
        music.reset();
        sound.reset();
        factory.reset();
        preferences.emplace(temp.Path() / "prefs.json");
        factory = std::make_shared<AudioFactory>(*settings, loader);
        // Each channel has a player of its own, but both players share one factory and therefore
        // one clip pool.
        music = std::make_shared<MusicAudioChannel>(std::make_shared<AudioPlayer>(factory, device), *preferences,
                                                    *settings);
        sound = std::make_shared<SoundAudioChannel>(std::make_shared<AudioPlayer>(factory, device), *preferences,
                                                    *settings);
        manager = std::make_shared<AudioManager>(music, sound);
    }

    void Frame(double seconds = 1.0 / 60.0) {
        time += seconds;
        loader.Update();
        engine::FrameTime frame;
        frame.time = frame.unscaledTime = time;
        frame.deltaTime = frame.unscaledDeltaTime = static_cast<float>(seconds);
        frame.frameCount = ++frames;
        scheduler.RunFrame(frame);
    }

    // Plays once so the clip is cached, then lets it end.
    void Warm(const std::string& id, double length) {
        // The first frame loads and starts the clip, and the second steps 0.1 s past its end, for
        // example 0.6 s for the 0.5 s click. The clip stays cached and its source is free again,
        // but the play remains in the device's events.
        manager->Play(ChannelType::Sound, id, false);
        Frame();
        Frame(length + 0.1);
    }

    // Voices carry their sound id as the label, so copies of one sound can be counted apart from
    // the others.
    int Playing(const std::string& id) const {
        int n = 0;
        for (const auto& e : device->Playing()) n += e.Label == id ? 1 : 0;
        return n;
    }

    // The folder precedes the loader that takes its path, and the channels and manager come last,
    // so they are destroyed before the device, preferences and scheduler they work with.
    testsupport::TempDir temp;
    engine::AssetLoader loader{temp.Path() / "assets"};
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current{scheduler};
    double time = 0.0;
    std::uint64_t frames = 0;
    std::shared_ptr<RecordingAudioDevice> device = std::make_shared<RecordingAudioDevice>();
    std::shared_ptr<AudioSettings> settings;
    std::optional<engine::FilePreferences> preferences;
    std::shared_ptr<AudioFactory> factory;
    std::shared_ptr<MusicAudioChannel> music;
    std::shared_ptr<SoundAudioChannel> sound;
    std::shared_ptr<AudioManager> manager;
};

TEST_F(AudioLibraryTest, ASoundPlaysOnceItsClipHasLoadedAndFreesItsSourceWhenItEnds) {
    manager->Play(ChannelType::Sound, "click", false);
    EXPECT_EQ(device->PlayCount(), 0u);  // the clip loads on a later frame
    Frame();
    ASSERT_EQ(device->PlayCount(), 1u);
    EXPECT_EQ(device->Events().back().Group, "SoundPlayer");
    EXPECT_FALSE(device->Events().back().Loop);
    EXPECT_FLOAT_EQ(device->Events().back().Volume, 1.0f);  // no sound mixer: full volume
    EXPECT_EQ(sound->Player().Name(), "SoundPlayer");
    // The number of sources equals the MaxSoundsCount of 5 given in the fixture's settings.
    EXPECT_EQ(sound->Player().Sources().size(), 5u);

    // The clip started in the previous frame and lasts 0.5 s: it still sounds after 0.3 s and must
    // have ended after 0.6 s.
    Frame(0.3);
    EXPECT_EQ(Playing("click"), 1);
    Frame(0.3);  // its 0.5 s have passed
    EXPECT_EQ(Playing("click"), 0);
    EXPECT_TRUE(sound->Player().HasFreePlayer());
}

TEST_F(AudioLibraryTest, UpToTheLimitPlusOneCopiesSoundAndTheRestAreDropped) {
    Warm("click", 0.5);
    // Removes the play made by Warm, so that the count below covers just the burst.
    device->ClearEvents();
    // The five requests find 0, 1, 2, 3 and 3 copies playing. A request is dropped once more
    // copies than the limit of 2 are playing, so the first three start.
    for (int i = 0; i < 5; ++i) manager->Play(ChannelType::Sound, "click", false);
    // The cached clip starts at once; ParallelSoundsCount 2 lets a third copy start.
    EXPECT_EQ(Playing("click"), 3);
    EXPECT_EQ(device->PlaysOf("click").size(), 3u);
    Frame(0.6);
    EXPECT_EQ(Playing("click"), 0);
    // The limit counts copies that are sounding now, not past plays, so the id is playable again
    // once they have ended.
    manager->Play(ChannelType::Sound, "click", false);
    EXPECT_EQ(Playing("click"), 1);
}

TEST_F(AudioLibraryTest, WithEverySourceBusyARequestIsDropped) {
    Warm("chime", 2.0);
    Warm("click", 0.5);
    // Five copies stay under chime's limit of 9 but take all five sources.
    for (int i = 0; i < 5; ++i) manager->Play(ChannelType::Sound, "chime", false);
    ASSERT_EQ(Playing("chime"), 5);
    manager->Play(ChannelType::Sound, "click", false);  // within its limit, but no source is free
    // Gives a queued request the chance to start; none does, because a request without a free
    // source is dropped rather than kept for later.
    Frame();
    EXPECT_EQ(Playing("click"), 0);
    EXPECT_FALSE(sound->Player().HasFreePlayer());
}

TEST_F(AudioLibraryTest, ARequestDuringAPendingLoadPlaysNothing) {
    manager->Play(ChannelType::Sound, "chime", false);
    // The first request's clip is still loading here. This one neither queues nor starts a second
    // copy when the clip arrives.
    manager->Play(ChannelType::Sound, "chime", false);
    Frame();
    Frame();
    EXPECT_EQ(device->PlaysOf("chime").size(), 1u);
}

TEST_F(AudioLibraryTest, StopAllFreesSourcesAtOnceAndTheEarlierDelayedStopHasNoEffect) {
    Warm("click", 0.5);
    Warm("chime", 2.0);
    manager->Play(ChannelType::Sound, "click", false);
    ASSERT_EQ(Playing("click"), 1);
    manager->StopAll(ChannelType::Sound);
    EXPECT_TRUE(device->Playing().empty());
    // Stop-all released the clips of the sounds played: chime loads again.
    manager->Play(ChannelType::Sound, "chime", false);
    Frame();
    ASSERT_EQ(Playing("chime"), 1);
    // Reusing the same source is what makes this test meaningful: a leftover stop aimed at the
    // click's source would now cut off the chime.
    EXPECT_EQ(device->Playing()[0].Voice, sound->Player().Sources()[0].Voice);  // the click's old source
    // The click would have ended 0.5 s after its start, which this step passes, while the 2 s
    // chime still has more than a second to go.
    Frame(0.6);  // the click's delayed stop would have been due now
    EXPECT_EQ(Playing("chime"), 1);
}

TEST_F(AudioLibraryTest, AFailedClipLoadIsLoggedOnceAndStaysSilentUntilItsCacheEntryGoes) {
    engine::log::LogCapture capture;
    for (const char* id : {"ghost", "noise"}) {
        manager->Play(ChannelType::Sound, id, false);
        Frame();
        // The failed load leaves a cache entry behind, so these four requests neither load again
        // nor log again.
        for (int i = 0; i < 4; ++i) {
            manager->Play(ChannelType::Sound, id, false);
            Frame();
        }
        EXPECT_EQ(capture.Count(Level::Error, std::string("of sound \"") + id + "\" did not load"), 1) << id;
    }
    EXPECT_EQ(device->PlayCount(), 0u);
    // Switching sound off releases the played ids' cache entries: the next request tries again.
    manager->SetEnable(ChannelType::Sound, false);
    // Sound must be on again before the retry, since a channel that is off plays nothing.
    manager->SetEnable(ChannelType::Sound, true);
    manager->Play(ChannelType::Sound, "ghost", false);
    Frame();
    // One error from the first round and one from the retry: the cache entry was gone, so the file
    // was tried again.
    EXPECT_EQ(capture.Count(Level::Error, "of sound \"ghost\" did not load"), 2);
}

TEST_F(AudioLibraryTest, UnknownEmptyAndClipLessIdsPlayNothing) {
    engine::log::LogCapture capture;
    // An empty id means no sound was asked for and is ignored without a log line on either
    // channel.
    manager->Play(ChannelType::Sound, "", false);
    manager->Play(ChannelType::Music, "", true);
    EXPECT_EQ(capture.Lines().size(), 0u);

    manager->Play(ChannelType::Sound, "nope", false);
    // Once for the copy limit, once in the clip factory.
    EXPECT_EQ(capture.Count(Level::Warning, "AudioManager: no AudioClip with id nope"), 2);
    manager->Play(ChannelType::Music, "nope", true);
    // The count rises from 2 to 3 because the music request logs once, where the sound request
    // logged twice.
    EXPECT_EQ(capture.Count(Level::Warning, "AudioManager: no AudioClip with id nope"), 3);
    // This id has a row, but its clip path is empty, so it gets past the lookup and still has
    // nothing to play.
    manager->Play(ChannelType::Sound, "quiet", false);
    Frame();
    EXPECT_EQ(device->PlayCount(), 0u);

    // Values outside the enum are reported by number and touch neither channel; the missing
    // SoundPlayer key below shows that the bad SetEnable stored nothing.
    manager->Play(static_cast<ChannelType>(7), "click", false);
    manager->SetEnable(static_cast<ChannelType>(-1), false);
    EXPECT_EQ(capture.Count(Level::Error, "AudioManager: Play on unknown channel 7"), 1);
    EXPECT_EQ(capture.Count(Level::Error, "AudioManager: SetEnable on unknown channel -1"), 1);
    EXPECT_EQ(preferences->HasKey("SoundPlayer"), false);
}

TEST_F(AudioLibraryTest, MusicPlaysOneTrackAndKeepsItThroughOffAndOn) {
    manager->Play(ChannelType::Music, "theme", true);
    Frame();
    ASSERT_EQ(Playing("theme"), 1);
    EXPECT_TRUE(device->Events().back().Loop);
    EXPECT_FLOAT_EQ(device->Events().back().Volume, 0.6f);  // the music mixer's Master group

    // Repeating the current track does not restart it, and asking for another does not replace it:
    // a playing track has to be stopped first.
    manager->Play(ChannelType::Music, "theme", true);
    manager->Play(ChannelType::Music, "other_theme", true);  // the one source is busy
    Frame();
    EXPECT_EQ(device->PlayCount(), 1u);
    EXPECT_EQ(music->Track(), "theme");
    // Longer than the 30 s clip, so a stop scheduled for the clip's length would have fired by
    // now.
    Frame(40.0);  // a looping track has no delayed stop
    EXPECT_EQ(Playing("theme"), 1);

    manager->SetEnable(ChannelType::Music, false);
    EXPECT_TRUE(device->Playing().empty());
    EXPECT_FALSE(manager->Enabled(ChannelType::Music));
    manager->Play(ChannelType::Music, "theme", true);
    Frame();
    EXPECT_TRUE(device->Playing().empty());

    // Nobody asks for the track again here: the channel remembers it and starts it itself, still
    // looping.
    manager->SetEnable(ChannelType::Music, true);
    Frame();
    ASSERT_EQ(Playing("theme"), 1);
    EXPECT_TRUE(device->Playing()[0].Loop);
    manager->SetEnable(ChannelType::Music, true);  // on already: nothing
    Frame();
    // One play before the switch-off and one after the switch-on; the repeated SetEnable did not
    // restart the track.
    EXPECT_EQ(device->PlaysOf("theme").size(), 2u);
}

TEST_F(AudioLibraryTest, TheSwitchesAreKeptInThePreferencesAcrossRestarts) {
    EXPECT_TRUE(manager->Enabled(ChannelType::Sound));  // missing counts as on
    EXPECT_TRUE(manager->Enabled(ChannelType::Music));
    manager->SetEnable(ChannelType::Sound, false);
    // The switches are stored as integers under the player names, 0 for off, and only the channel
    // that was changed gets a key.
    EXPECT_EQ(preferences->GetInt("SoundPlayer", -1), 0);
    EXPECT_FALSE(preferences->HasKey("MusicPlayer"));

    // Preferences are opened anew from the file, so the switched-off state can only have come from
    // there.
    Restart();
    EXPECT_FALSE(manager->Enabled(ChannelType::Sound));
    EXPECT_TRUE(manager->Enabled(ChannelType::Music));
    manager->Play(ChannelType::Sound, "click", false);
    Frame();
    EXPECT_EQ(device->PlayCount(), 0u);

    // Any value but 1 reads as off; switching on writes 1.
    preferences->SetInt("MusicPlayer", 5);
    // The value was set behind the manager's back, so Enabled must read the preferences at the
    // time of the call rather than a remembered flag.
    EXPECT_FALSE(manager->Enabled(ChannelType::Music));
    manager->SetEnable(ChannelType::Sound, true);
    manager->SetEnable(ChannelType::Music, true);
    EXPECT_EQ(preferences->GetInt("SoundPlayer"), 1);
    EXPECT_EQ(preferences->GetInt("MusicPlayer"), 1);
    manager->Play(ChannelType::Sound, "click", false);
    Frame();
    // Just the click: switching music on plays nothing, because no track has been requested since
    // the restart.
    EXPECT_EQ(device->PlayCount(), 1u);
}

TEST_F(AudioLibraryTest, ClipsStayCachedUntilARuleReleasesThem) {
    AudioPool& pool = factory->Pool();
    Warm("click", 0.5);
    Warm("chime", 2.0);
    manager->Play(ChannelType::Music, "theme", true);
    Frame();
    // The click, the chime and the theme, counted together because both channels use the same
    // pool.
    EXPECT_EQ(pool.Count(), 3u);  // sounds that ended keep their clips

    // A plain stop keeps the track's clip; the next track releases it.
    manager->Stop(ChannelType::Music, "theme");
    EXPECT_NE(pool.Find("theme"), nullptr);
    manager->Play(ChannelType::Music, "other_theme", true);
    // Checked before any frame runs: the old track's clip is released by the Play call itself, not
    // when the new clip arrives.
    EXPECT_EQ(pool.Find("theme"), nullptr);
    Frame();
    EXPECT_EQ(Playing("other_theme"), 1);
    EXPECT_EQ(music->Track(), "other_theme");

    // The pool held click, chime and other_theme. The last is dropped from it too, although it is
    // still playing.
    pool.RemoveAllFromPoolExcludeSoundId("chime");
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_NE(pool.Find("chime"), nullptr);
    // The playing track keeps its clip even with the pool empty.
    pool.ClearPool();
    EXPECT_EQ(pool.Count(), 0u);
    Frame(5.0);
    EXPECT_EQ(Playing("other_theme"), 1);
}

TEST(AudioSettingsTest, BadRowsAreDroppedAndBadCountsFallBack) {
    engine::log::LogCapture capture;
    const auto settings = AudioSettings::FromJson(R"({
        "MaxSoundsCount": 0,
        "Sounds": [
            {"SoundId": "click", "ParallelSoundsCount": 2, "AudioClip": "Audio/Clips/click.wav"},
            {"ParallelSoundsCount": 1},
            {"SoundId": "", "AudioClip": "a.wav"},
            {"SoundId": "neg", "ParallelSoundsCount": -1},
            {"SoundId": "huge", "ParallelSoundsCount": 1000},
            {"SoundId": "clip", "AudioClip": 5},
            "row",
            {"SoundId": "click", "ParallelSoundsCount": 0},
            {"SoundId": "Click"}
        ],
        "SoundAudioMixer": {"Groups": [{"Name": "Master", "Volume": 3}, {"Volume": 1}]}
    })", "test");
    // Zero is not a usable number of sources, so the default is taken and an error logged.
    EXPECT_EQ(settings->MaxSoundsCount(), AudioSettings::kDefaultMaxSoundsCount);
    ASSERT_EQ(settings->Sounds().size(), 3u);
    EXPECT_EQ(settings->GetSoundData("click").ParallelSoundsCount, 2);  // the first row counts
    EXPECT_EQ(settings->GetSoundData("Click").AudioClip, "");          // ids are case-sensitive
    // One error for each defect: the zero MaxSoundsCount, six bad rows (no id, empty id, -1, 1000,
    // a numeric clip, a plain string), the volume of 3 and the group without a name. The repeated
    // id is only a warning, and a row that merely leaves out its count or clip is no error.
    EXPECT_EQ(capture.Count(Level::Error), 9);
    EXPECT_EQ(capture.Count(Level::Warning, "listed twice"), 1);
    ASSERT_NE(settings->SoundAudioMixer(), nullptr);
    // The volume of 3 is out of range and reads back as 1.0, while the group itself is kept.
    EXPECT_FLOAT_EQ(settings->SoundAudioMixer()->MasterGroup()->Volume, 1.0f);
    EXPECT_EQ(settings->MusicAudioMixer(), nullptr);

    // Text that is not JSON still yields a usable settings object, with no sounds and the default
    // of 5 sources, so callers get no null here.
    const auto broken = AudioSettings::FromJson("{not json", "test");
    EXPECT_EQ(broken->Sounds().size(), 0u);
    EXPECT_EQ(broken->MaxSoundsCount(), 5);
}

}  // namespace
