#pragma once
// Writes a daily-tasks answer into the daily-task model, replacing its whole content (no answer
// is merged into the old state):
//   ActiveTasks     one entry per answer task, in order, with its design record looked up by id
//                   in the daily tasks configuration; an id the configuration lacks is logged
//                   ("Unknown daily task id <id>") and still added, without a design record;
//   CurrentDay      "currentDay";
//   WeeklyProgress  one entry per day of "weeklyProgress", in order (reward id, completed,
//                   collected), whatever the number of days;
//   NextUpdateTime  "nextReset".
// The new content is built first and then swapped in, so the model is never seen half written.

#include "backend/dailytasks/DailyTasksClientModels.hpp"
#include "goals/dailytasks/DailyTaskModel.hpp"

#include <functional>
#include <memory>

namespace Services::DailyTask {

class IDailyTasksDataWriter {
public:
    virtual ~IDailyTasksDataWriter() = default;
    virtual void UpdateModel(const ClientApi::Models::DailyTasksClientModel& model) = 0;
};

class DailyTasksDataWriter final : public IDailyTasksDataWriter {
public:
    // The configuration is asked for at each write (it may be reloaded); null when none is
    // loaded, in which case every task is unknown.
    using ConfigSource = std::function<std::shared_ptr<ConfigsData::DailyTasks::DailyTasksConfig>()>;

    DailyTasksDataWriter(Models::DailyTaskModel& model, ConfigSource config)
        : model_(model), config_(std::move(config)) {}

    void UpdateModel(const ClientApi::Models::DailyTasksClientModel& model) override;

private:
    Models::DailyTaskModel& model_;
    ConfigSource config_;
};

}  // namespace Services::DailyTask
