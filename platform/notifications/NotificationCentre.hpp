#pragma once
// Our stand-in for the device's notification centre. It keeps the scheduled notifications and
// records them in the data folder: "Notifications/scheduled.json" holds the current list
// (rewritten on each change) and "Notifications/history.jsonl" one line per schedule, cancel or
// dismiss. With desktop display on and a desktop notification service present (a session bus
// and `notify-send`), a notification that comes due while the game runs is shown there; the
// helper runs in the background and is never waited for. Main thread only.

#include "platform/analytics/JsonLinesFile.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::notifications {

struct ScheduledNotification {
    std::string Title;
    std::string Body;
    std::string Data;
    std::string SmallIcon;
    std::string LargeIcon;
    std::string DeliveryTime;         // local date and time, "yyyy-MM-ddTHH:mm:ss"
    std::int64_t DeliveryTicks = 0;   // the same, as local ticks (for ordering and due checks)
};

class NotificationCentre {
public:
    NotificationCentre(std::filesystem::path dataDir, bool desktopDisplay);
    ~NotificationCentre();
    NotificationCentre(const NotificationCentre&) = delete;
    NotificationCentre& operator=(const NotificationCentre&) = delete;

    void Schedule(ScheduledNotification notification);
    void CancelAllScheduled();
    void DismissAllDisplayed();
    const std::vector<ScheduledNotification>& Scheduled() const { return scheduled_; }
    std::size_t Displayed() const { return displayed_; }

    // Shows the notifications due at `localTicks` on the desktop (when that is on) and reaps
    // finished helpers.
    void Tick(std::int64_t localTicks);
    bool DesktopAvailable() const { return desktop_; }
    // Nothing scheduled and no helper running.
    bool Idle() const { return scheduled_.empty() && helpers_.empty(); }

private:
    void WriteScheduled();
    void Record(const char* action, const ScheduledNotification* notification);
    void ShowOnDesktop(const ScheduledNotification& notification);

    std::filesystem::path folder_;
    analytics::JsonLinesFile history_;
    std::vector<ScheduledNotification> scheduled_;
    std::vector<int> helpers_;  // running helper processes
    std::size_t displayed_ = 0;
    bool desktop_ = false;
};

}  // namespace platform::notifications
