#pragma once
// The wire models of the daily tasks. Every daily-task function answers the whole daily-tasks
// state under "dailyTasksModel"; a progress batch is a list of DailyTaskUpdateData.
//
// Reading (Data::Json rules): "dailyTasksModel", its "nextReset" and each task's "id" are
// required (without them the state cannot be scheduled or matched to a task); absent lists stay
// empty, other absent members keep their defaults; a member of the wrong kind makes the whole
// answer unreadable.

#include "app/time/DateTime.hpp"
#include "backend/BackendErrors.hpp"
#include "data/json/JsonReader.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ClientApi::Models {

struct DailyTasksClientModel {
    struct DailyTask {
        std::string Id;          // "id": the key into the daily tasks configuration
        int Progress = 0;        // "progress"
        bool Collected = false;  // "collected": the task's reward was paid
        void Describe(Data::Json::JsonReader& r);
    };
    struct DailyProgress {
        std::string RewardId;    // "id": the day's reward
        bool Completed = false;  // "completed": every task of that day was done
        bool Collected = false;  // "collected": the day's reward was paid
        void Describe(Data::Json::JsonReader& r);
    };

    Core::DateTime NextReset;                  // "nextReset"
    std::vector<DailyTask> Tasks;              // "tasks"
    int CurrentDay = 0;                        // "currentDay": today's index in the track
    std::vector<DailyProgress> WeeklyProgress;  // "weeklyProgress", in day order

    void Describe(Data::Json::JsonReader& r);
};

struct DailyTasksResponse : BackendResponse {
    DailyTasksClientModel DailyTasksModel;  // "dailyTasksModel" (required)
    void Describe(Data::Json::JsonReader& r);
};
struct GetDailyTasksResponse : DailyTasksResponse {};
struct SetDailyTasksResponse : DailyTasksResponse {};
struct CollectDailyTaskRewardResponse : DailyTasksResponse {};
struct CollectDailyRewardResponse : DailyTasksResponse {};

}  // namespace ClientApi::Models

namespace Services::DailyTask {

// One progress report of one task.
struct DailyTaskUpdateData {
    std::string TaskId;           // "taskId"
    int Value = 0;                // "progress": the task's whole counter now, not an increment
    bool IsTaskComplete = false;  // "completed": the counter reached the task's required value
};

void to_json(nlohmann::json& j, const DailyTaskUpdateData& update);

}  // namespace Services::DailyTask

// A report hashes as its task id.
template <>
struct std::hash<Services::DailyTask::DailyTaskUpdateData> {
    std::size_t operator()(const Services::DailyTask::DailyTaskUpdateData& update) const noexcept {
        return std::hash<std::string>{}(update.TaskId);
    }
};
