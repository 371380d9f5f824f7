#pragma once
// Extrapolates the backend's clock: the login step hands over the server time once per login, and
// from then on the current time is that time plus the real time elapsed since, read from a clock
// of seconds since application start that keeps counting while the application is in the
// background (the frame loop's unscaled time). Before the first synchronisation the current time
// is the minimum date-time plus the seconds since start.

#include "app/time/ITimeProvider.hpp"

#include <functional>

namespace Core::Services {

class ServerTimeProvider final : public ITimeProvider {
public:
    // `realtimeSinceStartup` returns seconds since application start.
    explicit ServerTimeProvider(std::function<double()> realtimeSinceStartup);

    // Stores the backend's time and the current real-time reading.
    void SetServerTime(DateTime serverTime);

    // The server time plus the real seconds since SetServerTime, rounded to the millisecond.
    DateTime CurrentTime() const override;

private:
    double Realtime() const;

    std::function<double()> realtimeSinceStartup_;
    DateTime serverTime_ = DateTime::MinValue();
    double serverSyncTime_ = 0.0;
};

}  // namespace Core::Services
