/*
 * Runs the audio library as the container wires it, over the game's real assets folder but with a
 * recording device in place of sound output. One test plays each game sound and expects a clean
 * log; the other sends click signals through an AudioHandler and then turns the channels off
 * through the switch interface the rest of the game uses. Time moves only through Frame, which
 * updates the loader and then runs the scheduler.
 */
#include "app/audio/AudioHandler.hpp"
#include "app/audio/AudioInstaller.hpp"
#include "app/audio/AudioManager.hpp"
#include "app/audio/AudioSettings.hpp"
#include "app/handlers/ProfileHandlers.hpp"
#include "app/installers/SignalInstaller.hpp"
#include "app/signals/Signals.hpp"
#include "engine/assets/AssetLoader.hpp"
#include "engine/audio/RecordingAudioDevice.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"
#include "engine/tasks/Scheduler.hpp"

#include "support/TestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using Torvane::Audio::ChannelType;

// The library as installed, over the game's own assets.
class AudioInstallerTest : public ::testing::Test {
protected:
    // The three instances are bound before Build, and the fixture keeps its own pointers to them,
    // so tests inspect the same loader, preferences and device that the library received.
    AudioInstallerTest() {
        container.Bind<engine::AssetLoader>().FromInstance(loader);
        container.Bind<engine::IPreferences>().FromInstance(preferences);
        container.Bind<engine::audio::IAudioDevice>().FromInstance(device);
        Installers::InstallAudio(container);
        container.Build();
        manager = container.Resolve<Torvane::Audio::IAudioManager>();
    }

    // The loader goes first so that a clip finished in this call is available to tasks that the
    // scheduler runs in the same frame.
    void Frame(double seconds) {
        time += seconds;
        loader->Update();
        engine::FrameTime frame;
        frame.time = frame.unscaledTime = time;
        frame.frameCount = ++frames;
        scheduler.RunFrame(frame);
    }

    testsupport::TempDir temp;
    std::shared_ptr<engine::AssetLoader> loader =
        std::make_shared<engine::AssetLoader>(testsupport::SourceDir() / "assets");
    std::shared_ptr<engine::FilePreferences> preferences =
        std::make_shared<engine::FilePreferences>(temp.Path() / "prefs.json");
    std::shared_ptr<engine::audio::RecordingAudioDevice> device = std::make_shared<engine::audio::RecordingAudioDevice>();
    engine::Scheduler scheduler;
    engine::Scheduler::ScopedCurrent current{scheduler};
    double time = 0.0;
    std::uint64_t frames = 0;
    engine::di::Container container;
    std::shared_ptr<Torvane::Audio::IAudioManager> manager;
};

TEST_F(AudioInstallerTest, EveryGameSoundHasARowAndAClipThatLoads) {
    const char* ids[] = {"main_theme", "items_merge", "chest_open", "dialogue_popup_typing", "popup_open",
                         "popup_close", "button_click", "energy_currency_collect", "soft_currency_collect",
                         "hard_currency_collect_1", "hard_currency_collect_2", "hard_currency_collect_3",
                         "congratulation", "energy_action", "success", "item_generation", "energy_wheel_spinning",
                         "reward_popup_open"};
    engine::log::LogCapture capture;
    auto settings = container.Resolve<Torvane::Audio::IAudioSettings>();
    EXPECT_EQ(settings->MaxSoundsCount(), 5);
    for (const char* id : ids) {
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        manager->Play(id == std::string("main_theme") ? ChannelType::Music : ChannelType::Sound, id, false);
        // The short frame loads the clip and starts it. Without the long one, sounds would pile up
        // on the five sources and later ids would be dropped.
        Frame(0.01);
        Frame(5.0);  // let it end and free its source
    }
    // An id with no row would show up as a warning and a clip that fails to load as an error, so
    // both counts must stay at zero.
    EXPECT_EQ(capture.Count(engine::log::Level::Warning), 0);
    EXPECT_EQ(capture.Count(engine::log::Level::Error), 0);
    for (const char* id : ids) EXPECT_EQ(device->PlaysOf(id).size(), 1u) << id;
}

TEST_F(AudioInstallerTest, ClicksBeyondTheLimitAreDroppedAndTheLocalLoadSwitchesChannels) {
    engine::SignalBus bus;
    Installers::DeclareSignals(bus);
    engine::Random random;
    Services::Audio::AudioHandler handler(bus, *manager, {}, random);
    handler.Initialize();

    bus.Fire(Signals::UI::ButtonClickSignal{});
    // The first click has to load its clip. Once it is cached, the burst below starts its copies
    // inside Fire, with no frame in between.
    Frame(0.01);
    Frame(1.0);
    const auto limit = container.Resolve<Torvane::Audio::IAudioSettings>()->GetSoundData("button_click");
    for (int i = 0; i < limit.ParallelSoundsCount + 3; ++i) bus.Fire(Signals::UI::ButtonClickSignal{});
    // One play from the first click, then the limit plus one from the burst. With a limit of 2,
    // five clicks are fired, three start, and the total is 1 + 2 + 1 = 4.
    EXPECT_EQ(device->PlaysOf("button_click").size(), static_cast<std::size_t>(1 + limit.ParallelSoundsCount + 1));

    auto channels = container.Resolve<Handlers::IAudioChannelSwitch>();
    channels->SetEnable(Handlers::ChannelType::Music, false);
    channels->SetEnable(Handlers::ChannelType::Sound, false);
    EXPECT_EQ(preferences->GetInt("MusicPlayer", -1), 0);
    EXPECT_EQ(preferences->GetInt("SoundPlayer", -1), 0);
    EXPECT_TRUE(device->Playing().empty());
    bus.Fire(Signals::UI::ButtonClickSignal{});
    Frame(0.01);
    // The same total as before the switch, written as limit + 2: the click fired with sound off
    // added no play.
    EXPECT_EQ(device->PlaysOf("button_click").size(), static_cast<std::size_t>(limit.ParallelSoundsCount + 2));
    handler.Dispose();
}

}  // namespace
