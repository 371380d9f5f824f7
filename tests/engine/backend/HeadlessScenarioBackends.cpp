/*
 * Offers the headless kind alone, so the factory leaves its kind argument unnamed and builds a
 * HeadlessBackend whatever is asked.
 */
#include "ScenarioBackends.hpp"

#include "engine/backend/HeadlessBackend.hpp"

namespace backendtest {

std::vector<engine::BackendKind> ScenarioBackendKinds() { return {engine::BackendKind::Headless}; }

std::unique_ptr<engine::IBackend> MakeScenarioBackend(engine::BackendKind, const engine::BackendOptions& options) {
    return std::make_unique<engine::HeadlessBackend>(options);
}

}  // namespace backendtest
