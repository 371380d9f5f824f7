#pragma once
// Read-only access to the daily-task model, for the daily tasks service, its window and the HUD.

#include "goals/dailytasks/DailyTaskModel.hpp"

#include <vector>

namespace Services::DailyTask {

class IDailyTasksDataProvider {
public:
    virtual ~IDailyTasksDataProvider() = default;
    // Entries without a design record are tasks the configuration does not know: pass them by.
    virtual const std::vector<Models::DailyTaskInfo>& ActiveTasks() const = 0;
    virtual const std::vector<Models::DailyProgressInfo>& WeeklyProgress() const = 0;
    // The model's NextUpdateTime.
    virtual Core::DateTime NextResetTime() const = 0;
    virtual int CurrentDay() const = 0;
};

class DailyTasksDataProvider final : public IDailyTasksDataProvider {
public:
    explicit DailyTasksDataProvider(const Models::DailyTaskModel& model) : model_(model) {}

    const std::vector<Models::DailyTaskInfo>& ActiveTasks() const override { return model_.ActiveTasks; }
    const std::vector<Models::DailyProgressInfo>& WeeklyProgress() const override { return model_.WeeklyProgress; }
    Core::DateTime NextResetTime() const override { return model_.NextUpdateTime; }
    int CurrentDay() const override { return model_.CurrentDay; }

private:
    const Models::DailyTaskModel& model_;
};

}  // namespace Services::DailyTask
