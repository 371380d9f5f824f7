#include "field/FieldDifference.hpp"

#include "engine/core/Log.hpp"
#include "field/FieldDataModel.hpp"
#include "field/ItemsCollectionDataModel.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/MapItems/ChestItemModel.hpp"
#include "field/MapItems/DegradeItemModels.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "field/MapItems/PlaceholderItemModel.hpp"
#include "field/MapItems/SimpleItemModels.hpp"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace ClientApi::Models {

using nlohmann::json;

namespace {

json CellJson(const FieldClientModel::CellInfo& c) { return {{"x", c.X}, {"y", c.Y}, {"r", c.RuntimeId}}; }

template <typename T>
json DifferenceJson(const Difference<T>& d) {
    json rem = json::array();
    json set = json::array();
    for (const T& e : d.Remove) {
        if constexpr (std::is_same_v<T, FieldClientModel::CellInfo>)
            rem.push_back(CellJson(e));
        else
            rem.push_back(EntryToJson(e));
    }
    for (const T& e : d.Set) {
        if constexpr (std::is_same_v<T, FieldClientModel::CellInfo>)
            set.push_back(CellJson(e));
        else
            set.push_back(EntryToJson(e));
    }
    return {{"rem", std::move(rem)}, {"set", std::move(set)}};
}

}  // namespace

bool FieldClientModelDifference::ItemDifference::IsEmpty() const {
    return Buildings.IsEmpty() && Characters.IsEmpty() && Chests.IsEmpty() && Collectables.IsEmpty() &&
           Obstacles.IsEmpty() && QuestElements.IsEmpty() && SpecialWorkers.IsEmpty() && BoostersMirror.IsEmpty() &&
           Mines.IsEmpty() && Houses.IsEmpty();
}

void to_json(json& j, const FieldClientModelDifference& d) {
    const auto& i = d.ItemDiff;
    j = {{"fieldDiff", {{"cells", DifferenceJson(d.FieldDiff.Cells)}}},
         {"itemDiff",
          {{"buildings", DifferenceJson(i.Buildings)},
           {"characters", DifferenceJson(i.Characters)},
           {"chests", DifferenceJson(i.Chests)},
           {"collectables", DifferenceJson(i.Collectables)},
           {"obstacles", DifferenceJson(i.Obstacles)},
           {"elements", DifferenceJson(i.QuestElements)},
           {"specialWorkers", DifferenceJson(i.SpecialWorkers)},
           {"boostersMirror", DifferenceJson(i.BoostersMirror)},
           {"mines", DifferenceJson(i.Mines)},
           {"houses", DifferenceJson(i.Houses)}}}};
}

}  // namespace ClientApi::Models

namespace Game::Map::FieldExtensions {

using Info = FieldClientModel;
using namespace MapItems;

namespace {

// ---- keys and equality ----
std::uint64_t Key(const Info::CellInfo& c) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.X)) << 32) | static_cast<std::uint32_t>(c.Y);
}
std::string_view Key(const Info::ItemInfo& e) { return e.RuntimeId; }

bool EqualEntities(const Info::CellInfo& a, const Info::CellInfo& b) { return a.RuntimeId == b.RuntimeId; }
bool EqualEntities(const Info::ItemInfo& a, const Info::ItemInfo& b) { return a.DesignId == b.DesignId; }
bool EqualEntities(const Info::BuildingInfo& a, const Info::BuildingInfo& b) {
    return a.DesignId == b.DesignId && a.Complete == b.Complete && a.LastGenerationTime == b.LastGenerationTime;
}
bool EqualEntities(const Info::GeneratorItemInfo& a, const Info::GeneratorItemInfo& b) {
    return a.DesignId == b.DesignId && a.ItemsLeftForGeneration == b.ItemsLeftForGeneration &&
           a.GenerationSeed == b.GenerationSeed;
}
bool EqualEntities(const Info::ObstacleInfo& a, const Info::ObstacleInfo& b) {
    return EqualEntities(static_cast<const Info::GeneratorItemInfo&>(a), static_cast<const Info::GeneratorItemInfo&>(b)) &&
           a.CurrentStateIndex == b.CurrentStateIndex;
}
bool EqualEntities(const Info::MineInfo& a, const Info::MineInfo& b) {
    return EqualEntities(static_cast<const Info::GeneratorItemInfo&>(a), static_cast<const Info::GeneratorItemInfo&>(b)) &&
           a.CurrentStateIndex == b.CurrentStateIndex;
}
bool EqualEntities(const Info::HouseInfo& a, const Info::HouseInfo& b) {
    return EqualEntities(static_cast<const Info::GeneratorItemInfo&>(a), static_cast<const Info::GeneratorItemInfo&>(b)) &&
           a.RestoreStateIndex == b.RestoreStateIndex && a.GenerationStateIndex == b.GenerationStateIndex &&
           a.NextGenerationTime == b.NextGenerationTime && a.PrepareGeneration == b.PrepareGeneration;
}

