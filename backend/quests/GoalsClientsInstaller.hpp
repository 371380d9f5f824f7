#pragma once
// The goal-related backend clients of the backend-client installer, each single over the bound
// ApiRequestQueue: QuestsClientApi, DailyTasksClientApi, and DiscoveriesClientApi (as itself,
// as IDiscoveriesClientApi and ticked each frame, on the frame loop's real time).

#include "engine/di/Container.hpp"

namespace Installers {

void BindGoalsClients(engine::di::Container& container);

}  // namespace Installers
