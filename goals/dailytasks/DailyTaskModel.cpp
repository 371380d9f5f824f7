/*
 * Compares progress with the requirement: 5 of 5 is completed, 4 of 5 is not.
 */
#include "goals/dailytasks/DailyTaskModel.hpp"

namespace Models {

bool DailyTaskInfo::Completed() const {
    if (!DailyTaskData || !DailyTaskData->RequirementData) return false;
    return Progress >= DailyTaskData->RequirementData->RequiredValue;
}

}  // namespace Models
