/*
 * Checks the arguments, builds the request and leaves the rest to CallForModel, which is told by a
 * member pointer where the answer holds the daily-tasks state. A refused argument returns before
 * any request is made.
 */
#include "backend/dailytasks/DailyTasksClientApi.hpp"

namespace ClientApi {

using nlohmann::json;

void DailyTasksClientApi::GetDailyTasks(DailyTasksCallback success, RequestErrorCallback fail) {
    // DailyTasksModel is inherited, so this pointer's type names the base DailyTasksResponse,
    // whichever derived response is written here.
    CallForModel("Get daily tasks", MakeRequest("getDailyTasks"), &Models::GetDailyTasksResponse::DailyTasksModel,
                 std::move(success), std::move(fail));
}

void DailyTasksClientApi::SetBatchedDailyTasksProgress(
    const std::vector<Services::DailyTask::DailyTaskUpdateData>& taskUpdates, DailyTasksCallback success,
    RequestErrorCallback fail) {
    const std::string label = "Set batched daily task progress";
    // Created as an array so that an empty batch is sent as [] and not as null.
    json updates = json::array();
    for (const auto& update : taskUpdates) {
        // One bad report stops the batch: with ids "a", "" and "b", the loop returns at the second
        // and "a" is not sent either.
        if (update.TaskId.empty()) {
            RefuseArgument(label, "a progress report without a task id", fail);
            return;
        }
        updates.push_back(json(update));
    }
    CallForModel(label, MakeRequest("setBatchedDailyTasksProgress", json{{"taskUpdates", std::move(updates)}}),
                 &Models::SetDailyTasksResponse::DailyTasksModel, std::move(success), std::move(fail));
}

void DailyTasksClientApi::CollectDailyTasksReward(const std::string& taskId, DailyTasksCallback success,
                                                  RequestErrorCallback fail) {
    const std::string label = "Collect daily task reward";
    if (taskId.empty()) {
        RefuseArgument(label, "an empty task id", fail);
        return;
    }
    CallForModel(label, MakeRequest("collectDailyTaskReward", json{{"id", taskId}}),
                 &Models::CollectDailyTaskRewardResponse::DailyTasksModel, std::move(success), std::move(fail));
}

void DailyTasksClientApi::CollectDailyReward(int dayIndex, DailyTasksCallback success, RequestErrorCallback fail) {
    const std::string label = "Collect daily reward";
    // Day 0 is valid. No upper bound is checked here, since the length of the track is not known
    // to this call.
    if (dayIndex < 0) {
        RefuseArgument(label, "a negative day index " + std::to_string(dayIndex), fail);
        return;
    }
    CallForModel(label, MakeRequest("collectDailyReward", json{{"dayIndex", dayIndex}}),
                 &Models::CollectDailyRewardResponse::DailyTasksModel, std::move(success), std::move(fail));
}

}  // namespace ClientApi
