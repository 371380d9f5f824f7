/*
 * Builds a JSON snapshot from whatever the container can resolve and from the files on disk. Each
 * service is asked for with TryResolve, so one that is absent leaves out its members instead of
 * failing the dump. The stored consent choices come from the preferences, the live ones from the
 * consent object, and both go into one "consent" member. Ordered JSON keeps the members in the
 * order they are set here.
 */
#include "telemetry/TelemetryDump.hpp"

#include "engine/core/Preferences.hpp"
#include "platform/analytics/AnalyticsSdk.hpp"
#include "platform/notifications/NotificationCentre.hpp"
#include "telemetry/analytics/AnalyticsConsent.hpp"
#include "telemetry/analytics/AnalyticsCore.hpp"
#include "telemetry/analytics/AnalyticsService.hpp"
#include "telemetry/gdpr/GdprModel.hpp"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace Telemetry {

namespace {

// Counts newline bytes, so a last line without one is not counted: "a\nb" gives 1. A file that
// cannot be opened gives 0. Binary mode keeps the bytes as they are on disk.
std::size_t CountLines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

}  // namespace

nlohmann::ordered_json DumpTelemetry(engine::di::Container& project, const std::filesystem::path& dataDir) {
    nlohmann::ordered_json out;
    nlohmann::ordered_json consent;
    if (auto preferences = project.TryResolve<engine::IPreferences>()) {
        GDPR::PreferencesDataStorage storage(*preferences);
        consent["dialogShown"] = storage.HasKey(GDPR::GdprModel::DialogShownKey);
        consent["acceptPrivacyPolicy"] = storage.GetBool(GDPR::GdprModel::AcceptPrivacyPolicyKey);
        consent["shareAdvertisementData"] = storage.GetBool(GDPR::GdprModel::ShareAdvertisementDataKey);
        consent["shareAnalyticsAndSupportData"] = storage.GetBool(GDPR::GdprModel::ShareAnalyticsAndSupportDataKey);
        consent["zone"] = storage.GetString(GDPR::GdprModel::ZoneKey);
        consent["offline"] = storage.GetBool(GDPR::GdprModel::OfflienKey);
    }
    // These values can differ from the stored ones above: both "records" flags stay false until a
    // decision was made in this run, whatever was saved before.
    if (auto analyticsConsent = project.TryResolve<Torvane::Analytics::AnalyticsConsent>()) {
        consent["decided"] = analyticsConsent->Decided();
        consent["recordsAnalytics"] = analyticsConsent->Allows(Torvane::Analytics::ConsentKind::AnalyticsAndSupport);
        consent["recordsAdvertisement"] = analyticsConsent->Allows(Torvane::Analytics::ConsentKind::Advertisement);
        consent["pendingRecords"] = analyticsConsent->Pending();
        consent["droppedRecords"] = analyticsConsent->Dropped();
    }
    out["consent"] = std::move(consent);

    nlohmann::ordered_json analytics;
    if (auto service = project.TryResolve<Torvane::Analytics::Core::IAnalyticsService>()) {
        // TrackedCount is reached through the concrete class, so another implementation of the
        // interface leaves "eventsTracked" out.
        if (auto* fanOut = dynamic_cast<Torvane::Analytics::Core::AnalyticsService*>(service.get())) {
            analytics["eventsTracked"] = fanOut->TrackedCount();
        }
    }
    std::vector<std::pair<std::string, std::size_t>> files;
    std::error_code ec;
    const auto folder = platform::analytics::AnalyticsSdk::Folder(dataDir);
    // With the error code overload a missing folder yields an empty range instead of an exception,
    // and "files" is then an empty array.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec)) files.emplace_back(entry.path().filename().string(), CountLines(entry.path()));
    }
    // Directory order is unspecified; sorting by name keeps dumps comparable between runs.
    std::sort(files.begin(), files.end());
    nlohmann::ordered_json fileList = nlohmann::ordered_json::array();
    for (const auto& [name, lines] : files) fileList.push_back({{"file", name}, {"lines", lines}});
    analytics["files"] = std::move(fileList);
    out["analytics"] = std::move(analytics);

    // Created as an array so that no notification centre, or nothing scheduled, gives [] and not
    // null.
    nlohmann::ordered_json scheduled = nlohmann::ordered_json::array();
    if (auto centre = project.TryResolve<platform::notifications::NotificationCentre>()) {
        for (const auto& n : centre->Scheduled()) {
            scheduled.push_back({{"title", n.Title}, {"body", n.Body}, {"deliveryTime", n.DeliveryTime}, {"data", n.Data}});
        }
    }
    out["notifications"] = {{"scheduled", std::move(scheduled)}};
    return out;
}

}  // namespace Telemetry
