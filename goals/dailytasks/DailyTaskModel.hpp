#pragma once
// The daily tasks as the game reads them: today's tasks with their design records, the
// day-reward track and the next renewal. One instance for the whole application; it is empty
// until the first answer is written into it, and each answer replaces its content whole
// (DailyTasksDataWriter). The rest of the game reads it through IDailyTasksDataProvider.

#include "app/time/DateTime.hpp"
#include "data/config/QuestConfigs.hpp"

#include <memory>
#include <string>
#include <vector>

namespace Models {

class DailyTaskInfo {
public:
    // `dailyTaskData` is null for a task the daily tasks configuration does not know.
    DailyTaskInfo(std::shared_ptr<ConfigsData::DailyTasks::DailyTaskData> dailyTaskData, int progress, bool collected)
        : DailyTaskData(std::move(dailyTaskData)), Progress(progress), Collected(collected) {}

    // The design record (shared with the configuration that holds it), or null.
    std::shared_ptr<ConfigsData::DailyTasks::DailyTaskData> DailyTaskData;
    int Progress = 0;
    bool Collected = false;

    // Progress has reached the record's required value. A task without a design record or
    // without requirement data is never completed.
    bool Completed() const;
};

struct DailyProgressInfo {
    std::string RewardId;
    bool Completed = false;
    bool Collected = false;
};

class DailyTaskModel {
public:
    std::vector<DailyTaskInfo> ActiveTasks;
    int CurrentDay = 0;
    std::vector<DailyProgressInfo> WeeklyProgress;
    Core::DateTime NextUpdateTime;  // the unset date until the first answer
};

}  // namespace Models
