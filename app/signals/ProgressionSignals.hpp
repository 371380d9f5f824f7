#pragma once
// Dialogs, discoveries, daily tasks and tutorials.

#include "app/signals/SignalFieldTypes.hpp"

#include <memory>
#include <string>
#include <utility>

namespace Signals::Dialogs {

// Open and run the character dialog with this id.
struct InitDialogSignal {
    std::string Id;
};

// The dialog advanced to its next line.
struct DialogueProgressSignal {};

// A dialog finished.
struct DialogCompleteSignal {
    std::string DialogId;

    explicit DialogCompleteSignal(std::string dialogId) : DialogId(std::move(dialogId)) {}
};

}  // namespace Signals::Dialogs

namespace Signals::Discoveries {

// An item design was discovered for the first time, where it appeared.
struct UnlockDiscoveryItemSignal {
    std::string DesignId;
    ::Game::Map::CellCoordinates CellCoordinates;
};

// The reward of a discovered item was collected.
struct DiscoveryRewardCollectedSignal {
    std::string Id;

    explicit DiscoveryRewardCollectedSignal(std::string id) : Id(std::move(id)) {}
};

// The discoveries badge must be recomputed.
struct DiscoveriesUpdateNotificationSignal {};

}  // namespace Signals::Discoveries

namespace Signals::DailyTasks {

// A daily task began to be tracked.
struct DailyTaskStartSignal {
    std::shared_ptr<::ConfigsData::DailyTasks::DailyTaskData> TaskData;
};

// A daily task was completed.
struct DailyTaskCompleteSignal {
    std::shared_ptr<::ConfigsData::DailyTasks::DailyTaskData> TaskData;
};

// The set of daily tasks was rebuilt.
struct DailyTasksUpdatedSignal {};

// Refresh the daily tasks at once.
struct ForceRefreshDailyTasksSignal {};

}  // namespace Signals::DailyTasks

namespace Signals::Tutorial {

// A scripted tutorial started.
struct HardTutorialStartedSignal {
    ::Tutorial::HardTutorial::HardTutorialType HardTutorialType{};
};

// A scripted tutorial finished.
struct HardTutorialCompleteSignal {
    ::Tutorial::HardTutorial::HardTutorialType Tutorial{};
};

// A tutorial step was completed.
struct TutorialStepCompleteSignal {
    std::string StepId;
};

// Asks for the running hard-tutorial step: the hard-tutorial service writes its step id ("" when
// none runs); with no service the answer stays "".
struct ActiveHardTutorialStepQuery {
    std::string StepId;
};

}  // namespace Signals::Tutorial
