/*
 * Turns a JSON settings text into a checked settings object and, on a focus loss, turns those
 * settings into a batch of deliveries for the notification centre. ScheduleAllNotifications runs
 * the chain: GetNotifications picks and clamps candidates, GetSortedNotification splits them by
 * clock hour, and Space fixes the final times. The entries passed along hold pointers into
 * settings_, so that list must stay unchanged while a batch is in use. Focus changes have an
 * effect only after Initialize, and Dispose has to drop the subscription before the manager goes
 * away.
 */
#include "telemetry/notifications/LocalNotificationsManager.hpp"

#include "app/infrastructure/MonoEvents.hpp"
#include "engine/core/Log.hpp"
#include "platform/notifications/NotificationCentre.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Torvane::LocalNotifications {

using ::Core::DateTime;
using ::Core::TimeSpan;

namespace {

constexpr std::int64_t kTicksPerMinute = 60 * ::Core::kTicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

// Fractions of a minute survive: 0.5 becomes 30 seconds' worth of ticks, rounded to the nearest
// tick rather than cut off.
TimeSpan Minutes(double minutes) { return TimeSpan(static_cast<std::int64_t>(std::llround(minutes * kTicksPerMinute))); }

std::string LocalText(DateTime time) {
    const auto p = time.ToParts();
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", p.year, p.month, p.day, p.hour, p.minute, p.second);
}

}  // namespace

std::optional<LocalNotificationsSettings> ParseLocalNotificationsSettings(const std::string& text, std::string* error) {
    // Fills the reason when the caller passed a place for it; a null `error` is allowed and only
    // loses the text.
    auto fail = [error](std::string why) -> std::optional<LocalNotificationsSettings> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (text.size() > 256 * 1024) return fail("the file is larger than 256 KB");
    int depth = 0;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // and is refused by the check below instead of throwing.
    const auto json = nlohmann::json::parse(
        text,
        [&depth](int, nlohmann::json::parse_event_t event, nlohmann::json&) {
            using E = nlohmann::json::parse_event_t;
            if (event == E::object_start || event == E::array_start) ++depth;
            if (event == E::object_end || event == E::array_end) --depth;
            return depth <= 4;
        },
        false);
    if (json.is_discarded() || !json.is_object()) return fail("not a JSON object (or nested too deep)");
    LocalNotificationsSettings settings;
    // An absent name counts as success and leaves the target at its default. A present one must be
    // a JSON integer within low..high, both included, so 3.0 or "3" is refused. The target is
    // written only after the checks pass.
    auto readInt = [&](const nlohmann::json& object, const char* name, int& target, int low, int high) {
        const auto it = object.find(name);
        if (it == object.end()) return true;
        if (!it->is_number_integer()) return false;
        const auto value = it->get<std::int64_t>();
        if (value < low || value > high) return false;
        target = static_cast<int>(value);
        return true;
    };
    int startHours = 0, startMinutes = 0, endHours = 0, endMinutes = 0;
    if (!readInt(json, "maxNotificationsPerHour", settings.MaxNotificationsPerHour, -1000, 1000) ||
        !readInt(json, "minMinutesBetweenNotifications", settings.MinMinutesBetweenNotifications, 0, 60 * 24) ||
        !readInt(json, "startHours", startHours, 0, 24) || !readInt(json, "startMinutes", startMinutes, 0, 59) ||
        !readInt(json, "endHours", endHours, 0, 24) || !readInt(json, "endMinutes", endMinutes, 0, 59)) {
        return fail("a number is missing its integer value or out of range");
    }
    // Both ends become minutes after midnight: 9 h 30 min gives 570. An end of 24 h gives 1440,
    // which keeps the window open until midnight. When all four values are absent, both ends are 0
    // and the constructor switches scheduling off.
    settings.StartTime = startHours * 60 + startMinutes;
    settings.EndTime = endHours * 60 + endMinutes;
    const auto list = json.find("notifications");
    if (list != json.end()) {
        if (!list->is_array()) return fail("\"notifications\" must be a list");
        // One bad entry refuses the whole text; entries read before it are dropped with the local
        // settings object.
        for (const auto& entry : *list) {
            if (!entry.is_object()) return fail("a notification must be an object");
            LocalNotificationData data;
            for (auto [name, target] : {std::pair{"id", &data.Id}, {"titleKey", &data.TitleKey},
                                        {"bodyKey", &data.BodyKey}, {"deepLink", &data.DeepLink},
                                        {"smallIcon", &data.SmallIcon}, {"largeIcon", &data.LargeIcon}}) {
                const auto it = entry.find(name);
                if (it == entry.end()) continue;
                if (!it->is_string()) return fail(std::string("\"") + name + "\" must be a text");
                *target = it->get<std::string>();
            }
            // The default of 1 is Medium, and the range 0 to 2 keeps the cast below within the
            // enum's values.
            int priority = 1;
            if (!readInt(entry, "priority", priority, 0, 2)) return fail("\"priority\" must be 0, 1 or 2");
            data.Priority = static_cast<LocalNotificationPriority>(priority);
            if (const auto it = entry.find("deliveryMinutes"); it != entry.end()) {
                if (!it->is_number()) return fail("\"deliveryMinutes\" must be a number");
                data.DeliveryMinutes = it->get<double>();
                // Written as a negated range test so that a NaN would fail too. The upper limit is
                // 365 days, 525600 minutes.
                if (!(data.DeliveryMinutes >= 0.0 && data.DeliveryMinutes <= 60.0 * 24 * 365)) {
                    return fail("\"deliveryMinutes\" is out of range");
                }
            }
            // Catches both a missing and an empty id. Repeated ids are accepted, and a condition
            // registered under such an id then governs each entry that has it.
            if (data.Id.empty()) return fail("a notification has no \"id\"");
            settings.Notifications.push_back(std::move(data));
        }
    }
    return settings;
}

