/*
 * Binds the daily task data into a container over the sample configuration, writes one answer
 * through the resolved writer, and reads it back through the resolved provider and the model
 * itself.
 */
#include "data/ConfigTestSupport.hpp"

#include "goals/dailytasks/DailyTaskDataInstaller.hpp"
#include "goals/dailytasks/DailyTasksDataProvider.hpp"
#include "goals/dailytasks/DailyTasksDataWriter.hpp"

namespace {

// The bound writer and provider share the one model and the loaded configuration.
TEST(DailyTaskDataInstallerTest, WriterAndProviderShareTheModelAndTheConfiguration) {
    configtest::SampleConfigs configs;
    ASSERT_TRUE(configs.Load());
    engine::di::Container container;
    // The shared pointer is built from an empty owner, so it points at the provider without ever
    // deleting it. The provider belongs to configs, which is declared before the container and so
    // outlives it.
    container.Bind<ConfigsData::ConfigurationProvider>().FromInstance(
        std::shared_ptr<ConfigsData::ConfigurationProvider>(std::shared_ptr<void>(), &configs.provider));
    Installers::BindDailyTaskData(container);
    container.Build();

    ClientApi::Models::DailyTasksClientModel answer;
    answer.Tasks.push_back({"d1", 1, false});
    answer.CurrentDay = 3;
    container.Resolve<Services::DailyTask::IDailyTasksDataWriter>()->UpdateModel(answer);

    const auto provider = container.Resolve<Services::DailyTask::IDailyTasksDataProvider>();
    ASSERT_EQ(provider->ActiveTasks().size(), 1u);
    ASSERT_NE(provider->ActiveTasks()[0].DailyTaskData, nullptr);
    EXPECT_EQ(provider->ActiveTasks()[0].DailyTaskData->Id, "d1");
    EXPECT_EQ(container.Resolve<Models::DailyTaskModel>()->CurrentDay, 3);
}

}  // namespace
