/*
 * Turns a daily task's requirement into at most one highlight signal that points the player at
 * something to act on. Search picks a branch by the requirement's runtime type. The branch gathers
 * runtime ids from the item collection or the quest service, the free functions narrow them down,
 * Nearest keeps the one closest to the camera, and HighlightMapItem or HighlightHud fires the
 * signal. Several branches turn to other items or a HUD element when their first search finds
 * nothing. The callbacks in d_ may be unset, which counts as an empty or false answer.
 */
#include "goals/dailytasks/DailyTasksSearch.hpp"

#include "app/signals/Signals.hpp"
#include "data/config/FieldObjectData.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/MapItems/ChestItemModel.hpp"
#include "field/MapItems/DegradeItemModels.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "field/MapItems/SimpleItemModels.hpp"
#include "goals/quests/CharacterQuests.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace Services::DailyTask {

// Tells whether two items of the same size overlap or share a stretch of edge; meeting at a corner
// alone does not count. For size 2x2, pivots 2 apart in x and 1 in y are neighbours (2 <= 2 and 1
// < 2), while 2 and 2 fail both halves. The 1x1 case is the same rule in short form: a diagonal
// gives 1 + 1 = 2 and is refused.
bool PivotsNeighbour(engine::Vector2Int p, engine::Vector2Int q, engine::Vector2Int size) {
    const int dx = std::abs(p.x - q.x), dy = std::abs(p.y - q.y);
    if (size.x == 1 && size.y == 1) return dx + dy < 2;
    return (dx < size.x && dy <= size.y) || (dx <= size.x && dy < size.y);
}

// Returns the runtime ids of items in connected groups of at least minimumGroup of one design,
// keeping just the groups of the lowest level found. Groups of different designs on that level are
// returned together, so distance can decide between them. With a minimum of 3, three touching
// items of level 2 and four of level 1 yield the four.
std::vector<std::string> MergeSearchCandidates(const std::vector<SearchItem>& items, int minimumGroup) {
    using Group = std::vector<const SearchItem*>;
    std::vector<Group> result;
    std::vector<std::string> designs;
    for (const auto& item : items)
        if (std::find(designs.begin(), designs.end(), item.designId) == designs.end()) designs.push_back(item.designId);
    for (const auto& design : designs) {
        std::vector<const SearchItem*> own;
        for (const auto& item : items)
            if (item.designId == design && item.playable && item.mergeable) own.push_back(&item);
        // The emptiness test matters for a minimum of zero or less, where the count alone would
        // let an empty list reach front() below.
        if (own.empty() || static_cast<int>(own.size()) < minimumGroup) continue;
        // Groups of earlier designs lie before this index. Joining must not reach them, because it
        // compares positions and not designs.
        const std::size_t first = result.size();
        // One size stands for the whole design, so its items are expected to share it.
        const engine::Vector2Int size = own.front()->size;
        std::vector<std::pair<const SearchItem*, std::size_t>> placed;  // item -> its group, in placement order
        // An item enters the first group it touches even when it bridges two. With 1x1 pivots in
        // the order (0,0), (2,0), (1,0), the first two open separate groups and the third enters
        // the first, leaving the passes below to unite them.
        for (const SearchItem* item : own) {
            std::size_t group = result.size();
            for (const auto& [other, index] : placed) {
                if (PivotsNeighbour(item->pivot, other->pivot, size)) {
                    group = index;
                    break;
                }
            }
            // An index still equal to the size means no neighbour was found, and the new group
            // lands exactly there.
            if (group == result.size()) result.emplace_back();
            result[group].push_back(item);
            placed.emplace_back(item, group);
        }
        // Join touching groups of this design until a pass joins nothing.
        for (bool joined = true; joined;) {
            joined = false;
            for (std::size_t g = result.size(); g-- > first + 1;) {
                for (std::size_t e = first; e < g && !joined; ++e) {
                    bool touch = false;
                    for (const SearchItem* a : result[g])
                        for (const SearchItem* b : result[e]) touch = touch || PivotsNeighbour(a->pivot, b->pivot, size);
                    if (!touch) continue;
                    result[e].insert(result[e].end(), result[g].begin(), result[g].end());
                    // Erasing shifts the later groups and invalidates g, so both loops stop at
                    // once and a new pass starts from the end.
                    result.erase(result.begin() + static_cast<std::ptrdiff_t>(g));
                    joined = true;
                }
                if (joined) break;
            }
        }
        // Going backwards keeps the indices still to be visited valid while erasing. Groups of
        // earlier designs are visited again but stay, having already met the minimum.
        for (std::size_t g = result.size(); g-- > 0;)
            if (static_cast<int>(result[g].size()) < minimumGroup) result.erase(result.begin() + static_cast<std::ptrdiff_t>(g));
    }
    // A negative level cannot set the minimum. If no group has a level of zero or more, lowest
    // stays at the int maximum, the negative groups do not match it and the result is empty.
    int lowest = std::numeric_limits<int>::max();
    for (const auto& group : result)
        if (group.front()->level >= 0) lowest = std::min(lowest, group.front()->level);
    std::vector<std::string> ids;
    for (const auto& group : result) {
        if (group.front()->level != lowest) continue;
        for (const SearchItem* item : group) ids.push_back(item->runtimeId);
    }
    return ids;
}