// The centre must not be null, because platform_ is bound to the object behind it. centre_ is
// declared before platform_, so the pointer is in place when the reference is formed, and it keeps
// the object alive afterwards.
LocalNotificationsManager::LocalNotificationsManager(LocalNotificationsSettings settings,
                                                     ::Core::IMonoEvents* focusEvents,
                                                     std::shared_ptr<platform::notifications::NotificationCentre> platform,
                                                     LocalClock now)
    : settings_(std::move(settings)),
      focusEvents_(focusEvents),
      centre_(std::move(platform)),
      platform_(*centre_),
      now_(std::move(now)) {
    if (settings_.MaxNotificationsPerHour < 1) {
        engine::log::Error("LocalNotification: MaxNotificationsPerHour {} is below 1; 1 is used",
                           settings_.MaxNotificationsPerHour);
        settings_.MaxNotificationsPerHour = 1;
    }
    if (settings_.StartTime >= settings_.EndTime) {
        engine::log::Error("LocalNotification: the daily window {}..{} minutes is empty; nothing is scheduled",
                           settings_.StartTime, settings_.EndTime);
        validWindow_ = false;
    }
}

LocalNotificationsManager::~LocalNotificationsManager() { Dispose(); }

// A second call does nothing, which prevents a double subscription. Clearing the centre here
// removes what was scheduled or displayed before this manager started. Without a focus event
// source, batches start only through direct calls.
void LocalNotificationsManager::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    if (focusEvents_) {
        focusHandle_ = focusEvents_->ApplicationFocusEvent().Subscribe([this](bool focus) { OnFocusChanged(focus); });
    }
    platform_.CancelAllScheduled();
    platform_.DismissAllDisplayed();
}