template <typename T>
using KeyOf = std::remove_cvref_t<decltype(Key(std::declval<const T&>()))>;

// "set": new entries (new-list order) whose key the old list lacks or whose state differs from the
// first old entry with that key; "rem": old entries (old-list order) whose key the new list lacks.
template <typename T>
ClientApi::Models::Difference<T> ListDifference(const std::vector<T>& oldList, const std::vector<T>& newList) {
    ClientApi::Models::Difference<T> d;
    std::unordered_map<KeyOf<T>, std::size_t> oldIndex;
    oldIndex.reserve(oldList.size());
    for (std::size_t i = 0; i < oldList.size(); ++i) oldIndex.emplace(Key(oldList[i]), i);
    std::unordered_set<KeyOf<T>> newKeys;
    newKeys.reserve(newList.size());
    for (const T& entry : newList) {
        newKeys.insert(Key(entry));
        const auto it = oldIndex.find(Key(entry));
        if (it == oldIndex.end() || !EqualEntities(oldList[it->second], entry)) d.Set.push_back(entry);
    }
    for (const T& entry : oldList)
        if (!newKeys.contains(Key(entry))) d.Remove.push_back(entry);
    return d;
}

void LogRemoveFailed(const Info::CellInfo& c) {
    engine::log::Error("Failed to remove:  x={} y={} r={}", c.X, c.Y, c.RuntimeId);
}
void LogRemoveFailed(const Info::ItemInfo& e) {
    engine::log::Error("Failed to remove:  r={} d={}", e.RuntimeId, e.DesignId);
}

template <typename T>
void ApplyList(std::vector<T>& list, const ClientApi::Models::Difference<T>& d) {
    if (d.IsEmpty()) return;
    // Key -> indices of the live entries with it, ascending. Keys are owned copies: the list may
    // be written while the index is in use.
    using StoredKey = std::conditional_t<std::is_same_v<KeyOf<T>, std::string_view>, std::string, KeyOf<T>>;
    std::unordered_map<StoredKey, std::vector<std::size_t>> index;
    index.reserve(list.size() + d.Set.size());
    for (std::size_t i = 0; i < list.size(); ++i) index[StoredKey(Key(list[i]))].push_back(i);
    std::vector<bool> removed(list.size(), false);
    for (const T& entry : d.Remove) {
        const auto it = index.find(StoredKey(Key(entry)));
        if (it == index.end() || it->second.empty()) {
            LogRemoveFailed(entry);
            continue;
        }
        removed[it->second.front()] = true;
        it->second.erase(it->second.begin());
    }
    for (const T& entry : d.Set) {
        auto& slots = index[StoredKey(Key(entry))];
        if (!slots.empty()) {
            list[slots.front()] = entry;
        } else {
            slots.push_back(list.size());
            list.push_back(entry);
            removed.push_back(false);
        }
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (removed[i]) continue;
        if (out != i) list[out] = std::move(list[i]);
        ++out;
    }
    list.resize(out);
}

template <typename T>
void AddItem(std::vector<T>& list, const BaseMapItemModel& model, T entry) {
    entry.DesignId = model.DesignId();
    entry.RuntimeId = model.RuntimeId();
    list.push_back(std::move(entry));
}

