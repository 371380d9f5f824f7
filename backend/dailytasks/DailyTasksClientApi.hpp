#pragma once
// The daily-tasks backend client: "getDailyTasks", "setBatchedDailyTasksProgress",
// "collectDailyTaskReward" and "collectDailyReward". Each answers the whole daily-tasks state,
// which the success callback receives; the caller writes it into the runtime model whole.
//
// Every call returns at once; later exactly one callback runs on the main thread (an empty
// callback drops that outcome). See ModelClientApi for what reaches the failure callback.

#include "backend/dailytasks/DailyTasksClientModels.hpp"
#include "backend/quests/ModelClientApi.hpp"

#include <functional>
#include <string>
#include <vector>

namespace ClientApi {

class DailyTasksClientApi final : public ModelClientApi {
public:
    using DailyTasksCallback = std::function<void(const Models::DailyTasksClientModel&)>;

    using ModelClientApi::ModelClientApi;

    // "getDailyTasks".
    void GetDailyTasks(DailyTasksCallback success, RequestErrorCallback fail);
    // "setBatchedDailyTasksProgress" {"taskUpdates": the reports in the given order}. A report
    // without a task id is refused (the whole batch, nothing sent).
    void SetBatchedDailyTasksProgress(const std::vector<Services::DailyTask::DailyTaskUpdateData>& taskUpdates,
                                      DailyTasksCallback success, RequestErrorCallback fail);
    // "collectDailyTaskReward" {"id"}.
    void CollectDailyTasksReward(const std::string& taskId, DailyTasksCallback success, RequestErrorCallback fail);
    // "collectDailyReward" {"dayIndex"}; a negative index is refused.
    void CollectDailyReward(int dayIndex, DailyTasksCallback success, RequestErrorCallback fail);
};

}  // namespace ClientApi
