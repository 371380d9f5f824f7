/*
 * Registers factories that build the audio library from the settings up to the manager. Resolving
 * the manager pulls in both channels, and through them their players, the clip factory, the output
 * device and the settings. The bindings share one device through AudioOutput, so clips are made
 * for the same device the players use.
 */
#include "app/audio/AudioInstaller.hpp"

#include "app/audio/AudioFactory.hpp"
#include "app/audio/AudioManager.hpp"
#include "app/audio/AudioPlayer.hpp"
#include "app/audio/AudioSettings.hpp"
#include "app/handlers/ProfileHandlers.hpp"
#include "engine/assets/AssetLoader.hpp"
#include "engine/audio/AudioClipProvider.hpp"
#include "engine/audio/RecordingAudioDevice.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"

namespace Torvane::Audio {
namespace {

// The local-settings load switches the channels through this.
class AudioChannelSwitch final : public Handlers::IAudioChannelSwitch {
public:
    explicit AudioChannelSwitch(std::shared_ptr<IAudioManager> manager) : manager_(std::move(manager)) {}
    void SetEnable(Handlers::ChannelType channel, bool enabled) override {
        // Translates between two separate enums of the same name; any value other than Music
        // switches the sound channel.
        manager_->SetEnable(channel == Handlers::ChannelType::Music ? ChannelType::Music : ChannelType::Sound,
                            enabled);
    }

private:
    std::shared_ptr<IAudioManager> manager_;
};

// Gives usable settings even when the file is absent, so the bindings that depend on them can
// still be built.
std::shared_ptr<AudioSettings> ReadSettings(engine::AssetLoader& loader) {
    const std::string path(AudioSettings::kResourcePath);
    const auto file = loader.ReadText(path);
    if (!file) {
        engine::log::Error("AudioSettings: {} is missing; no sounds will play", path);
        return std::make_shared<AudioSettings>();
    }
    return AudioSettings::FromJson(file->Text(), path);
}

}  // namespace
}  // namespace Torvane::Audio

namespace Installers {

void InstallAudio(engine::di::Container& container) {
    using engine::di::Container;
    using namespace Torvane::Audio;

    container.Bind<IAudioSettings>().To<AudioSettings>().FromFactory(
        [](Container& c) { return ReadSettings(*c.Resolve<engine::AssetLoader>()); });
    container.Bind<AudioOutput>().FromFactory([](Container& c) {
        std::shared_ptr<engine::audio::IAudioDevice> device = c.TryResolve<engine::audio::IAudioDevice>();
        // The fallback keeps the rest of the library working without a device, since the players
        // and the clip provider both take one.
        if (!device) {
            engine::log::Info("Audio: no audio device bound; sounds are recorded, not played");
            device = std::make_shared<engine::audio::RecordingAudioDevice>();
        }
        return std::make_shared<AudioOutput>(std::move(device));
    });
    container.Bind<IAudioFactory>().To<AudioFactory>().FromFactory([](Container& c) {
        auto loader = c.Resolve<engine::AssetLoader>();
        // The provider is registered before the factory exists, so the loader has it by the time
        // the first clip is requested.
        engine::audio::RegisterAudioClipProvider(*loader, c.Resolve<AudioOutput>()->Device());
        // The factory keeps plain references to the settings and the loader, so both must outlive
        // it. The channels below hold the preferences in the same way, and the sound channel the
        // settings.
        return std::make_shared<AudioFactory>(*c.Resolve<IAudioSettings>(), *loader);
    });
    // Each channel names its player and sets the number of its sources while being constructed.
    // One shared player would be set up twice, and stopping all sounds would stop the music with
    // them.
    container.Bind<AudioPlayer>()
        .FromFactory([](Container& c) {
            return std::make_shared<AudioPlayer>(c.Resolve<IAudioFactory>(), c.Resolve<AudioOutput>()->Device());
        })
        .AsTransient();
    container.Bind<MusicAudioChannel>().FromFactory([](Container& c) {
        return std::make_shared<MusicAudioChannel>(c.Resolve<AudioPlayer>(), *c.Resolve<engine::IPreferences>(),
                                                   *c.Resolve<IAudioSettings>());
    });
    container.Bind<SoundAudioChannel>().FromFactory([](Container& c) {
        return std::make_shared<SoundAudioChannel>(c.Resolve<AudioPlayer>(), *c.Resolve<engine::IPreferences>(),
                                                   *c.Resolve<IAudioSettings>());
    });
    container.Bind<IAudioManager>()
        .To<AudioManager>()
        .FromFactory([](Container& c) {
            return std::make_shared<AudioManager>(c.Resolve<MusicAudioChannel>(), c.Resolve<SoundAudioChannel>());
        })
        .NonLazy();
    // The adapter shares ownership of the manager, so switching from the settings load reaches the
    // same channels the game plays on.
    container.Bind<Handlers::IAudioChannelSwitch>().FromFactory(
        [](Container& c) { return std::make_shared<AudioChannelSwitch>(c.Resolve<IAudioManager>()); });
}

}  // namespace Installers