// A placeholder goes back into the list it came from, with the state it was read with.
void AddPlaceholder(Info::Items& items, const PlaceholderItemModel& placeholder) {
    nlohmann::json entry = placeholder.SavedState().is_object() ? placeholder.SavedState() : nlohmann::json::object();
    entry["d"] = placeholder.DesignId();
    entry["r"] = placeholder.RuntimeId();
    Info one;
    try {
        one = nlohmann::json{{"items", {{placeholder.SavedKind(), nlohmann::json::array({entry})}}}}.get<Info>();
    } catch (const std::exception& error) {
        engine::log::Error("FieldExtensions: placeholder {} cannot be written back: {}", placeholder.RuntimeId(),
                           error.what());
        return;
    }
    auto append = [](auto& to, auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    auto& o = one.ItemsModel;
    append(items.Buildings, o.Buildings);
    append(items.Characters, o.Characters);
    append(items.Chests, o.Chests);
    append(items.Collectables, o.Collectables);
    append(items.Obstacles, o.Obstacles);
    append(items.QuestElements, o.QuestElements);
    append(items.SpecialWorkers, o.SpecialWorkers);
    append(items.BoostersMirror, o.BoostersMirror);
    append(items.Mines, o.Mines);
    append(items.Houses, o.Houses);
}

}  // namespace

FieldClientModel Convert(const FieldDataModel& field, const ::Models::IItemsCollectionDataModel& collection) {
    FieldClientModel out;
    out.Field.MinX = field.MinX();
    out.Field.MaxX = field.MaxX();
    out.Field.MinY = field.MinY();
    out.Field.MaxY = field.MaxY();
    for (int x = 0; x < field.Width(); ++x)
        for (int y = 0; y < field.Height(); ++y) {
            const CellData* cell = field.GetCell(x, y);
            if (cell->HasItem())
                out.Field.Cells.push_back({cell->GridCoordinates.X, cell->GridCoordinates.Y, cell->RuntimeId});
        }
    auto& items = out.ItemsModel;
    for (const auto& model : collection.Items()) {
        if (!model) continue;
        const BaseMapItemModel& m = *model;
        if (const auto* b = dynamic_cast<const BuildingItemModel*>(&m)) {
            Info::BuildingInfo e;
            e.LastGenerationTime = b->LastGeneration();
            e.Complete = !b->BuildRequired();
            AddItem(items.Buildings, m, std::move(e));
        } else if (dynamic_cast<const CharacterItemModel*>(&m)) {
            AddItem(items.Characters, m, Info::ItemInfo{});
        } else if (const auto* c = dynamic_cast<const ChestItemModel*>(&m)) {
            Info::GeneratorItemInfo e;
            e.ItemsLeftForGeneration = c->ItemsLeftForGeneration();
            e.GenerationSeed = c->GenerationSeed();
            AddItem(items.Chests, m, std::move(e));
        } else if (dynamic_cast<const CollectableItemModel*>(&m)) {
            AddItem(items.Collectables, m, Info::ItemInfo{});
        } else if (const auto* o = dynamic_cast<const ObstacleItemModel*>(&m)) {
            Info::ObstacleInfo e;
            e.CurrentStateIndex = o->CurrentStateIndex();
            e.ItemsLeftForGeneration = o->ItemsLeftForGeneration();
            e.GenerationSeed = o->GenerationSeed();
            AddItem(items.Obstacles, m, std::move(e));
        } else if (dynamic_cast<const QuestElementItemModel*>(&m)) {
            AddItem(items.QuestElements, m, Info::ItemInfo{});
        } else if (dynamic_cast<const SpecialWorkerItemModel*>(&m)) {
            AddItem(items.SpecialWorkers, m, Info::ItemInfo{});
        } else if (dynamic_cast<const BoosterMirrorItemModel*>(&m)) {
            AddItem(items.BoostersMirror, m, Info::ItemInfo{});
        } else if (const auto* mine = dynamic_cast<const MineItemModel*>(&m)) {
            Info::MineInfo e;
            e.CurrentStateIndex = mine->CurrentStateIndex();
            e.ItemsLeftForGeneration = mine->ItemsLeftForGeneration();
            e.GenerationSeed = mine->GenerationSeed();
            AddItem(items.Mines, m, std::move(e));
        } else if (const auto* h = dynamic_cast<const HouseItemModel*>(&m)) {
            Info::HouseInfo e;
            e.RestoreStateIndex = h->RestoreStateIndex();
            e.GenerationStateIndex = h->CurrentGenerationStateIndex();
            e.NextGenerationTime = h->NextGenerationTime();
            e.PrepareGeneration = h->GenerationReady();
            e.ItemsLeftForGeneration = h->ItemsLeftForGeneration();
            e.GenerationSeed = h->GenerationSeed();
            AddItem(items.Houses, m, std::move(e));
        } else if (const auto* p = dynamic_cast<const PlaceholderItemModel*>(&m)) {
            AddPlaceholder(items, *p);
        }
    }
    return out;
}

