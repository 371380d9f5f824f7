#pragma once
// The daily-task data bindings of the user-profile installer, all single: DailyTaskModel (as
// itself), DailyTasksDataProvider (as IDailyTasksDataProvider) and DailyTasksDataWriter (as
// IDailyTasksDataWriter, over the daily tasks configuration of the bound ConfigurationProvider).

#include "engine/di/Container.hpp"

namespace Installers {

void BindDailyTaskData(engine::di::Container& container);

}  // namespace Installers
