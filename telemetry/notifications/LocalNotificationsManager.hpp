#pragma once
// Local notifications: when the game loses focus it schedules a batch from its settings, and
// when it regains focus it cancels every scheduled and shown one.
//
// Each configured notification is due after its delay, or, when a condition is registered under
// its id, only when the condition is available and after the condition's delay. A delivery time
// outside the daily window [StartTime, EndTime) moves to StartTime of the same day (too early)
// or of the next day (at or after the end). At most MaxNotificationsPerHour share one clock hour:
// candidates are taken earliest first and pushed on by whole hours until their hour has room
// (a pushed time is not clamped again). Inside one hour they are kept MinMinutesBetween apart.
// Settings outside the rules are refused with an error: a limit below 1 counts as 1, a window
// whose start is not before its end switches scheduling off.

#include "app/time/DateTime.hpp"
#include "engine/di/Lifecycle.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Core {
class IMonoEvents;
}
namespace platform::notifications {
class NotificationCentre;
}

namespace Torvane::LocalNotifications {

enum class LocalNotificationPriority { Low = 0, Medium = 1, High = 2 };

struct LocalNotificationData {
    std::string Id;
    std::string TitleKey;
    std::string BodyKey;
    LocalNotificationPriority Priority = LocalNotificationPriority::Medium;
    double DeliveryMinutes = 0.0;  // OffsetTime
    std::string DeepLink;
    std::string SmallIcon;
    std::string LargeIcon;
};

struct LocalNotificationsSettings {
    int MaxNotificationsPerHour = 3;
    int MinMinutesBetweenNotifications = 10;
    int StartTime = 0;  // minutes after midnight
    int EndTime = 0;
    std::vector<LocalNotificationData> Notifications;
};

// The settings file: {"maxNotificationsPerHour", "minMinutesBetweenNotifications", "startHours",
// "startMinutes", "endHours", "endMinutes", "notifications": [{"id", "titleKey", "bodyKey",
// "priority", "deliveryMinutes", "deepLink", "smallIcon", "largeIcon"}]}. None (with the reason
// in `error`) for anything else.
std::optional<LocalNotificationsSettings> ParseLocalNotificationsSettings(const std::string& text, std::string* error);

class ILocalNotificationCondition {
public:
    virtual ~ILocalNotificationCondition() = default;
    virtual bool IsAvailable() = 0;
    virtual ::Core::TimeSpan GetDeliveryTime() = 0;
};

struct NotificationInfo {
    ::Core::DateTime DeliveryTime;  // local
    const LocalNotificationData* Data = nullptr;
};

class LocalNotificationsManager final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    using LocalClock = std::function<::Core::DateTime()>;  // the device's local date and time
    using Translator = std::function<std::string(const std::string& key)>;

    LocalNotificationsManager(LocalNotificationsSettings settings, ::Core::IMonoEvents* focusEvents,
                              std::shared_ptr<platform::notifications::NotificationCentre> platform, LocalClock now);
    ~LocalNotificationsManager() override;

    void Initialize() override;
    void Dispose() override;

    void AddTranslator(Translator translator) { translator_ = std::move(translator); }
    void RegisterCondition(const std::string& notificationId, std::shared_ptr<ILocalNotificationCondition> condition);
    void SetEnable(bool enabled) { enabled_ = enabled; }
    bool IsAuthorized() const { return initialized_; }

    void OnFocusChanged(bool hasFocus);

    // The steps of a focus loss, apart for tests.
    std::vector<NotificationInfo> GetNotifications(::Core::DateTime now) const;
    static ::Core::DateTime Clamp(::Core::DateTime delivery, int startMinutes, int endMinutes);
    static std::vector<std::vector<NotificationInfo>> GetSortedNotification(std::vector<NotificationInfo> candidates,
                                                                            int maxPerHour);
    // The final delivery times of a batch, group by group, after the spacing.
    static std::vector<NotificationInfo> Space(std::vector<std::vector<NotificationInfo>> groups, int minMinutes);
    void ScheduleAllNotifications();

    const LocalNotificationsSettings& Settings() const { return settings_; }

private:
    LocalNotificationsSettings settings_;
    ::Core::IMonoEvents* focusEvents_;
    std::shared_ptr<platform::notifications::NotificationCentre> centre_;
    platform::notifications::NotificationCentre& platform_;
    LocalClock now_;
    Translator translator_;
    std::map<std::string, std::shared_ptr<ILocalNotificationCondition>> conditions_;
    std::uint64_t focusHandle_ = 0;
    bool initialized_ = false;
    bool enabled_ = true;
    bool validWindow_ = true;
};

// Due when the energy is full again: steps = max(ceil((Max - Current) / Count) - 1, 0); the
// delivery is the next restore plus steps restore periods, never before now.
class RestoreEnergyCondition final : public ILocalNotificationCondition {
public:
    struct Energy {
        int MaxEnergy = 0;
        int RestoreEnergyCount = 0;
        int RestoreTime = 0;  // seconds per restore step
    };
    using EnergySource = std::function<std::optional<Energy>()>;     // none: configuration not loaded
    using CurrentEnergy = std::function<int()>;
    using NextRestore = std::function<::Core::DateTime()>;          // server time
    using Now = std::function<::Core::DateTime()>;                  // server time

    RestoreEnergyCondition(EnergySource energy, CurrentEnergy current, NextRestore nextRestore, Now now)
        : energy_(std::move(energy)), current_(std::move(current)), next_(std::move(nextRestore)), now_(std::move(now)) {}

    bool IsAvailable() override;
    ::Core::TimeSpan GetDeliveryTime() override;

private:
    EnergySource energy_;
    CurrentEnergy current_;
    NextRestore next_;
    Now now_;
};

}  // namespace Torvane::LocalNotifications