// Picks the id closest to the camera, the earlier one on a tie. A single id, or a list without a
// position source, returns its first entry unmeasured.
std::optional<std::string> GetNearest(const std::vector<std::string>& ids,
                                      const std::function<engine::Vector3(const std::string&)>& position, engine::Vector3 camera) {
    if (ids.empty()) return std::nullopt;
    if (ids.size() == 1 || !position) return ids.front();
    std::optional<std::string> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& id : ids) {
        const engine::Vector3 p = position(id);
        const float dx = p.x - camera.x, dy = p.y - camera.y, dz = p.z - camera.z;
        // Squared distances order the same way as real ones, so no root is needed: offsets (3,4,0)
        // give 25 and beat (6,0,0) with 36.
        const float distance = dx * dx + dy * dy + dz * dz;
        if (!best || distance < bestDistance) {
            best = id;
            bestDistance = distance;
        }
    }
    return best;
}

// Returns the index of the largest required-to-progress ratio, or -1 for an empty list. (10, 5)
// gives 2 and (6, 2) gives 3, so the second wins. A positive requirement with no progress divides
// to infinity and beats every finite ratio; among several of these the first stays, because the
// comparison is strict.
int ChooseStoryQuest(const std::vector<std::pair<int, int>>& requiredAndProgress) {
    if (requiredAndProgress.empty()) return -1;
    // Index 0 stands when no ratio can be compared, for example when all are 0/0.
    int chosen = 0;
    float best = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < requiredAndProgress.size(); ++i) {
        // The casts must come before the division: integer division by a progress of 0 is
        // undefined, and 10 / 4 would lose its fraction.
        const float value = static_cast<float>(requiredAndProgress[i].first) / static_cast<float>(requiredAndProgress[i].second);
        if (value > best) {  // NaN (0/0) never compares larger
            best = value;
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

// Flattens the live items into plain records, so that MergeSearchCandidates needs no services.
// Items that are not playable are kept here and filtered there; one without base data counts as
// not mergeable.
std::vector<SearchItem> DailyTasksSearchHandler::CollectItems() const {
    std::vector<SearchItem> list;
    if (!d_.items) return list;
    for (const auto& model : d_.items->Items()) {
        if (!model) continue;
        SearchItem item;
        item.runtimeId = model->RuntimeId();
        item.designId = model->DesignId();
        item.size = model->Size();
        item.playable = model->Playable();
        const auto* data = model->BaseObjectData();
        item.mergeable = data != nullptr && data->Mergeable;
        item.level = d_.items->GetLevelByDesignId(item.designId);
        if (d_.field) item.pivot = d_.field->GetItemFieldPosition(item.runtimeId).ArrayIndices;
        list.push_back(std::move(item));
    }
    return list;
}

// Returns all degradable obstacles tied for the fewest states left: 3, 1, 1 gives the last two.
// The result is empty when none is degradable, which SearchObstacles takes as its cue to look for
// houses.
std::vector<std::string> WeakestObstacles(const std::vector<SearchObstacle>& obstacles) {
    int fewest = std::numeric_limits<int>::max();
    for (const auto& o : obstacles)
        if (o.degradable) fewest = std::min(fewest, o.statesLeft);
    std::vector<std::string> ids;
    for (const auto& o : obstacles)
        if (o.degradable && o.statesLeft == fewest) ids.push_back(o.runtimeId);
    return ids;
}

// Selects by energy in the same two passes. Obstacles being worked on are left out of both, since
// a busy one could otherwise set a minimum that no eligible obstacle matches.
std::vector<std::string> CheapestObstaclesToWearDown(const std::vector<SearchObstacle>& obstacles) {
    int cheapest = std::numeric_limits<int>::max();
    for (const auto& o : obstacles)
        if (o.degradable && !o.worked) cheapest = std::min(cheapest, o.energyToDestroy);
    std::vector<std::string> ids;
    for (const auto& o : obstacles)
        if (o.degradable && !o.worked && o.energyToDestroy == cheapest) ids.push_back(o.runtimeId);
    return ids;
}

// Compares the exact runtime type, so a class derived from one of these requirements would not
// enter its parent's branch. The match is also what makes each static_cast valid. Types without a
// branch are logged and highlight nothing.
void DailyTasksSearchHandler::Search(const ConfigsData::DailyTasks::Requirements::DailyTaskRequirementData& data) {
    using namespace ConfigsData::DailyTasks::Requirements;
    using Side = ::Guidance::PointerArrow::PointerArrowPosition;
    const std::type_index type = typeid(data);
    if (type == typeid(MergeRequirementData)) {
        SearchMerge(static_cast<const MergeRequirementData&>(data).MinimumItemsPerMerge);
        return;
    }
    if (type == typeid(StoryQuestsRequirementData)) {
        SearchStoryQuests();
        return;
    }
    if (type == typeid(CollectCurrencyRequirementData)) {
        SearchCollect(static_cast<const CollectCurrencyRequirementData&>(data).RequiredCurrencyType, false);
        return;
    }
    if (type == typeid(CollectEnergyRequirementData)) {
        SearchCollect(Models::CurrencyType::None, true);
        return;
    }
    if (type == typeid(SpendCurrencyRequirementData)) {
        SearchSpendCurrency(static_cast<const SpendCurrencyRequirementData&>(data).RequiredCurrencyType);
        return;
    }
    if (type == typeid(SpendEnergyRequirementData)) {
        SearchSpendEnergy();
        return;
    }
    if (type == typeid(OpenChestsRequirementData)) {
        SearchChests();
        return;
    }
    if (type == typeid(DestroyObstaclesRequirementData)) {
        SearchObstacles();
        return;
    }
    if (type == typeid(MarketPurchaseRequirementData)) {
        HighlightHud(SearchHudElement::MarketButton, Side::Left);
        return;
    }
    if (type == typeid(CharactersQuestsRequirementData)) {
        SearchCharacterQuests();
        return;
    }
    // Logs the part after the last dot, so "A.B" becomes "B". Without a dot, rfind returns npos,
    // adding 1 wraps to 0, and the whole name is kept.
    std::string name(data.TypeName());
    engine::log::Error("Unhandled daily task requirement data type {}", name.substr(name.rfind('.') + 1));
}

// The predicate runs only during this call, so callers can capture this or their locals in it.
std::vector<std::string> DailyTasksSearchHandler::Playable(
    const std::function<bool(const Game::Map::MapItems::BaseMapItemModel&)>& which) const {
    std::vector<std::string> ids;
    if (!d_.items) return ids;
    for (const auto& item : d_.items->Items())
        if (item && item->Playable() && which(*item)) ids.push_back(item->RuntimeId());
    return ids;
}

std::vector<SearchObstacle> DailyTasksSearchHandler::Obstacles() const {
    std::vector<SearchObstacle> list;
    if (!d_.items) return list;
    for (const auto& item : d_.items->Items()) {
        const auto* obstacle = dynamic_cast<const Game::Map::MapItems::ObstacleItemModel*>(item.get());
        if (obstacle == nullptr || !item->Playable()) continue;
        SearchObstacle o;
        o.runtimeId = item->RuntimeId();
        o.degradable = obstacle->Degradable();
        // The current state counts as left: 4 states at index 1 give 3.
        o.statesLeft = obstacle->StateCount() - obstacle->CurrentStateIndex();
        const auto* state = obstacle->CurrentState();
        // An obstacle without a current state costs 0 and therefore ranks among the cheapest.
        o.energyToDestroy = state != nullptr ? state->EnergyToDestroy : 0;
        o.worked = d_.workInProgress && d_.workInProgress(o.runtimeId);
        list.push_back(std::move(o));
    }
    return list;
}

// Gives one runtime id per character, however many active quests it has. Characters with no
// playable item on the map are skipped, and the first item found stands for the design.
std::vector<std::string> DailyTasksSearchHandler::CharactersWithActiveQuests() const {
    std::vector<std::string> ids;
    if (!d_.characterQuests || !d_.items) return ids;
    std::vector<std::string> designs;
    for (const auto& quest : d_.characterQuests->ActiveQuests())
        if (quest && std::find(designs.begin(), designs.end(), quest->CharacterDesignModelId) == designs.end())
            designs.push_back(quest->CharacterDesignModelId);
    for (const auto& design : designs) {
        const auto placed = d_.items->FindPlayableItemsWithDesignModelId(design);
        if (!placed.empty() && placed.front()) ids.push_back(placed.front()->RuntimeId());
    }
    return ids;
}

// Narrows the given ids to characters with a quest ready for completion, in the order of those
// quests. A character with two ready quests is listed once, and ids that no longer resolve to an
// item are passed over.
std::vector<std::string> DailyTasksSearchHandler::CharactersReadyToComplete(const std::vector<std::string>& runtimeIds) const {
    std::vector<std::string> ids;
    if (!d_.characterQuests || !d_.items || runtimeIds.empty()) return ids;
    for (const auto& quest : d_.characterQuests->GetReadyForCompletionCharactersQuests()) {
        if (!quest) continue;
        for (const auto& id : runtimeIds) {
            const auto item = d_.items->GetItemModel(id);
            if (!item || item->DesignId() != quest->CharacterDesignModelId) continue;
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
            break;
        }
    }
    return ids;
}

// Measures from a default vector when no camera source is set.
std::optional<std::string> DailyTasksSearchHandler::Nearest(const std::vector<std::string>& ids) const {
    return GetNearest(ids, d_.itemPosition, d_.cameraPosition ? d_.cameraPosition() : engine::Vector3{});
}

void DailyTasksSearchHandler::HighlightMapItem(const std::string& runtimeId, ::Guidance::PointerArrow::PointerArrowPosition side) {
    Signals::Quests::HighlightMapItemSignal signal;
    signal.ItemRuntimeId = runtimeId;
    signal.WhereToShow = side;
    signal.MoveCamera = true;
    signal.HighlightDuration = 3.0f;
    d_.signalBus.Fire(signal);
}

// Returns false and fires nothing when the element cannot be found, so the signal never carries a
// null target.
bool DailyTasksSearchHandler::HighlightHud(SearchHudElement element, ::Guidance::PointerArrow::PointerArrowPosition side) {
    engine::ViewObject* target = d_.hudElement ? d_.hudElement(element) : nullptr;
    if (target == nullptr) return false;
    Signals::Quests::HighlightUIItemSignal signal;
    signal.TargetUI = target;
    signal.WhereToShow = side;
    signal.Duration = 3.0f;
    d_.signalBus.Fire(signal);
    return true;
}

// Looks for a map item tied to the resource first, then falls back by resource: the energy, soft
// or hard HUD element, or for Location a quest character. Energy has no currency type of its own,
// so the flag selects it and type is then ignored.
void DailyTasksSearchHandler::SearchCollect(Models::CurrencyType type, bool energy) {
    using Side = ::Guidance::PointerArrow::PointerArrowPosition;
    if (!energy && type != Models::CurrencyType::Soft && type != Models::CurrencyType::Hard && type != Models::CurrencyType::Location) {
        engine::log::Error("Unhandled CurrencyType");
        return;
    }
    // CurrencyType::None is the key under which the callback is asked for energy.
    const std::string searchable = d_.searchableItem ? d_.searchableItem(energy ? Models::CurrencyType::None : type) : std::string();
    std::vector<std::string> chain;
    if (!searchable.empty() && d_.items)
        d_.items->FindItemsOrProgression(searchable, chain, true, std::numeric_limits<int>::max());
    if (const auto nearest = Nearest(chain)) {
        HighlightMapItem(*nearest, Side::Top);
        return;
    }
    if (energy) {
        HighlightHud(SearchHudElement::Energy, Side::Bottom);
    } else if (type == Models::CurrencyType::Location) {
        // Characters ready to complete are preferred. Failing those, any with an active quest will
        // do, and with neither nothing is highlighted.
        auto characters = CharactersReadyToComplete(CharactersWithActiveQuests());
        if (characters.empty()) characters = CharactersWithActiveQuests();
        if (const auto nearest = Nearest(characters)) HighlightMapItem(*nearest, Side::Left);
    } else {
        HighlightHud(type == Models::CurrencyType::Soft ? SearchHudElement::SoftCurrency : SearchHudElement::HardCurrency, Side::Bottom);
    }
}

// Hard currency looks for works worth skipping, soft currency for generating buildings, and both
// end at the market button when the map offers nothing. Other types are logged.
void DailyTasksSearchHandler::SearchSpendCurrency(Models::CurrencyType type) {
    using Side = ::Guidance::PointerArrow::PointerArrowPosition;
    if (type == Models::CurrencyType::Hard) {
        const auto works = d_.worksWorthSkipping ? d_.worksWorthSkipping() : std::vector<std::string>();
        if (const auto nearest = Nearest(works)) {
            HighlightMapItem(*nearest, Side::Top);
            return;
        }
        HighlightHud(SearchHudElement::MarketButton, Side::Left);
        return;
    }
    if (type != Models::CurrencyType::Soft) {
        engine::log::Error("Unhandled currency type: {}", static_cast<int>(type));
        return;
    }
    // A false or missing answer skips the map and goes straight to the market button, even if a
    // generator is placed.
    const bool lookOnTheMap = d_.spendCurrencyCoin && d_.spendCurrencyCoin();
    if (lookOnTheMap) {
        const auto generators = Playable([this](const Game::Map::MapItems::BaseMapItemModel& item) {
            return dynamic_cast<const Game::Map::MapItems::BuildingItemModel*>(&item) != nullptr && d_.generates &&
                   d_.generates(item.DesignId());
        });
        if (const auto nearest = Nearest(generators)) {
            HighlightMapItem(*nearest, Side::Top);
            return;
        }
    }
    HighlightHud(SearchHudElement::MarketButton, Side::Left);
}

// Has no fallback: when each obstacle is busy or not degradable, no signal is fired.
void DailyTasksSearchHandler::SearchSpendEnergy() {
    if (const auto nearest = Nearest(CheapestObstaclesToWearDown(Obstacles())))
        HighlightMapItem(*nearest, ::Guidance::PointerArrow::PointerArrowPosition::Top);
}

// Obstacles are considered only when no playable chest exists.
void DailyTasksSearchHandler::SearchChests() {
    auto ids = Playable([](const Game::Map::MapItems::BaseMapItemModel& item) {
        return dynamic_cast<const Game::Map::MapItems::ChestItemModel*>(&item) != nullptr;
    });
    if (ids.empty()) ids = WeakestObstacles(Obstacles());
    if (const auto nearest = Nearest(ids)) HighlightMapItem(*nearest, ::Guidance::PointerArrow::PointerArrowPosition::Top);
}

// Unlike the energy search, this one also accepts obstacles already being worked on. Houses are
// the second choice.
void DailyTasksSearchHandler::SearchObstacles() {
    auto ids = WeakestObstacles(Obstacles());
    if (ids.empty())
        ids = Playable([](const Game::Map::MapItems::BaseMapItemModel& item) {
            return dynamic_cast<const Game::Map::MapItems::HouseItemModel*>(&item) != nullptr;
        });
    if (const auto nearest = Nearest(ids)) HighlightMapItem(*nearest, ::Guidance::PointerArrow::PointerArrowPosition::Top);
}

void DailyTasksSearchHandler::SearchCharacterQuests() {
    using Side = ::Guidance::PointerArrow::PointerArrowPosition;
    // The map is tried only on a true answer. The button serves both a false answer and a map
    // without matching characters.
    if (d_.characterQuestsCoin && d_.characterQuestsCoin()) {
        if (const auto nearest = Nearest(CharactersWithActiveQuests())) {
            HighlightMapItem(*nearest, Side::Left);
            return;
        }
    }
    HighlightHud(SearchHudElement::CharactersQuestsButton, Side::Top);
}

// Nothing is highlighted when no group reaches the minimum size.
void DailyTasksSearchHandler::SearchMerge(int minimumItemsPerMerge) {
    if (const auto nearest = Nearest(MergeSearchCandidates(CollectItems(), minimumItemsPerMerge)))
        HighlightMapItem(*nearest, ::Guidance::PointerArrow::PointerArrowPosition::Top);
}

void DailyTasksSearchHandler::SearchStoryQuests() {
    // The decltype call builds an empty list of the callback's own return type, which ends at the
    // chosen < 0 check.
    const auto quests = d_.storyQuests ? d_.storyQuests() : decltype(d_.storyQuests())();
    std::vector<std::pair<int, int>> values;
    for (const auto& [quest, progress] : quests) {
        // Only the first completion condition is weighed; a quest without one gets 0. Each quest
        // adds exactly one value, which keeps the chosen index valid for quests.
        const int required = quest && !quest->QuestCompletionConditions.empty() && quest->QuestCompletionConditions.front()
                                 ? quest->QuestCompletionConditions.front()->RequiredEventsCount
                                 : 0;
        values.emplace_back(required, progress);
    }
    const int chosen = ChooseStoryQuest(values);
    if (chosen < 0) return;
    const std::string& questId = quests[chosen].first->QuestId;
    engine::ViewObject* entry = d_.storyQuestEntry ? d_.storyQuestEntry(questId) : nullptr;
    if (entry == nullptr) {
        engine::log::Info("Daily task search: story quest {} has no entry in the quest panel", questId);
        return;
    }
    // Fired directly because the target is a quest panel entry found by quest id, while
    // HighlightHud accepts only a SearchHudElement.
    Signals::Quests::HighlightUIItemSignal signal;
    signal.TargetUI = entry;
    signal.WhereToShow = ::Guidance::PointerArrow::PointerArrowPosition::Right;
    signal.Duration = 3.0f;
    d_.signalBus.Fire(signal);
}

}  // namespace Services::DailyTask
