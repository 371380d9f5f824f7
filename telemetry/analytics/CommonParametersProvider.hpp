#pragma once
// The parameters every event carries: its time, the analytics session, the three wallet
// balances, the energy and the merges so far. A session lasts 5 minutes from its first event;
// the first event 5 minutes or more after that opens the next one. A few events go out without
// these parameters, but still advance the session.

#include "telemetry/analytics/AnalyticsCore.hpp"
#include "telemetry/analytics/AnalyticsDataModel.hpp"

#include <functional>

namespace Models {
class IWalletModel;
class IEnergyModel;
}  // namespace Models

namespace Torvane::Analytics {

class CommonParametersProvider final : public Core::IParametersProvider {
public:
    static constexpr std::int64_t MinutesBetweenSession = 5;
    // The current UTC time in Unix milliseconds.
    using Clock = std::function<std::int64_t()>;

    CommonParametersProvider(Models::IWalletModel& wallet, Models::IEnergyModel& energy, AnalyticsDataModel& model,
                             Clock clock);

    Core::Parameters GetParameters(const std::string& eventName) override;
    void UpdateSessionId();
    static bool EventShouldNotHaveCommonParameters(const std::string& eventName);

private:
    Models::IWalletModel& wallet_;
    Models::IEnergyModel& energy_;
    AnalyticsDataModel& model_;
    Clock clock_;
};

}  // namespace Torvane::Analytics
