// The local notifications: the daily window, hourly groups and spacing, the energy condition,
// and scheduling on focus loss / cancelling on focus gain through the notification centre.

#include "app/infrastructure/MonoEvents.hpp"
#include "platform/notifications/NotificationCentre.hpp"
#include "support/TestSupport.hpp"
#include "telemetry/notifications/LocalNotificationsManager.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace Torvane::LocalNotifications;
using Core::DateTime;

// The parts must form a real date and time, since the result of FromParts is dereferenced as it
// is. Month and year are fixed, so crossing midnight shows in the day alone.
DateTime At(int hour, int minute, int day = 10) { return *DateTime::FromParts(2026, 3, day, hour, minute); }

// Seconds, month and year are left out, so two times within the same minute compare as equal.
std::string Text(DateTime time) {
    const auto p = time.ToParts();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d %02d:%02d", p.day, p.hour, p.minute);
    return buffer;
}

TEST(LocalNotifications, DeliveriesOutsideTheDailyWindowMoveToItsStart) {
    // The window includes its start and excludes its end: 09:00 and 20:59 stay, 21:00 is already
    // outside. Times before the start move to 09:00 of the same day (07:15, day 10), times from
    // the end on to 09:00 of the next (23:30, day 11).
    struct Case {
        DateTime due;
        const char* expected;
    } cases[] = {{At(23, 30), "11 09:00"}, {At(7, 15), "10 09:00"}, {At(21, 0), "11 09:00"},
                 {At(9, 0), "10 09:00"},   {At(20, 59), "10 20:59"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Text(LocalNotificationsManager::Clamp(c.due, 9 * 60, 21 * 60)), c.expected) << Text(c.due);
    }
}

TEST(LocalNotifications, HourlyGroupsAndSpacingGiveTheScheduledTimes) {
    // Grouping comes first, then spacing. In the first case 10:05, 10:10 and 10:20 fill the hour
    // and 10:30 moves to 11:30; spacing then pushes 10:10 to 10:15, and 10:20 to 10:25 because it
    // counts from the moved time. Groups follow the clock hour, so 10:50 and 11:05 stay 15 minutes
    // apart although 30 are asked.
    struct Case {
        const char* name;
        int maxPerHour, minMinutes;
        std::vector<DateTime> due;
        std::vector<const char*> scheduled;
    } cases[] = {
        {"three per hour, ten apart", 3, 10, {At(10, 5), At(10, 10), At(10, 20), At(10, 30)},
         {"10 10:05", "10 10:15", "10 10:25", "10 11:30"}},
        {"unsorted input", 3, 10, {At(10, 30), At(10, 20), At(10, 5), At(10, 10)},
         {"10 10:05", "10 10:15", "10 10:25", "10 11:30"}},
        {"one per hour pushes on by hours", 1, 0, {At(10, 0), At(10, 1), At(10, 2)},
         {"10 10:00", "10 11:01", "10 12:02"}},
        {"spacing only inside a group", 3, 30, {At(10, 50), At(11, 5)}, {"10 10:50", "10 11:05"}},
        {"spacing may leave the hour", 2, 40, {At(10, 30), At(10, 35)}, {"10 10:30", "10 11:10"}},
    };
    LocalNotificationData data;
    for (const auto& c : cases) {
        std::vector<NotificationInfo> candidates;
        for (auto due : c.due) candidates.push_back({due, &data});
        const auto batch = LocalNotificationsManager::Space(
            LocalNotificationsManager::GetSortedNotification(candidates, c.maxPerHour), c.minMinutes);
        std::vector<std::string> got;
        for (const auto& n : batch) got.push_back(Text(n.DeliveryTime));
        EXPECT_EQ(got, std::vector<std::string>(c.scheduled.begin(), c.scheduled.end())) << c.name;
    }
}

