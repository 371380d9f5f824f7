/*
 * Ties the daily-tasks fields to their JSON names, reading the state through Describe and writing
 * progress reports through to_json.
 */
#include "backend/dailytasks/DailyTasksClientModels.hpp"

namespace ClientApi::Models {

void DailyTasksClientModel::DailyTask::Describe(Data::Json::JsonReader& r) {
    r.Required("id", Id);
    r.Member("progress", Progress);
    r.Member("collected", Collected);
}

// Nothing is required of a day, so one without an "id" is read with an empty RewardId.
void DailyTasksClientModel::DailyProgress::Describe(Data::Json::JsonReader& r) {
    r.Member("id", RewardId);
    r.Member("completed", Completed);
    r.Member("collected", Collected);
}

void DailyTasksClientModel::Describe(Data::Json::JsonReader& r) {
    r.Required("nextReset", NextReset);
    r.Member("tasks", Tasks);
    r.Member("currentDay", CurrentDay);
    r.Member("weeklyProgress", WeeklyProgress);
}

// The four daily-task responses inherit this method, so a change here affects them all.
void DailyTasksResponse::Describe(Data::Json::JsonReader& r) { r.Required("dailyTasksModel", DailyTasksModel); }

}  // namespace ClientApi::Models

namespace Services::DailyTask {

// Each inner pair starts with a string, which makes the list a JSON object, such as
// {"taskId":"t1","progress":3,"completed":false}.
void to_json(nlohmann::json& j, const DailyTaskUpdateData& update) {
    j = {{"taskId", update.TaskId}, {"progress", update.Value}, {"completed", update.IsTaskComplete}};
}

}  // namespace Services::DailyTask