// Handle 0 stands for no subscription, so repeated calls are harmless, including the one from the
// destructor. The subscribed callback captures `this`, and focusEvents_ is not owned, so the event
// source must still exist when this runs.
void LocalNotificationsManager::Dispose() {
    if (focusEvents_ && focusHandle_ != 0) focusEvents_->ApplicationFocusEvent().Unsubscribe(focusHandle_);
    focusHandle_ = 0;
}

// A later registration under the same id replaces the earlier one. The condition must not be null,
// since GetNotifications calls it without a check.
void LocalNotificationsManager::RegisterCondition(const std::string& notificationId,
                                                  std::shared_ptr<ILocalNotificationCondition> condition) {
    conditions_[notificationId] = std::move(condition);
}

void LocalNotificationsManager::OnFocusChanged(bool hasFocus) {
    if (!initialized_ || !enabled_) return;
    if (!hasFocus) {
        ScheduleAllNotifications();
        return;
    }
    platform_.CancelAllScheduled();
    platform_.DismissAllDisplayed();
}

// With a window of 540 to 1260 (09:00 to 21:00), 08:00 becomes 09:00 the same day, 20:59 stays,
// and 21:00 becomes 09:00 the next day. The remainder gives the time of day only because whole
// days of ticks start at midnight.
DateTime LocalNotificationsManager::Clamp(DateTime delivery, int startMinutes, int endMinutes) {
    const std::int64_t dayStart = delivery.Ticks() - delivery.Ticks() % kTicksPerDay;
    const std::int64_t timeOfDay = delivery.Ticks() - dayStart;
    const std::int64_t start = startMinutes * kTicksPerMinute;
    const std::int64_t end = endMinutes * kTicksPerMinute;
    if (timeOfDay < start) return DateTime::FromTicks(dayStart + start);
    if (timeOfDay >= end) return DateTime::FromTicks(dayStart + kTicksPerDay + start);
    return delivery;
}

// Each delay is added to the same `now`, so the entries of a batch share one starting point. An
// unavailable condition drops its entry for this batch; there is no fall back to DeliveryMinutes.
std::vector<NotificationInfo> LocalNotificationsManager::GetNotifications(DateTime now) const {
    std::vector<NotificationInfo> result;
    for (const auto& data : settings_.Notifications) {
        TimeSpan delay{};
        const auto condition = conditions_.find(data.Id);
        if (condition == conditions_.end()) {
            delay = Minutes(data.DeliveryMinutes);
        } else {
            if (!condition->second->IsAvailable()) continue;
            delay = condition->second->GetDeliveryTime();
        }
        result.push_back({Clamp(now + delay, settings_.StartTime, settings_.EndTime), &data});
    }
    return result;
}

std::vector<std::vector<NotificationInfo>> LocalNotificationsManager::GetSortedNotification(
    std::vector<NotificationInfo> candidates, int maxPerHour) {
    maxPerHour = std::max(maxPerHour, 1);
    // Clamping can put several entries on exactly the same start time. The stable sort keeps those
    // in settings order, so entries listed earlier get the earlier hour.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const NotificationInfo& a, const NotificationInfo& b) { return a.DeliveryTime < b.DeliveryTime; });
    std::vector<std::vector<NotificationInfo>> groups;
    std::map<std::int64_t, std::size_t> groupOfHour;
    for (auto candidate : candidates) {
        // With a limit of 2, the times 09:05, 09:10, 09:20 and 10:00 give {09:05, 09:10} and
        // {10:20, 10:00}: the third finds hour 9 full and moves on by one hour. The loop ends
        // because an hour without a group accepts the candidate.
        for (;;) {
            const std::int64_t hour = candidate.DeliveryTime.Ticks() / kTicksPerHour;
            auto it = groupOfHour.find(hour);
            if (it == groupOfHour.end()) {
                groupOfHour[hour] = groups.size();
                groups.push_back({candidate});
                break;
            }
            if (static_cast<int>(groups[it->second].size()) < maxPerHour) {
                groups[it->second].push_back(candidate);
                break;
            }
            candidate.DeliveryTime = DateTime::FromTicks(candidate.DeliveryTime.Ticks() + kTicksPerHour);
        }
    }
    return groups;
}