TEST(LocalNotifications, TheEnergyConditionIsDueWhenEnergyIsFullNeverBeforeNow) {
    const DateTime now = At(12, 0);
    // The delay is the time to the next restore plus one full interval for each further step, with
    // steps rounded up: 7 missing at 5 per step are two steps, 120 + 600 = 720. An overdue restore
    // counts as negative, -30 + 600 = 570, and a sum below zero becomes 0.
    struct Case {
        int current, max, count, restoreSeconds, nextInSeconds;
        bool available;
        long long delaySeconds;
    } cases[] = {
        {50, 50, 5, 600, 120, false, 0},    // full: not scheduled
        {40, 50, 5, 600, 120, true, 720},   // 10 missing, 5 per step: 120 + 1 x 600
        {43, 50, 5, 600, 120, true, 720},   // 7 missing needs two steps too
        {49, 50, 5, 600, 120, true, 120},   // one partial step: the next restore
        {40, 50, 5, 600, -30, true, 570},   // restore overdue by 30 s
        {49, 50, 5, 600, -30, true, 0},     // never in the past
    };
    for (const auto& c : cases) {
        RestoreEnergyCondition condition(
            [&] { return std::optional<RestoreEnergyCondition::Energy>({c.max, c.count, c.restoreSeconds}); },
            [&] { return c.current; }, [&] { return now + std::chrono::seconds(c.nextInSeconds); }, [&] { return now; });
        EXPECT_EQ(condition.IsAvailable(), c.available) << c.current;
        if (c.available) {
            EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(condition.GetDeliveryTime()).count(),
                      c.delaySeconds)
                << c.current << " " << c.nextInSeconds;
        }
    }
    // Without energy settings the condition is unavailable, even with a current energy of 0.
    RestoreEnergyCondition unloaded([] { return std::nullopt; }, [] { return 0; }, [&] { return now; },
                                    [&] { return now; });
    EXPECT_FALSE(unloaded.IsAvailable());
}

class FakeMonoEvents final : public Core::IMonoEvents {
public:
    engine::Event<bool>& ApplicationFocusEvent() override { return focus; }
    engine::Event<bool>& ApplicationPauseEvent() override { return pause; }
    engine::Event<>& UpdateEvent() override { return update; }
    engine::Event<bool> focus, pause;
    engine::Event<> update;
};

class Condition final : public ILocalNotificationCondition {
public:
    bool available = true;
    bool IsAvailable() override { return available; }
    Core::TimeSpan GetDeliveryTime() override { return std::chrono::minutes(30); }
};

TEST(LocalNotifications, FocusLossSchedulesTheBatchAndFocusGainCancelsIt) {
    testsupport::TempDir temp;
    auto centre = std::make_shared<platform::notifications::NotificationCentre>(temp.Path(), false);
    FakeMonoEvents events;
    LocalNotificationsSettings settings{3, 10, 9 * 60, 21 * 60, {}};
    // The id ties this entry to the condition registered below, whose 30 minutes take the place of
    // the 0 given here: 10:00 becomes 10:30.
    settings.Notifications.push_back({"energy", "T_ENERGY", "B_ENERGY", LocalNotificationPriority::High, 0, "link", "", ""});
    // No condition is registered for this id, so its own 600 minutes count: 10:00 plus ten hours
    // is 20:00, still inside the window.
    settings.Notifications.push_back({"later", "T_LATER", "B_LATER", LocalNotificationPriority::Low, 600, "", "", ""});
    LocalNotificationsManager manager(settings, &events, centre, [] { return At(10, 0); });
    manager.AddTranslator([](const std::string& key) { return "tr:" + key; });
    auto condition = std::make_shared<Condition>();
    manager.RegisterCondition("energy", condition);
    manager.Initialize();

    events.focus.Raise(false);
    ASSERT_EQ(centre->Scheduled().size(), 2u);
    EXPECT_EQ(centre->Scheduled()[0].Title, "tr:T_ENERGY");
    EXPECT_EQ(centre->Scheduled()[0].DeliveryTime, "2026-03-10T10:30:00");
    EXPECT_EQ(centre->Scheduled()[0].Data, "link");
    EXPECT_EQ(centre->Scheduled()[1].DeliveryTime, "2026-03-10T20:00:00");
    // The list is also kept on disk, and the file has to follow it both when it fills and when it
    // is cancelled.
    const auto file = nlohmann::json::parse(testsupport::ReadFile(temp.Path() / "Notifications" / "scheduled.json"));
    EXPECT_EQ(file.size(), 2u);

    events.focus.Raise(true);
    EXPECT_TRUE(centre->Scheduled().empty());
    EXPECT_TRUE(nlohmann::json::parse(testsupport::ReadFile(temp.Path() / "Notifications" / "scheduled.json")).empty());

    // Availability is asked again at each focus loss, so a condition that has turned false drops
    // its notification from the next batch.
    condition->available = false;
    events.focus.Raise(false);
    ASSERT_EQ(centre->Scheduled().size(), 1u);
    EXPECT_EQ(centre->Scheduled()[0].Title, "tr:T_LATER");

    // What comes due while the game runs is shown (recorded) and leaves the list.
    centre->Tick(At(20, 0).Ticks());
    // The tick equals the delivery time exactly, so a notification is due at 20:00 itself and not
    // only after it.
    EXPECT_TRUE(centre->Scheduled().empty());
    EXPECT_EQ(centre->Displayed(), 1u);
}

