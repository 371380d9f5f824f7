#pragma once
// The handlers of the player state the backend does not hold:
//   CreateUserHandler  gives a new account the new-player defaults (workers, language, haptics,
//                      audio); server-held values come with the profile;
//   LocalLoadHandler   reads the device settings from the local save files during loading,
//                      falling back to the new-player values, and switches the audio channels;
//   SaveHandler        writes the device settings back once a minute during play, when the
//                      application loses focus and in the frame after one of them changed,
//                      whenever loading has finished (whatever the tutorials); each save backs
//                      the files up first.

#include "app/infrastructure/MonoEvents.hpp"
#include "app/localdata/LocalDataProvider.hpp"
#include "app/localization/LocalizationService.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/signals/SignalBus.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Handlers {

enum class ChannelType { Music = 0, Sound = 1 };

// What the local load needs of the audio library: switching a channel on or off.
class IAudioChannelSwitch {
public:
    virtual ~IAudioChannelSwitch() = default;
    virtual void SetEnable(ChannelType channel, bool enabled) = 0;
};

class CreateUserHandler {
public:
    CreateUserHandler(Models::UserProfileModel& profile, Services::Localization::ILocalizationService& localization)
        : profile_(profile), localization_(localization) {}

    void CreateUserData();

    // The single new-player steps, shared with the local load.
    void CreateLanguageData();
    void CreateVibrationData();
    void CreateAudioData();

private:
    Models::UserProfileModel& profile_;
    Services::Localization::ILocalizationService& localization_;
};

class LocalLoadHandler {
public:
    LocalLoadHandler(Core::Data::IDataProvider& data, Services::Localization::ILocalizationService& localization,
                     Models::UserProfileModel& profile, IAudioChannelSwitch& audio)
        : data_(data), profile_(profile), audio_(audio), defaults_(profile, localization) {}

    void Load();

private:
    Core::Data::IDataProvider& data_;
    Models::UserProfileModel& profile_;
    IAudioChannelSwitch& audio_;
    CreateUserHandler defaults_;
};

class SaveHandler final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr double kSaveIntervalSeconds = 60.0;
    // Seconds of real time since start-up.
    using RealtimeSource = std::function<double()>;

    SaveHandler(Core::IMonoEvents& monoEvents, engine::SignalBus& signalBus, Core::Data::IDataProvider& data,
                Models::UserProfileModel& profile, RealtimeSource realtime);
    ~SaveHandler() override;
    SaveHandler(const SaveHandler&) = delete;
    SaveHandler& operator=(const SaveHandler&) = delete;

    void Initialize() override;
    void Dispose() override;

    bool IsReadyToSave() const;

private:
    void OnUpdate();
    void OnFocus(bool focused);
    void Save();

    struct Settings {
        std::string Language;
        bool Vibration = false;
        bool Sound = false;
        bool Music = false;
        bool operator==(const Settings&) const = default;
    };
    Settings CurrentSettings() const;

    Core::IMonoEvents& monoEvents_;
    engine::SignalBus& signalBus_;
    Core::Data::IDataProvider& data_;
    Models::UserProfileModel& profile_;
    RealtimeSource realtime_;
    bool mapReady_ = false;
    double nextSave_ = 0.0;
    std::optional<Settings> saved_;  // what the last save wrote
    std::vector<engine::ScopedConnection> connections_;
    engine::Event<>::Id updateId_ = 0;
    engine::Event<bool>::Id focusId_ = 0;
    bool subscribed_ = false;
};

}  // namespace Handlers
