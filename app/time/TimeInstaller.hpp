#pragma once
// Binds the time services for the whole run: the server-time provider (as itself and as
// ITimeProvider), the timer service (as ITimerService and per-frame tickable) and the timer
// factory. Needs engine::FrameLoop bound in the same container or a parent: its unscaled time is
// the real-time clock behind the server time.

#include "engine/di/Container.hpp"

namespace Installers {

void InstallTime(engine::di::Container& container);

}  // namespace Installers