std::vector<NotificationInfo> LocalNotificationsManager::Space(std::vector<std::vector<NotificationInfo>> groups,
                                                              int minMinutes) {
    std::vector<NotificationInfo> result;
    const TimeSpan spacing = Minutes(minMinutes);
    for (auto& group : groups) {
        // Entries pushed in from an earlier hour can stand ahead of earlier times, as 10:20 before
        // 10:00, so the group is ordered again before gaps are measured.
        std::stable_sort(group.begin(), group.end(),
                         [](const NotificationInfo& a, const NotificationInfo& b) { return a.DeliveryTime < b.DeliveryTime; });
        std::optional<DateTime> previous;
        for (auto entry : group) {
            // The gap is measured from the already moved predecessor, so shifts add up: 09:00,
            // 09:00, 09:05 with 10 minutes become 09:00, 09:10, 09:20. `previous` starts empty for
            // each group, so no gap is enforced across groups.
            if (previous && entry.DeliveryTime - *previous < spacing) entry.DeliveryTime = *previous + spacing;
            previous = entry.DeliveryTime;
            result.push_back(entry);
        }
    }
    return result;
}

void LocalNotificationsManager::ScheduleAllNotifications() {
    if (!validWindow_) return;
    const auto batch = Space(GetSortedNotification(GetNotifications(now_()), settings_.MaxNotificationsPerHour),
                             settings_.MinMinutesBetweenNotifications);
    for (const auto& entry : batch) {
        const auto& data = *entry.Data;
        engine::log::Info("LocalNotification: Schedule notification {} in {}", data.Id, LocalText(entry.DeliveryTime));
        platform::notifications::ScheduledNotification notification;
        // Without a translator the raw key is used as the text.
        notification.Title = translator_ ? translator_(data.TitleKey) : data.TitleKey;
        notification.Body = translator_ ? translator_(data.BodyKey) : data.BodyKey;
        notification.DeliveryTime = LocalText(entry.DeliveryTime);
        notification.DeliveryTicks = entry.DeliveryTime.Ticks();
        notification.SmallIcon = data.SmallIcon;
        notification.LargeIcon = data.LargeIcon;
        notification.Data = data.DeepLink;
        platform_.Schedule(std::move(notification));
    }
}

// Missing configuration means not available, and so does energy at or above the maximum, because
// there is nothing left to wait for.
bool RestoreEnergyCondition::IsAvailable() {
    const auto energy = energy_ ? energy_() : std::nullopt;
    return energy && current_() < energy->MaxEnergy;
}

TimeSpan RestoreEnergyCondition::GetDeliveryTime() {
    const auto energy = energy_ ? energy_() : std::nullopt;
    if (!energy) return TimeSpan{};
    // The floor of 1 keeps the division below from dividing by zero.
    const int count = std::max(energy->RestoreEnergyCount, 1);
    const int missing = std::max(energy->MaxEnergy - current_(), 0);
    // Rounds up in integers, then takes one off because next_() already covers the first restore.
    // With a maximum of 30, current 12 and 5 per restore, 18 are missing: (18 + 4) / 5 = 4
    // restores, so 3 steps after the next one. At 300 seconds each, that is 900 seconds later.
    const std::int64_t steps = std::max<std::int64_t>((missing + count - 1) / count - 1, 0);
    const DateTime full = next_() + TimeSpan(steps * energy->RestoreTime * ::Core::kTicksPerSecond);
    // Both times come from the same clock, so the result is a plain duration that GetNotifications
    // can add to the device's local time. A restore time already past gives zero.
    const TimeSpan delay = full - now_();
    return delay < TimeSpan{} ? TimeSpan{} : delay;
}

}  // namespace Torvane::LocalNotifications
