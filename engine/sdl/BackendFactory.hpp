#pragma once
// Makes the back end chosen at start-up: Headless, Window (an SDL window) or Offscreen (SDL's
// software renderer on a memory surface). Null, with the reason logged, when the kind cannot be
// made here (no display for a window, for example).

#include "engine/backend/Backend.hpp"

#include <memory>

namespace engine {

std::unique_ptr<IBackend> MakeBackend(BackendKind kind, const BackendOptions& options = {});

}  // namespace engine