TEST(LocalNotifications, SettingsOutsideTheRulesAreRefusedWithoutHanging) {
    testsupport::TempDir temp;
    auto centre = std::make_shared<platform::notifications::NotificationCentre>(temp.Path(), false);
    LocalNotificationData data{"n", "t", "b", LocalNotificationPriority::Low, 5, "", "", ""};
    // A limit of 0 per hour is taken as 1, so the grouping still ends. Both entries fall due at
    // 10:05 and both are kept, although they share an id.
    LocalNotificationsSettings zeroLimit{0, 10, 9 * 60, 21 * 60, {data, data}};
    LocalNotificationsManager limited(zeroLimit, nullptr, centre, [] { return At(10, 0); });
    limited.Initialize();
    limited.OnFocusChanged(false);
    EXPECT_EQ(centre->Scheduled().size(), 2u);  // one per hour
    // Both managers use the same centre. Emptying it here makes the last check speak for the
    // second manager alone.
    limited.OnFocusChanged(true);
    // The window would start at 21:00 and end at 09:00; with the start after the end nothing is
    // scheduled.
    LocalNotificationsSettings inverted{3, 10, 21 * 60, 9 * 60, {data}};
    LocalNotificationsManager off(inverted, nullptr, centre, [] { return At(10, 0); });
    off.Initialize();
    off.OnFocusChanged(false);
    EXPECT_TRUE(centre->Scheduled().empty());
}

TEST(LocalNotificationsSettingsReader, ReadsTheShippedFileAndRefusesBadOnes) {
    std::string error;
    const auto shipped = ParseLocalNotificationsSettings(
        testsupport::ReadFile(testsupport::SourceDir() / "assets/LocalNotifications/LocalNotificationsSettings.json"),
        &error);
    ASSERT_TRUE(shipped) << error;
    EXPECT_EQ(shipped->StartTime, 9 * 60);
    EXPECT_EQ(shipped->EndTime, 21 * 60);
    EXPECT_EQ(shipped->Notifications.front().Id, "restore_energy_notification");
    // In order: a root that is no object, broken JSON, text for a number, an hour out of range, an
    // object for the list, a missing id, a negative delay and an id that is no text.
    const char* bad[] = {"[]", "{", R"({"startHours": "9"})", R"({"startHours": 25})", R"({"notifications": {}})",
                         R"({"notifications": [{"titleKey": "t"}]})", R"({"notifications": [{"id": "a", "deliveryMinutes": -1}]})",
                         R"({"notifications": [{"id": 1}]})"};
    for (const char* text : bad) {
        error.clear();
        EXPECT_FALSE(ParseLocalNotificationsSettings(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
