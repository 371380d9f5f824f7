#pragma once
// The back ends the shared scenarios run on. Each test binary that compiles BackendScenarios.cpp
// says which ones it has: the engine tests only the headless one, the render tests the SDL
// offscreen one too.

#include "engine/backend/Backend.hpp"

#include <memory>
#include <vector>

namespace backendtest {

std::vector<engine::BackendKind> ScenarioBackendKinds();
std::unique_ptr<engine::IBackend> MakeScenarioBackend(engine::BackendKind kind, const engine::BackendOptions& options);

}  // namespace backendtest
