#pragma once
// The daily task search: a task's search button points the player at a place where the task can
// be advanced. The dispatcher hands the task's requirement data to the handler of its exact
// class; a class without a handler is logged ("Unhandled daily task requirement data type ...").
//
// Handlers built so far: merge (the items of the lowest-level group of alike, touching, playable
// mergeable items with at least the task's minimum per merge; the nearest to the camera is pointed
// at) and story quests (the active story quest whose first condition is furthest from done; its
// quest is announced for the HUD panel). The others are logged as not searchable yet.

#include "data/config/QuestConfigs.hpp"
#include "engine/core/Vector.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
}
namespace Game::Map {
class IItemsModelsCollection;
class IFieldDataProvider;
}  // namespace Game::Map

namespace Services::DailyTask {

// One map item as the merge search sees it.
struct SearchItem {
    std::string runtimeId;
    std::string designId;
    engine::Vector2Int pivot;  // field array indices
    engine::Vector2Int size{1, 1};
    bool playable = true;
    bool mergeable = true;
    int level = -1;  // the design's place in its chain; -1 outside any chain
};

// Two pivots of items of `size` touch or overlap (edges only, corners do not count).
bool PivotsNeighbour(engine::Vector2Int p, engine::Vector2Int q, engine::Vector2Int size);

// The runtime ids of the items of the merge groups that remain: groups per design built in
// registry order, joined while they touch, those with fewer than `minimumGroup` items dropped, and
// only the groups of the lowest level kept. Group order, then item order.
std::vector<std::string> MergeSearchCandidates(const std::vector<SearchItem>& items, int minimumGroup);

// The id nearest to `camera` (squared distance); the earlier one on a tie; a single id without
// asking for its position; none for no ids.
std::optional<std::string> GetNearest(const std::vector<std::string>& ids,
                                      const std::function<engine::Vector3(const std::string&)>& position,
                                      engine::Vector3 camera);

// The active story quest to point at: the largest RequiredEventsCount of the first condition
// divided by the progress (in float; no progress with a positive requirement is infinite; 0/0
// never wins); the first quest when none compares larger. -1 for no quests.
int ChooseStoryQuest(const std::vector<std::pair<int, int>>& requiredAndProgress);

class IDailyTasksSearchHandler {
public:
    virtual ~IDailyTasksSearchHandler() = default;
    virtual void Search(const ConfigsData::DailyTasks::Requirements::DailyTaskRequirementData& requirementData) = 0;
};

class DailyTasksSearchHandler final : public IDailyTasksSearchHandler {
public:
    struct Dependencies {
        engine::SignalBus& signalBus;
        const Game::Map::IItemsModelsCollection* items = nullptr;
        const Game::Map::IFieldDataProvider* field = nullptr;
        std::function<engine::Vector3(const std::string& runtimeId)> itemPosition;  // world position of an item's view
        std::function<engine::Vector3()> cameraPosition;
        // The active story quests with their progress, in configuration order.
        std::function<std::vector<std::pair<std::shared_ptr<ConfigsData::Quests::StoryQuestData>, int>>()> storyQuests;
    };
    explicit DailyTasksSearchHandler(Dependencies dependencies) : d_(std::move(dependencies)) {}

    void Search(const ConfigsData::DailyTasks::Requirements::DailyTaskRequirementData& requirementData) override;
    // The items the merge search considers now.
    std::vector<SearchItem> CollectItems() const;

private:
    void SearchMerge(int minimumItemsPerMerge);
    void SearchStoryQuests();

    Dependencies d_;
};

}  // namespace Services::DailyTask
