/*
 * Wires the notification centre, a per-frame ticker and the local notifications manager into the
 * container. The manager's factory loads the settings, then attaches the translator and the energy
 * condition before handing the manager out, so both are in place for its first batch. The ticker
 * and the manager take their time from the same LocalNow, which keeps the ticks of scheduled
 * deliveries comparable with the ticks of the running frame.
 */
#include "telemetry/notifications/NotificationsInstaller.hpp"

#include "app/infrastructure/MonoEvents.hpp"
#include "app/localization/LocalizationService.hpp"
#include "app/time/ITimeProvider.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/config/SettingsConfigs.hpp"
#include "data/profile/EnergyDataModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/di/Lifecycle.hpp"
#include "platform/notifications/NotificationCentre.hpp"
#include "telemetry/notifications/LocalNotificationsManager.hpp"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

namespace Installers {

using engine::di::Container;
namespace N = Torvane::LocalNotifications;

namespace {

// The device's local date and time.
Core::DateTime LocalNow() {
    // The zone offset is looked up for this very instant, so daylight saving time is included. An
    // offset of 7200 seconds turns 10:00 UTC into 12:00.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    return Core::DateTime::FromSystemTime(now) + std::chrono::seconds(local.tm_gmtoff);
}

N::LocalNotificationsSettings LoadSettings(const std::filesystem::path& assetsDir) {
    const auto file = assetsDir / "LocalNotifications" / "LocalNotificationsSettings.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::log::Error("LocalNotification: no settings at {}; nothing is scheduled", file.string());
        // The values fill the struct in declaration order: 3 per hour, 10 minutes apart, 09:00 to
        // 21:00, no notifications. Reordering its fields would change their meaning here. The
        // window is valid, so the manager logs no further error; the empty list is what keeps it
        // silent.
        return N::LocalNotificationsSettings{3, 10, 9 * 60, 21 * 60, {}};
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto settings = N::ParseLocalNotificationsSettings(text.str(), &error);
    if (!settings) {
        engine::log::Error("LocalNotification: the settings at {} are unreadable: {}; nothing is scheduled",
                           file.string(), error);
        return N::LocalNotificationsSettings{3, 10, 9 * 60, 21 * 60, {}};
    }
    return *settings;
}

// Shows what comes due while the game runs.
class NotificationCentreTicker final : public engine::di::ITickable {
public:
    explicit NotificationCentreTicker(std::shared_ptr<platform::notifications::NotificationCentre> centre)
        : centre_(std::move(centre)) {}
    // Idle is asked first so that the local time conversion is skipped on frames with no work.
    void Tick() override {
        if (centre_->Idle()) return;  // nothing due, nothing to reap: an idle frame stays free
        centre_->Tick(LocalNow().Ticks());
    }

private:
    std::shared_ptr<platform::notifications::NotificationCentre> centre_;
};

}  // namespace

void InstallNotifications(Container& container, const std::filesystem::path& dataDir,
                          const std::filesystem::path& assetsDir, bool desktopDisplay) {
    // The path is captured by value because the factory can run after this function has returned
    // and its reference parameters are gone.
    container.Bind<platform::notifications::NotificationCentre>().FromFactory([dataDir, desktopDisplay](Container&) {
        return std::make_shared<platform::notifications::NotificationCentre>(dataDir, desktopDisplay);
    });
    container.BindInterfacesTo<NotificationCentreTicker>()
        .FromFactory([](Container& c) {
            return std::make_shared<NotificationCentreTicker>(c.Resolve<platform::notifications::NotificationCentre>());
        })
        .AsSingle();
    container.BindInterfacesAndSelfTo<N::LocalNotificationsManager>()
        .FromFactory([assetsDir](Container& c) {
            auto centre = c.Resolve<platform::notifications::NotificationCentre>();
            // The manager shares ownership of the centre but gets only a raw pointer to the focus
            // events, so that object has to outlive it.
            auto manager = std::make_shared<N::LocalNotificationsManager>(
                LoadSettings(assetsDir), c.Resolve<Core::IMonoEvents>().get(), centre, LocalNow);
            auto localization = c.Resolve<Services::Localization::ILocalizationService>();
            // The lambda holds the service itself, so keys are looked up when a batch is
            // scheduled, not once at installation.
            manager->AddTranslator([localization](const std::string& key) { return localization->GetTranslation(key); });
            auto configs = c.Resolve<ConfigsData::ConfigurationProvider>();
            auto energy = c.Resolve<Models::IEnergyModel>();
            auto time = c.Resolve<Core::Services::ITimeProvider>();
            // The id must equal an "id" in the settings file. Without such an entry the condition
            // is not consulted, and without this registration the entry would use its fixed
            // deliveryMinutes.
            manager->RegisterCondition(
                "restore_energy_notification",
                std::make_shared<N::RestoreEnergyCondition>(
                    [configs]() -> std::optional<N::RestoreEnergyCondition::Energy> {
                        // Read again on each call, so a configuration that arrives after
                        // installation is picked up. Until then the empty result makes the
                        // condition unavailable and the entry is left out of the batch.
                        auto config = configs->GetConfiguration<Models::Designs::EnergyConfiguration>();
                        if (!config) return std::nullopt;
                        return N::RestoreEnergyCondition::Energy{config->MaxEnergy, config->RestoreEnergyCount,
                                                                 config->RestoreTime};
                    },
                    [energy] { return energy->CurrentEnergy(); }, [energy] { return energy->NextRestoreTime(); },
                    [time] { return time->CurrentTime(); }));
            return manager;
        })
        .AsSingle()
        .NonLazy();
}

}  // namespace Installers
