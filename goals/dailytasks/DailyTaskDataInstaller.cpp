/*
 * Wires the daily-task data layer so that reader and writer work on one shared model. The writer
 * fills the DailyTaskModel and the data provider reads it, both holding it by reference, so the
 * container's model has to outlive them.
 */
#include "goals/dailytasks/DailyTaskDataInstaller.hpp"

#include "data/config/ConfigurationProvider.hpp"
#include "goals/dailytasks/DailyTasksDataProvider.hpp"
#include "goals/dailytasks/DailyTasksDataWriter.hpp"

namespace Installers {

using engine::di::Container;

void BindDailyTaskData(Container& container) {
    container.Bind<Models::DailyTaskModel>();
    container.BindInterfacesTo<Services::DailyTask::DailyTasksDataProvider, Services::DailyTask::IDailyTasksDataProvider>()
        .FromFactory([](Container& c) {
            return std::make_shared<Services::DailyTask::DailyTasksDataProvider>(*c.Resolve<Models::DailyTaskModel>());
        });
    container.BindInterfacesTo<Services::DailyTask::DailyTasksDataWriter, Services::DailyTask::IDailyTasksDataWriter>()
        .FromFactory([](Container& c) {
            // The lambda below captures this shared pointer, which keeps the configuration
            // provider alive as long as the writer and postpones GetConfiguration until a write
            // needs it.
            std::shared_ptr<ConfigsData::ConfigurationProvider> configs = c.Resolve<ConfigsData::ConfigurationProvider>();
            return std::make_shared<Services::DailyTask::DailyTasksDataWriter>(
                *c.Resolve<Models::DailyTaskModel>(),
                [configs] { return configs->GetConfiguration<ConfigsData::DailyTasks::DailyTasksConfig>(); });
        });
}

}  // namespace Installers
