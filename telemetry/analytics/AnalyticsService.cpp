/*
 * Sends each event to the destinations one after another, with a separate try block per
 * destination, both at start-up and when tracking. The tracked count rises before the fan-out, so
 * it includes events that a destination failed to take.
 */
#include "telemetry/analytics/AnalyticsService.hpp"

#include "engine/core/Log.hpp"

#include <exception>

namespace Torvane::Analytics::Core {

AnalyticsService::AnalyticsService(std::vector<std::shared_ptr<IAnalytics>> networks,
                                   std::shared_ptr<IParametersProvider> commonParametersProvider)
    : _networks(std::move(networks)), _commonParametersProvider(std::move(commonParametersProvider)) {}

void AnalyticsService::Initialize() {
    engine::log::Info("Initialize AnalyticsService.");
    for (const auto& network : _networks) {
        engine::log::Info("Initialize Analytics Network: {}", network->Name());
        try {
            network->Initialize();
        } catch (const std::exception& e) {
            engine::log::Error("Initialization failed for network: {} \n with exception {}", network->Name(), e.what());
        }
    }
}

void AnalyticsService::Track(const std::string& eventName, Parameters parameters) {
    ++tracked_;
    if (_commonParametersProvider) {
        // Asked once per event and not once per destination, so all of them see the same timestamp
        // and session id.
        for (const auto& [name, value] : _commonParametersProvider->GetParameters(eventName)) {
            parameters.Set(name, value);
        }
    }
    for (const auto& network : _networks) {
        try {
            // Passes a copy of the map, so a destination that moves from its parameters leaves the
            // next one's intact.
            network->Track(eventName, parameters);
        } catch (const std::exception& e) {
            engine::log::Error("AnalyticsService: {} failed to track {}: {}", network->Name(), eventName, e.what());
        }
    }
}

}  // namespace Torvane::Analytics::Core
