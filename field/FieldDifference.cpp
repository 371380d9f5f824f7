/*
 * Turns the live field into its saved form, works out what changed between two saved forms,
 * applies such a change to a model and tests that a model is consistent. Convert gathers occupied
 * cells and item models into per-kind lists; CalculateDifference compares two results list by
 * list, and ApplyDifference replays the outcome on the older one. Both lean on the same Key
 * overloads, so an entry is matched the same way when a change is found and when it is applied.
 * Nothing is kept between calls.
 */
#include "field/FieldDifference.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.hpp"
#include "field/FieldDataModel.hpp"
#include "field/ItemsCollectionDataModel.hpp"
#include "field/MapItems/BuildingItemModel.hpp"
#include "field/MapItems/ChestItemModel.hpp"
#include "field/MapItems/DegradeItemModels.hpp"
#include "field/MapItems/HouseItemModel.hpp"
#include "field/MapItems/PlaceholderItemModel.hpp"
#include "field/MapItems/SimpleItemModels.hpp"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace ClientApi::Models {

using nlohmann::json;

namespace {

json CellJson(const FieldClientModel::CellInfo& c) { return {{"x", c.X}, {"y", c.Y}, {"r", c.RuntimeId}}; }

template <typename T>
json DifferenceJson(const Difference<T>& d) {
    // Both start as arrays because a default json is null: an empty list is then written as [] and
    // both keys keep one type.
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
    // Every list has to take part here. One left out would let a difference that touches only that
    // kind count as empty, and the field save would stop before sending it.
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
    // x fills the upper 32 bits and y the lower. Going through uint32_t first stops a negative y
    // from being sign-extended over x: (1, -1) packs to 0x00000001ffffffff and keeps its 1.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.X)) << 32) | static_cast<std::uint32_t>(c.Y);
}
std::string_view Key(const Info::ItemInfo& e) { return e.RuntimeId; }

// The EqualEntities overloads assume that the keys already match and compare only the remaining
// state. A saved value missing from its overload can change without the entry entering "set", so a
// new saved value needs a comparison here.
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
    // The casts select the GeneratorItemInfo overload. Without them the call would pick this very
    // function again and recurse without end.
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

// The tables use only the low bits of the hash. In a packed cell key those belong to y alone, so
// unmixed cells with equal y would all start at one slot. The shifts and the multiplication bring
// x down into them.
std::size_t HashKey(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<std::size_t>(key);
}
std::size_t HashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }

// An open-addressing index of a list's entries by key: the first position of each key, with no
// allocation per entry. The list must not be resized while the index is used.
template <typename T>
class KeyIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit KeyIndex(const std::vector<T>& list) : list_(list) {
        // A power of two lets & mask_ stand in for a modulo, and at least twice the list's size
        // leaves free slots, so probing ends. For 20 entries it goes 16, 32, 64 and stops, as 64
        // is not below 40.
        std::size_t capacity = 16;
        while (capacity < list.size() * 2) capacity <<= 1;
        slots_.assign(capacity, kEmpty);
        mask_ = capacity - 1;
        // Ascending order decides which duplicate wins, since Insert keeps the earlier position:
        // keys a, b, a give a at 0 and b at 1.
        for (std::size_t i = 0; i < list.size(); ++i) Insert(i);
    }

    std::size_t Find(const KeyOf<T>& key) const {
        for (std::size_t slot = HashKey(key) & mask_;; slot = (slot + 1) & mask_) {
            const std::uint32_t at = slots_[slot];
            // Slots are never freed, so a free one on the probe path proves that the key is
            // absent: Insert would have used it.
            if (at == kEmpty) return npos;
            if (Key(list_[at]) == key) return at;
        }
    }

private:
    // Positions are stored in 32 bits and this value is reserved, so a list must stay shorter than
    // 0xffffffff entries.
    static constexpr std::uint32_t kEmpty = 0xffffffffu;

    void Insert(std::size_t index) {
        const auto key = Key(list_[index]);
        for (std::size_t slot = HashKey(key) & mask_;; slot = (slot + 1) & mask_) {
            const std::uint32_t at = slots_[slot];
            if (at == kEmpty) {
                slots_[slot] = static_cast<std::uint32_t>(index);
                return;
            }
            if (Key(list_[at]) == key) return;  // the first one is kept
        }
    }

    const std::vector<T>& list_;
    std::vector<std::uint32_t> slots_;
    std::size_t mask_ = 0;
};

