/*
 * Supplies the functions that run shared backend scenarios against the SDL factory, on the
 * headless and offscreen kinds; MakeScenarioBackend passes kind and options on unchanged.
 */
#include "engine/backend/HeadlessBackend.hpp"
#include "engine/sdl/BackendFactory.hpp"

#include "../engine/backend/ScenarioBackends.hpp"

namespace backendtest {

std::vector<engine::BackendKind> ScenarioBackendKinds() {
    return {engine::BackendKind::Headless, engine::BackendKind::Offscreen};
}

std::unique_ptr<engine::IBackend> MakeScenarioBackend(engine::BackendKind kind, const engine::BackendOptions& options) {
    return engine::MakeBackend(kind, options);
}

}  // namespace backendtest
