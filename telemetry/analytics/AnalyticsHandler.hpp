#pragma once
// Turns game signals into analytics events (the catalogue in AnalyticsHandler.cpp), counts the
// merges, keeps the analytics model on the device (loaded at start, saved on each one-time event
// and at the end), starts the fan-out and, 3 s after start, sends the one-time events of the
// installation: "bi_install", "bi_install_aso" and, inside the day-one window, "day_1_retention".
// A one-time event is recorded (and saved) before it is sent, so it is never sent twice.

#include "app/localdata/LocalDataProvider.hpp"
#include "data/ItemType.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/ScopedConnection.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/TaskScope.hpp"
#include "telemetry/analytics/AnalyticsCore.hpp"
#include "telemetry/analytics/AnalyticsDataModel.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace Torvane::Ads {
class AdImpressionListener;
}

namespace Handlers::Analytics {

class AnalyticsHandler final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    static constexpr double WaitTime = 3.0;  // seconds before the one-time events
    static constexpr std::int64_t kHourMs = 3600LL * 1000;

    struct Sources {
        // The family of a design id; none (logged by the classifier) skips that id's event.
        std::function<std::optional<Models::Locations::ItemType>(const std::string&)> itemType;
        std::function<std::int64_t()> nowUnixMs;      // UTC
        std::function<std::string()> deviceId;        // the attribution SDK's device id
        // The store's install-referrer details; none while it has not answered.
        std::function<std::optional<std::string>()> installReferrer;
        // Paid ad impressions ("ad_impression_show_mopub"); none: not reported.
        std::shared_ptr<Torvane::Ads::AdImpressionListener> impressions;
    };

    AnalyticsHandler(engine::SignalBus& signalBus, Torvane::Analytics::Core::IAnalyticsService& analyticsService,
                     Torvane::Analytics::AnalyticsDataModel& model, ::Core::Data::IDataProvider& dataProvider,
                     Sources sources);
    ~AnalyticsHandler() override;

    void Initialize() override;
    void Dispose() override;

    // Runs the one-time events now (Initialize schedules this after WaitTime).
    void TrackOneTimeEvents();

private:
    using Parameters = Torvane::Analytics::Core::Parameters;
    template <typename S, typename F>
    void On(F handler);
    void Track(const std::string& name, Parameters parameters = {});
    // One "game_get_item" per distinct id, in first-occurrence order; `extra` follows the counts.
    void TrackGetItems(const std::vector<std::string>& ids, const std::function<void(Parameters&)>& extra);
    bool MarkOnce(const std::string& eventName);
    engine::Task<void> OneTimeEventsAfterWait();

    engine::SignalBus& signalBus_;
    Torvane::Analytics::Core::IAnalyticsService& analytics_;
    Torvane::Analytics::AnalyticsDataModel& model_;
    ::Core::Data::IDataProvider& data_;
    Sources sources_;
    std::vector<engine::ScopedConnection> connections_;
    engine::TaskScope scope_{"AnalyticsHandler"};
    bool isBonusWheelWindowOpen_ = false;
    bool initialized_ = false;
    std::uint64_t impressionId_ = 0;
};

}  // namespace Handlers::Analytics
