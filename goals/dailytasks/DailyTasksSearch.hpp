#pragma once
// The daily task search: a task's search button points the player at a place where the task can
// be advanced. The dispatcher hands the task's requirement data to the handler of its exact
// class; a class without a handler is logged ("Unhandled daily task requirement data type ...").
//
// Each kind has its rule: merge (the items of the lowest-level group of alike, touching,
// playable mergeable items with at least the task's minimum per merge), collecting currency or
// energy (an item of the chain of the configured searchable item, else the HUD's counter),
// spending energy (the cheapest obstacle to wear down that no worker works on), spending
// currency (a running work worth skipping, or by a coin toss a generating building, else the
// HUD's market button), opening chests, clearing obstacles, the market (its HUD button),
// character quests (by a coin toss a character with an active quest, else the HUD's characters
// button) and story quests (the panel's entry of the active quest furthest from done, scrolled
// into view). Among several map items the one nearest to the camera is pointed at. The arrow
// shows for 3 s; a search that finds nothing points at nothing. Collecting fireflies is not
// searched (logged).

#include "data/CurrencyType.hpp"
#include "data/config/QuestConfigs.hpp"
#include "app/signals/SignalFieldTypes.hpp"
#include "engine/core/Vector.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SignalBus;
}
namespace engine {
class ViewObject;
}
namespace Game::Map {
class IItemsModelsCollection;
class IFieldDataProvider;
namespace MapItems {
class BaseMapItemModel;
}
}  // namespace Game::Map
namespace Quests {
class ICharactersQuestsDataProvider;
}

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

// One obstacle as the obstacle searches see it.
struct SearchObstacle {
    std::string runtimeId;
    bool degradable = true;
    int statesLeft = 0;        // the state count minus the current state index
    int energyToDestroy = 0;   // of its current state
    bool worked = false;       // a work on it is in progress
};
// The degradable obstacles with the fewest states left (every tie, in list order); none when
// the list is empty.
std::vector<std::string> WeakestObstacles(const std::vector<SearchObstacle>& obstacles);
// The degradable obstacles without a work whose current state costs the least energy (every tie).
std::vector<std::string> CheapestObstaclesToWearDown(const std::vector<SearchObstacle>& obstacles);

// The coin of the spend-currency and character-quest searches: a 32-bit xorshift (13, 17, 5),
// stepped once after seeding; a toss is the state's lowest bit, then a step.
class SearchCoin {
public:
    explicit SearchCoin(std::uint32_t seed) : x_(seed) { Step(); }
    bool Next() {
        const bool bit = (x_ & 1u) != 0;
        Step();
        return bit;
    }

private:
    void Step() {
        x_ ^= x_ << 13;
        x_ ^= x_ >> 17;
        x_ ^= x_ << 5;
    }
    std::uint32_t x_;
};

// The HUD elements a search may point at.
enum class SearchHudElement { SoftCurrency, HardCurrency, Energy, MarketButton, CharactersQuestsButton };

// The HUD's side of the searches, bound with the HUD: the element of a kind while it is shown.
class IDailyTaskSearchHud {
public:
    virtual ~IDailyTaskSearchHud() = default;
    virtual engine::ViewObject* Element(SearchHudElement element) const = 0;
};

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
        // The HUD's element of that kind; null while it is not there.
        std::function<engine::ViewObject*(SearchHudElement)> hudElement;
        // The story panel's entry of that quest, scrolled into view; null when it has none.
        std::function<engine::ViewObject*(const std::string& questId)> storyQuestEntry;
        // The configured searchable item of a currency (Soft, Hard, Location) or, for None, of
        // energy; empty for none.
        std::function<std::string(Models::CurrencyType)> searchableItem;
        const Quests::ICharactersQuestsDataProvider* characterQuests = nullptr;
        // A work on the item is in progress.
        std::function<bool(const std::string& runtimeId)> workInProgress;
        // The items of the running works whose skip now costs 2 gems or more.
        std::function<std::vector<std::string>()> worksWorthSkipping;
        // The design's state-0 generation rules make something (Count above 0).
        std::function<bool(const std::string& designId)> generates;
        // The coin tosses of the spend-currency and of the character-quest searches (one coin each).
        std::function<bool()> spendCurrencyCoin;
        std::function<bool()> characterQuestsCoin;
    };
    explicit DailyTasksSearchHandler(Dependencies dependencies) : d_(std::move(dependencies)) {}

    void Search(const ConfigsData::DailyTasks::Requirements::DailyTaskRequirementData& requirementData) override;
    // The items the merge search considers now.
    std::vector<SearchItem> CollectItems() const;

private:
    void SearchMerge(int minimumItemsPerMerge);
    void SearchStoryQuests();
    void SearchCollect(Models::CurrencyType type, bool energy);
    void SearchSpendCurrency(Models::CurrencyType type);
    void SearchSpendEnergy();
    void SearchChests();
    void SearchObstacles();
    void SearchCharacterQuests();
    // The searches' lookups over the playable items.
    std::vector<std::string> Playable(const std::function<bool(const Game::Map::MapItems::BaseMapItemModel&)>& which) const;
    std::vector<SearchObstacle> Obstacles() const;
    std::vector<std::string> CharactersWithActiveQuests() const;
    std::vector<std::string> CharactersReadyToComplete(const std::vector<std::string>& runtimeIds) const;
    std::optional<std::string> Nearest(const std::vector<std::string>& ids) const;
    void HighlightMapItem(const std::string& runtimeId, ::Guidance::PointerArrow::PointerArrowPosition side);
    // False when the HUD has no such element.
    bool HighlightHud(SearchHudElement element, ::Guidance::PointerArrow::PointerArrowPosition side);

    Dependencies d_;
};

}  // namespace Services::DailyTask
