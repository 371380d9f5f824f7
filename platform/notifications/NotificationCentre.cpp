/*
 * Keeps a list of scheduled notifications in memory and mirrors it to disk after each change.
 * Schedule adds to the list, CancelAllScheduled empties it, and Tick takes out what has come due,
 * counts it as displayed and may start a helper process to show it. Each of these steps also
 * appends a line to the history, displays included. Due notifications and finished helpers are
 * handled only when Tick is called.
 */
#include "platform/notifications/NotificationCentre.hpp"

#include "engine/assets/SharedFiles.hpp"

#include "engine/core/Log.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace platform::notifications {

namespace {

// Walks PATH one entry at a time and skips empty entries. With "/usr/bin::/bin" the ranges are
// 0-8, 9-9 (skipped) and 10-14; begin then becomes 15, past the size of 14, and the loop ends.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string paths = path;
    std::size_t begin = 0;
    while (begin <= paths.size()) {
        const std::size_t end = std::min(paths.find(':', begin), paths.size());
        const std::filesystem::path candidate = std::filesystem::path(paths.substr(begin, end - begin)) / program;
        if (end > begin && ::access(candidate.c_str(), X_OK) == 0) return true;
        begin = end + 1;
    }
    return false;
}

nlohmann::ordered_json ToJson(const ScheduledNotification& n) {
    return {{"title", n.Title}, {"body", n.Body},         {"data", n.Data},
            {"smallIcon", n.SmallIcon}, {"largeIcon", n.LargeIcon}, {"deliveryTime", n.DeliveryTime}};
}

}  // namespace

NotificationCentre::NotificationCentre(std::filesystem::path dataDir, bool desktopDisplay)
    : folder_(dataDir / "Notifications"), history_(folder_ / "history.jsonl") {
    desktop_ = desktopDisplay && std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr && OnPath("notify-send");
    // The list is empty here, so a list left on disk by an earlier run is replaced by an empty
    // one.
    WriteScheduled();
}

NotificationCentre::~NotificationCentre() {
    // Finished helpers are reaped; running ones are left to finish on their own.
    for (int pid : helpers_) ::waitpid(pid, nullptr, WNOHANG);
}

void NotificationCentre::Schedule(ScheduledNotification notification) {
    // Recorded before the move below, which may leave the notification's strings empty.
    Record("schedule", &notification);
    scheduled_.push_back(std::move(notification));
    WriteScheduled();
}

void NotificationCentre::CancelAllScheduled() {
    Record("cancelAll", nullptr);
    scheduled_.clear();
    WriteScheduled();
}

void NotificationCentre::DismissAllDisplayed() {
    Record("dismissAll", nullptr);
    displayed_ = 0;
}

void NotificationCentre::Record(const char* action, const ScheduledNotification* notification) {
    nlohmann::ordered_json line;
    line["action"] = action;
    if (notification) line["notification"] = ToJson(*notification);
    history_.Append(line);
}

void NotificationCentre::WriteScheduled() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& n : scheduled_) list.push_back(ToJson(n));
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const auto file = folder_ / "scheduled.json";
    const std::string text = list.dump(2) + "\n";
    if (engine::files::FileHolds(file, text)) return;  // the same list: nothing to rewrite
    auto temp = file;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename, so the whole text has left its
        // buffer when the file takes its final name.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            engine::log::Error("NotificationCentre: cannot write {}", temp.string());
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) engine::log::Error("NotificationCentre: cannot write {}: {}", file.string(), ec.message());
}

void NotificationCentre::Tick(std::int64_t localTicks) {
    // With WNOHANG, 0 means the helper still runs; its pid (now reaped) or -1 (no such child) both
    // drop it from the list.
    std::erase_if(helpers_, [](int pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
    if (scheduled_.empty()) return;
    bool changed = false;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        // Due means at or before now: at 100, deliveries at 90 and 100 go out and one at 110
        // stays.
        if (it->DeliveryTicks > localTicks) {
            ++it;
            continue;
        }
        ++displayed_;
        // The entry is recorded and shown before the erase, which destroys it and returns the next
        // one.
        Record("display", &*it);
        if (desktop_) ShowOnDesktop(*it);
        it = scheduled_.erase(it);
        changed = true;
    }
    if (changed) WriteScheduled();
}

void NotificationCentre::ShowOnDesktop(const ScheduledNotification& notification) {
    // Arguments go straight to the helper (no shell), after "--" so no text is read as an option.
    std::vector<std::string> args = {"notify-send", "--app-name=merge-game", "--", notification.Title,
                                     notification.Body};
    // These pointers lead into the strings of args, so args must stay unchanged until the spawn
    // returns; the null pointer marks the end.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "notify-send", nullptr, nullptr, argv.data(), environ) == 0) {
        helpers_.push_back(pid);
    } else {
        engine::log::Warning("NotificationCentre: the desktop notification could not be shown");
    }
}

}  // namespace platform::notifications