FieldClientModelDifference CalculateDifference(const FieldClientModel& model, const FieldClientModel& updated) {
    FieldClientModelDifference d;
    d.FieldDiff.Cells = ListDifference(model.Field.Cells, updated.Field.Cells);
    const auto& a = model.ItemsModel;
    const auto& b = updated.ItemsModel;
    auto& i = d.ItemDiff;
    i.Buildings = ListDifference(a.Buildings, b.Buildings);
    i.Characters = ListDifference(a.Characters, b.Characters);
    i.Chests = ListDifference(a.Chests, b.Chests);
    i.Collectables = ListDifference(a.Collectables, b.Collectables);
    i.Obstacles = ListDifference(a.Obstacles, b.Obstacles);
    i.QuestElements = ListDifference(a.QuestElements, b.QuestElements);
    i.SpecialWorkers = ListDifference(a.SpecialWorkers, b.SpecialWorkers);
    i.BoostersMirror = ListDifference(a.BoostersMirror, b.BoostersMirror);
    i.Mines = ListDifference(a.Mines, b.Mines);
    i.Houses = ListDifference(a.Houses, b.Houses);
    return d;
}

void ApplyDifference(FieldClientModel& model, const FieldClientModelDifference& diff) {
    ApplyList(model.Field.Cells, diff.FieldDiff.Cells);
    auto& m = model.ItemsModel;
    const auto& i = diff.ItemDiff;
    ApplyList(m.Buildings, i.Buildings);
    ApplyList(m.Characters, i.Characters);
    ApplyList(m.Chests, i.Chests);
    ApplyList(m.Collectables, i.Collectables);
    ApplyList(m.Obstacles, i.Obstacles);
    ApplyList(m.QuestElements, i.QuestElements);
    ApplyList(m.SpecialWorkers, i.SpecialWorkers);
    ApplyList(m.BoostersMirror, i.BoostersMirror);
    ApplyList(m.Mines, i.Mines);
    ApplyList(m.Houses, i.Houses);
}

bool VerifyField(const FieldClientModel& model) {
    std::unordered_set<std::string_view> cellIds;
    cellIds.reserve(model.Field.Cells.size());
    for (const auto& cell : model.Field.Cells)
        if (!cell.RuntimeId.empty()) cellIds.insert(cell.RuntimeId);
    std::unordered_set<std::string_view> itemIds;
    bool duplicate = false;
    auto add = [&](const auto& list) {
        for (const auto& entry : list) {
            if (!itemIds.insert(entry.RuntimeId).second) {
                engine::log::Error("Item model already contains runtimeId = {}", entry.RuntimeId);
                duplicate = true;
                return;
            }
        }
    };
    const auto& i = model.ItemsModel;
    add(i.Buildings);
    add(i.Characters);
    add(i.Chests);
    add(i.Collectables);
    add(i.Obstacles);
    add(i.QuestElements);
    add(i.SpecialWorkers);
    add(i.BoostersMirror);
    add(i.Mines);
    add(i.Houses);
    if (duplicate) return false;
    std::string asymmetric;
    for (const auto& id : itemIds)
        if (!cellIds.contains(id)) asymmetric.append(id).append(", ");
    for (const auto& id : cellIds)
        if (!itemIds.contains(id)) asymmetric.append(id).append(", ");
    if (!asymmetric.empty()) {
        engine::log::Error("Verification not symmetric: {}", asymmetric);
        return false;
    }
    return true;
}

}  // namespace Game::Map::FieldExtensions
