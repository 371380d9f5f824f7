#pragma once
// The analytics fan-out: every event of the game goes through AnalyticsService, which writes the
// common parameters into the event's map (a common parameter replaces an event parameter of the
// same name) and hands the same map to each destination in registration order. A destination
// that throws is logged and skipped; the others still get the event.

#include "telemetry/analytics/AnalyticsCore.hpp"

#include <memory>
#include <vector>

namespace Torvane::Analytics::Core {

class AnalyticsService final : public IAnalyticsService {
public:
    AnalyticsService(std::vector<std::shared_ptr<IAnalytics>> networks,
                     std::shared_ptr<IParametersProvider> commonParametersProvider);

    void Initialize() override;
    using IAnalytics::Track;
    void Track(const std::string& eventName, Parameters parameters) override;
    const char* Name() const override { return "AnalyticsService"; }

    const std::vector<std::shared_ptr<IAnalytics>>& Networks() const { return _networks; }
    std::size_t TrackedCount() const { return tracked_; }

private:
    std::vector<std::shared_ptr<IAnalytics>> _networks;
    std::shared_ptr<IParametersProvider> _commonParametersProvider;
    std::size_t tracked_ = 0;
};

}  // namespace Torvane::Analytics::Core
