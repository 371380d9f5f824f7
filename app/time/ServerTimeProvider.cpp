/*
 * Keeps a server time and the local clock reading taken with it, and derives the current time from
 * how far that clock has moved since.
 */
#include "app/time/ServerTimeProvider.hpp"

#include "engine/core/Log.hpp"

#include <cmath>
#include <utility>

namespace Core::Services {

ServerTimeProvider::ServerTimeProvider(std::function<double()> realtimeSinceStartup)
    : realtimeSinceStartup_(std::move(realtimeSinceStartup)) {
    if (!realtimeSinceStartup_) {
        engine::log::Error("ServerTimeProvider: no real-time clock given; time stands still");
    }
}

double ServerTimeProvider::Realtime() const {
    if (!realtimeSinceStartup_) return 0.0;
    const double now = realtimeSinceStartup_();
    // Returning the sync reading makes the elapsed time zero, so a bad clock value yields the
    // stored server time.
    return std::isfinite(now) ? now : serverSyncTime_;
}

void ServerTimeProvider::SetServerTime(DateTime serverTime) {
    // Must be read before the two fields change, since CurrentTime depends on both.
    const DateTime before = CurrentTime();
    serverTime_ = serverTime;
    serverSyncTime_ = Realtime();
    engine::log::Debug("ServerTimeProvider: server time {} (extrapolated time was {})", serverTime.ToIsoString(),
                       before.ToIsoString());
}

DateTime ServerTimeProvider::CurrentTime() const {
    return serverTime_ + SecondsToTimeSpanRoundedToMilliseconds(Realtime() - serverSyncTime_);
}

}  // namespace Core::Services