// "set": new entries (new-list order) whose key the old list lacks or whose state differs from the
// first old entry with that key; "rem": old entries (old-list order) whose key the new list lacks.
template <typename T>
ClientApi::Models::Difference<T> ListDifference(const std::vector<T>& oldList, const std::vector<T>& newList) {
    ClientApi::Models::Difference<T> d;
    const KeyIndex<T> oldIndex(oldList);
    const KeyIndex<T> newIndex(newList);
    // With old a1, b1, c1 and new c1, b2, d1 (letter for key, digit for state) Set becomes b2, d1
    // and Remove becomes a1. A changed entry appears in Set only, as applying it replaces by key.
    // The move of c to the front is not reported: positions are not compared.
    for (const T& entry : newList) {
        const std::size_t at = oldIndex.Find(Key(entry));
        if (at == KeyIndex<T>::npos || !EqualEntities(oldList[at], entry)) d.Set.push_back(entry);
    }
    for (const T& entry : oldList)
        if (newIndex.Find(Key(entry)) == KeyIndex<T>::npos) d.Remove.push_back(entry);
    return d;
}

void LogRemoveFailed(const Info::CellInfo& c) {
    engine::log::Error("Failed to remove:  x={} y={} r={}", c.X, c.Y, c.RuntimeId);
}
void LogRemoveFailed(const Info::ItemInfo& e) {
    engine::log::Error("Failed to remove:  r={} d={}", e.RuntimeId, e.DesignId);
}

