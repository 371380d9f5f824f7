#include "goals/dailytasks/DailyTasksSearch.hpp"

#include "app/signals/Signals.hpp"
#include "data/config/FieldObjectData.hpp"
#include "engine/core/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "field/FieldDataProvider.hpp"
#include "field/ItemsModelsCollection.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

namespace Services::DailyTask {

bool PivotsNeighbour(engine::Vector2Int p, engine::Vector2Int q, engine::Vector2Int size) {
    const int dx = std::abs(p.x - q.x), dy = std::abs(p.y - q.y);
    if (size.x == 1 && size.y == 1) return dx + dy < 2;
    return (dx < size.x && dy <= size.y) || (dx <= size.x && dy < size.y);
}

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
        if (own.empty() || static_cast<int>(own.size()) < minimumGroup) continue;
        const std::size_t first = result.size();
        const engine::Vector2Int size = own.front()->size;
        std::vector<std::pair<const SearchItem*, std::size_t>> placed;  // item -> its group, in placement order
        for (const SearchItem* item : own) {
            std::size_t group = result.size();
            for (const auto& [other, index] : placed) {
                if (PivotsNeighbour(item->pivot, other->pivot, size)) {
                    group = index;
                    break;
                }
            }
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
                    result.erase(result.begin() + static_cast<std::ptrdiff_t>(g));
                    joined = true;
                }
                if (joined) break;
            }
        }
        for (std::size_t g = result.size(); g-- > 0;)
            if (static_cast<int>(result[g].size()) < minimumGroup) result.erase(result.begin() + static_cast<std::ptrdiff_t>(g));
    }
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

std::optional<std::string> GetNearest(const std::vector<std::string>& ids,
                                      const std::function<engine::Vector3(const std::string&)>& position, engine::Vector3 camera) {
    if (ids.empty()) return std::nullopt;
    if (ids.size() == 1 || !position) return ids.front();
    std::optional<std::string> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& id : ids) {
        const engine::Vector3 p = position(id);
        const float dx = p.x - camera.x, dy = p.y - camera.y, dz = p.z - camera.z;
        const float distance = dx * dx + dy * dy + dz * dz;
        if (!best || distance < bestDistance) {
            best = id;
            bestDistance = distance;
        }
    }
    return best;
}

int ChooseStoryQuest(const std::vector<std::pair<int, int>>& requiredAndProgress) {
    if (requiredAndProgress.empty()) return -1;
    int chosen = 0;
    float best = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < requiredAndProgress.size(); ++i) {
        const float value = static_cast<float>(requiredAndProgress[i].first) / static_cast<float>(requiredAndProgress[i].second);
        if (value > best) {  // NaN (0/0) never compares larger
            best = value;
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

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

void DailyTasksSearchHandler::Search(const ConfigsData::DailyTasks::Requirements::DailyTaskRequirementData& data) {
    using namespace ConfigsData::DailyTasks::Requirements;
    const std::type_index type = typeid(data);
    if (type == typeid(MergeRequirementData)) {
        SearchMerge(static_cast<const MergeRequirementData&>(data).MinimumItemsPerMerge);
        return;
    }
    if (type == typeid(StoryQuestsRequirementData)) {
        SearchStoryQuests();
        return;
    }
    std::string name(data.TypeName());
    engine::log::Error("Unhandled daily task requirement data type {}", name.substr(name.rfind('.') + 1));
}

void DailyTasksSearchHandler::SearchMerge(int minimumItemsPerMerge) {
    const auto candidates = MergeSearchCandidates(CollectItems(), minimumItemsPerMerge);
    const auto nearest = GetNearest(candidates, d_.itemPosition, d_.cameraPosition ? d_.cameraPosition() : engine::Vector3{});
    if (!nearest) return;
    Signals::Quests::HighlightMapItemSignal signal;
    signal.ItemRuntimeId = *nearest;
    signal.WhereToShow = ::Guidance::PointerArrow::PointerArrowPosition::Top;
    signal.MoveCamera = true;
    signal.HighlightDuration = 3.0f;
    d_.signalBus.Fire(signal);
}

void DailyTasksSearchHandler::SearchStoryQuests() {
    const auto quests = d_.storyQuests ? d_.storyQuests() : decltype(d_.storyQuests())();
    std::vector<std::pair<int, int>> values;
    for (const auto& [quest, progress] : quests) {
        const int required = quest && !quest->QuestCompletionConditions.empty() && quest->QuestCompletionConditions.front()
                                 ? quest->QuestCompletionConditions.front()->RequiredEventsCount
                                 : 0;
        values.emplace_back(required, progress);
    }
    const int chosen = ChooseStoryQuest(values);
    if (chosen < 0) return;
    // The story quest panel of the HUD points at the entry; without the panel the choice is logged.
    engine::log::Info("Daily task search: story quest {} is the one to advance", quests[chosen].first->QuestId);
}

}  // namespace Services::DailyTask
