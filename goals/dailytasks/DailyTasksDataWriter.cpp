/*
 * Converts a backend answer into the daily-task model. UpdateModel looks each task up through
 * FindRecord, builds both lists aside, then assigns all four fields.
 */
#include "goals/dailytasks/DailyTasksDataWriter.hpp"

#include "engine/core/Log.hpp"

namespace Services::DailyTask {

namespace {

using ConfigsData::DailyTasks::DailyTaskData;
using ConfigsData::DailyTasks::DailyTasksConfig;

// The record for `id`, sharing ownership with its configuration (so a reloaded configuration
// never leaves the model pointing at a freed record); null when the configuration lacks it.
std::shared_ptr<DailyTaskData> FindRecord(const std::shared_ptr<DailyTasksConfig>& config, const std::string& id) {
    if (!config) return nullptr;
    const DailyTaskData* found = config->GetDailyTask(id);
    if (found == nullptr) return nullptr;
    // GetDailyTask returns a const pointer, so the same address is sought in the list to obtain
    // the mutable record that the model stores.
    for (DailyTaskData& record : config->DailyTasks)
        if (&record == found) return std::shared_ptr<DailyTaskData>(config, &record);
    return nullptr;
}

}  // namespace

void DailyTasksDataWriter::UpdateModel(const ClientApi::Models::DailyTasksClientModel& model) {
    // Fetched once per write, so all tasks resolve against the same configuration even if it is
    // reloaded later.
    const std::shared_ptr<DailyTasksConfig> config = config_ ? config_() : nullptr;
    if (!config) engine::log::Error("DailyTasksDataWriter: no daily tasks configuration is loaded");

    std::vector<Models::DailyTaskInfo> tasks;
    tasks.reserve(model.Tasks.size());
    for (const auto& task : model.Tasks) {
        std::shared_ptr<DailyTaskData> record = FindRecord(config, task.Id);
        // This check has to precede the move below, which empties record.
        if (!record) engine::log::Error("Unknown daily task id {}", task.Id);
        tasks.emplace_back(std::move(record), task.Progress, task.Collected);
    }

    std::vector<Models::DailyProgressInfo> days;
    days.reserve(model.WeeklyProgress.size());
    for (const auto& day : model.WeeklyProgress) days.push_back({day.RewardId, day.Completed, day.Collected});

    // DailyTasksDataProvider returns references to these vectors, so element pointers kept across
    // a write dangle.
    model_.ActiveTasks = std::move(tasks);
    model_.CurrentDay = model.CurrentDay;
    model_.WeeklyProgress = std::move(days);
    model_.NextUpdateTime = model.NextReset;
}

}  // namespace Services::DailyTask