// Works in three passes: mark removals, replace or append, then close the gaps. Nothing is erased
// before the last pass, because the index holds positions and an early erase would shift every
// entry behind it.
template <typename T>
void ApplyList(std::vector<T>& list, const ClientApi::Models::Difference<T>& d) {
    if (d.IsEmpty()) return;
    const std::size_t original = list.size();
    std::vector<bool> removed(original, false);
    // The live entry with the key among the original ones: the first, or (with repeated keys) the
    // next one after those already removed.
    auto live = [&](const KeyIndex<T>& index, const KeyOf<T>& key) -> std::size_t {
        std::size_t at = index.Find(key);
        if (at == KeyIndex<T>::npos || !removed[at]) return at;
        // Reached only when the first holder of the key is already removed. With keys a, b, a and
        // two removals of a, the first marks position 0 and the second finds 2; a third gets npos.
        for (std::size_t i = at + 1; i < original; ++i)
            if (!removed[i] && Key(list[i]) == key) return i;
        return KeyIndex<T>::npos;
    };
    // Room for the appended entries first: the index refers to the list's entries.
    list.reserve(original + d.Set.size());
    const KeyIndex<T> index(list);
    {
        for (const T& entry : d.Remove) {
            const std::size_t at = live(index, Key(entry));
            if (at == KeyIndex<T>::npos) {
                LogRemoveFailed(entry);
                continue;
            }
            removed[at] = true;
        }
    }
    // "set" replaces the live entry with the key or appends; appended keys are looked up among
    // the appended entries (few).
    using StoredKey = std::conditional_t<std::is_same_v<KeyOf<T>, std::string_view>, std::string, KeyOf<T>>;
    std::unordered_map<StoredKey, std::size_t> appended;
    for (const T& entry : d.Set) {
        std::size_t at = live(index, Key(entry));
        // The index does not know appended entries, so a second "set" of a new key is found here
        // and overwrites the first. A key removed above also gets npos: its entry is appended at
        // the end, not put back in its old place.
        if (at == KeyIndex<T>::npos)
            if (const auto it = appended.find(StoredKey(Key(entry))); it != appended.end()) at = it->second;
        if (at != KeyIndex<T>::npos) {
            list[at] = entry;
        } else {
            // Recorded before push_back, when list.size() is still the position the entry is about
            // to take.
            appended.emplace(StoredKey(Key(entry)), list.size());
            list.push_back(entry);
            // Keeps removed as long as list, since the last pass reads it for every position.
            removed.push_back(false);
        }
    }
    // Survivors keep their order, and out never runs ahead of i, so no unread entry is
    // overwritten. With position 1 of 4 removed, 2 goes to 1, 3 goes to 2 and the list shrinks to
    // 3.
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
    // Indexing by name throws on a json value that is neither an object nor null, so a saved state
    // of another type is replaced by an empty object.
    nlohmann::json entry = placeholder.SavedState().is_object() ? placeholder.SavedState() : nlohmann::json::object();
    // Written after the saved state is copied, so the placeholder's own ids win over those in that
    // state.
    entry["d"] = placeholder.DesignId();
    entry["r"] = placeholder.RuntimeId();
    Info one;
    try {
        // Wraps the entry as a saved field with one item, {"items": {kind: [entry]}}, and lets the
        // model's own parser build the typed entry, so no switch over the kinds is needed.
        one = nlohmann::json{{"items", {{placeholder.SavedKind(), nlohmann::json::array({entry})}}}}.get<Info>();
    } catch (const std::exception& error) {
        // Only this placeholder is left out; Convert goes on with the rest. A cell that holds its
        // id then has no item to match, which VerifyField reports.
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
            // x and y here are array indices from 0, while the saved position comes from the
            // cell's GridCoordinates; the two must not be mixed up.
            const CellData* cell = field.GetCell(x, y);
            // Empty cells are not saved, so a cell that loses its item shows up in a difference as
            // a "rem".
            if (cell->HasItem())
                out.Field.Cells.push_back({cell->GridCoordinates.X, cell->GridCoordinates.Y, cell->RuntimeId});
        }
    auto& items = out.ItemsModel;
    for (const auto& model : collection.Items()) {
        if (!model) continue;
        const BaseMapItemModel& m = *model;
        // The first matching cast decides the list, so a class derived from another one tested
        // here has to come before its base. A model that matches no branch is left out without a
        // message.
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

// The order of arguments matters: model is the older side, updated the target. Only cells and
// items are compared, so models that differ in nothing but MinX to MaxY give an empty difference.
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

// Changes the model in place. The result may differ from the target in order: replaced entries
// keep their place and new ones go to the end, so a1, b1, c1 with Remove a1 and Set b2, d1 becomes
// b2, c1, d1.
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

namespace {

// A set of runtime ids over open addressing; the texts belong to the verified model.
class IdSet {
public:
    // expected must be an upper bound on the distinct ids inserted: the table never grows, and
    // probing relies on a free slot. 0 still gives 16 slots, so a lookup in an empty set ends at
    // once.
    explicit IdSet(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < expected * 2) capacity <<= 1;
        slots_.assign(capacity, std::string_view{});
        // Occupancy is kept apart from the text because a default view compares equal to an id of
        // length zero.
        used_.assign(capacity, false);
        mask_ = capacity - 1;
    }
    // False when the id was there already.
    bool Insert(std::string_view id) {
        for (std::size_t slot = HashKey(id) & mask_;; slot = (slot + 1) & mask_) {
            if (!used_[slot]) {
                used_[slot] = true;
                slots_[slot] = id;
                ids_.push_back(id);
                return true;
            }
            if (slots_[slot] == id) return false;
        }
    }
    bool Contains(std::string_view id) const {
        for (std::size_t slot = HashKey(id) & mask_;; slot = (slot + 1) & mask_) {
            if (!used_[slot]) return false;
            if (slots_[slot] == id) return true;
        }
    }
    const std::vector<std::string_view>& Ids() const { return ids_; }

private:
    std::vector<std::string_view> slots_;
    std::vector<bool> used_;
    std::vector<std::string_view> ids_;
    std::size_t mask_ = 0;
};

}  // namespace

bool VerifyField(const FieldClientModel& model) {
    const auto& i = model.ItemsModel;
    const std::size_t items = i.Buildings.size() + i.Characters.size() + i.Chests.size() + i.Collectables.size() +
                              i.Obstacles.size() + i.QuestElements.size() + i.SpecialWorkers.size() +
                              i.BoostersMirror.size() + i.Mines.size() + i.Houses.size();
    IdSet cellIds(model.Field.Cells.size());
    // Insert's result is ignored, as several cells may carry one id without failing the test.
    // Cells without an id take no part in the comparison.
    for (const auto& cell : model.Field.Cells)
        if (!cell.RuntimeId.empty()) cellIds.Insert(cell.RuntimeId);
    IdSet itemIds(items);
    bool duplicate = false;
    // All ten kinds share itemIds, so one id in Buildings and again in Mines is a duplicate. The
    // return leaves only the current list; the later ones are still walked, giving at most one
    // message per list.
    auto add = [&](const auto& list) {
        for (const auto& entry : list) {
            if (!itemIds.Insert(entry.RuntimeId)) {
                engine::log::Error("Item model already contains runtimeId = {}", entry.RuntimeId);
                duplicate = true;
                return;
            }
        }
    };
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
    // Two cells on one place would leave one of their items off the grid when the field is built.
    std::vector<std::uint64_t> places;
    places.reserve(model.Field.Cells.size());
    for (const auto& cell : model.Field.Cells)
        places.push_back((static_cast<std::uint64_t>(static_cast<std::uint32_t>(cell.X)) << 32) |
                         static_cast<std::uint32_t>(cell.Y));
    std::sort(places.begin(), places.end());
    if (const auto same = std::adjacent_find(places.begin(), places.end()); same != places.end()) {
        // Undoes the packing; the cast back to int32_t restores the sign, so a lower half of
        // 0xffffffff prints as -1.
        engine::log::Error("Field model has two cells at x={} y={}", static_cast<std::int32_t>(*same >> 32),
                           static_cast<std::int32_t>(*same & 0xffffffffu));
        return false;
    }
    std::string asymmetric;
    // Looks from both sides: items {a, b} and cells {b, c} give "a, c, ". An item with an empty id
    // fails as well: no cell id matches it, and the separator alone makes the text non-empty.
    for (const auto& id : itemIds.Ids())
        if (!cellIds.Contains(id)) asymmetric.append(id).append(", ");
    for (const auto& id : cellIds.Ids())
        if (!itemIds.Contains(id)) asymmetric.append(id).append(", ");
    if (!asymmetric.empty()) {
        engine::log::Error("Verification not symmetric: {}", asymmetric);
        return false;
    }
    return true;
}

}  // namespace Game::Map::FieldExtensions
