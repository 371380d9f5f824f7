/*
 * Merges a difference, lists of cells and items to remove and to set, into a stored field and
 * returns a whole new field, or an error text and no field. Both entry points end in the same two
 * steps: the difference is read into typed lists, with its size limited before any entry is read,
 * and then applied to a copy of the stored cells and items. Removals come before sets. The merged
 * result is checked as a whole, so a difference may pass through states that would not stand on
 * their own.
 */
#include "server/FieldDiff.hpp"

#include "server/DesignFiles.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <cstdint>
#include <utility>
#include <vector>

#include "server/Log.hpp"
#include "server/Util.hpp"

namespace server {
namespace {

using nlohmann::json;

// How a member's value is tested. The value itself is stored as it was written, so a Date stays a
// text once ParseDate has accepted it.
enum class MemberType { Int, Bool, Date };

struct MemberSpec {
    const char* name;
    MemberType type;
};

// The members each kind stores beside "d" and "r".
std::vector<MemberSpec> KindMembers(std::string_view kind) {
    using T = MemberType;
    if (kind == "buildings") return {{"lgt", T::Date}, {"cmt", T::Bool}};
    if (kind == "chests") return {{"il", T::Int}, {"gs", T::Int}};
    if (kind == "obstacles" || kind == "mines") return {{"il", T::Int}, {"gs", T::Int}, {"s", T::Int}};
    if (kind == "houses") {
        return {{"il", T::Int}, {"gs", T::Int}, {"rsi", T::Int}, {"gsi", T::Int}, {"ngt", T::Date}, {"pg", T::Bool}};
    }
    // Any other kind stores "d" and "r" alone. ReadItem copies only what is listed here, so a
    // member missing from this table is dropped without an error.
    return {};
}

// Text fit for a log line or an error message: at most 64 characters, printable only.
std::string Printable(std::string_view text) {
    std::string out;
    // The cast matters: isprint is undefined for a negative char, which bytes above 127 are where
    // char is signed. The cut counts bytes, so it may fall inside a multi-byte character.
    for (char c : text.substr(0, 64)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    if (text.size() > 64) out += "...";
    return out;
}

// A cell is identified by (x, y). Its "r" names the item standing on it, and several cells may
// name the same one.
struct Cell {
    int x = 0;
    int y = 0;
    json r;  // as written
};

// The item arrays run parallel to kFieldItemKinds: index k holds the entries of kind k. Removals
// are kept as given, while items to set have been through ReadItem.
struct Diff {
    std::vector<Cell> removeCells, setCells;
    std::array<std::vector<json>, kFieldItemKinds.size()> removeItems, setItems;
};

using Fault = tl::unexpected<std::string>;

// A whole number that fits an int, or none; 3.0 is a float and gives none.
std::optional<int> IntOf(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    // Unsigned values are compared as unsigned. Read as a signed 64-bit number,
    // 18446744073709551615 would turn into -1 and pass the range check below.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(value);
    }
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

// The game reads runtime ids as texts only.
bool HasTextId(const json& entry) {
    auto it = entry.find("r");
    // On an entry that is no object, find gives end(), so this is false rather than an exception.
    return it != entry.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

// A cell to set (or stored) holds its runtime id as a text; one to remove is found by x and y,
// its id only named in the log.
tl::expected<Cell, std::string> ReadCell(const json& entry, bool removal = false) {
    if (!entry.is_object()) return Fault("a cell is not an object");
    const auto x = IntOf(entry, "x");
    const auto y = IntOf(entry, "y");
    // Only the int range is checked here. Whether the cell lies within the field is decided on the
    // merged result.
    if (!x || !y) return Fault("a cell has no whole-number \"x\" and \"y\"");
    // Either test fails when "r" is missing, so at("r") below finds it.
    if (removal ? RuntimeIdOf(entry).empty() : !HasTextId(entry))
        return Fault(fmt::format("cell ({}, {}) has no runtime id text", *x, *y));
    return Cell{*x, *y, entry.at("r")};
}

// The entry as stored: "d", "r" and the kind's members, each of its type.
tl::expected<json, std::string> ReadItem(const json& entry, std::string_view kind) {
    if (!entry.is_object()) return Fault(fmt::format("an entry of \"{}\" is not an object", kind));
    if (!HasTextId(entry)) return Fault(fmt::format("an entry of \"{}\" has no runtime id text", kind));
    const std::string r = RuntimeIdOf(entry);
    auto d = entry.find("d");
    if (d == entry.end() || !d->is_string() || d->get<std::string>().empty()) {
        return Fault(fmt::format("item \"{}\" of \"{}\" has no design id", Printable(r), kind));
    }
    // Built from nothing instead of copying the entry, so members outside the kind's table never
    // reach the stored field.
    json item = {{"d", *d}, {"r", entry.at("r")}};
    for (const auto& spec : KindMembers(kind)) {
        auto it = entry.find(spec.name);
        // A null member counts as absent and is left out of the stored item.
        if (it == entry.end() || it->is_null()) continue;
        bool ok = false;
        switch (spec.type) {
            case MemberType::Int: ok = IntOf(entry, spec.name).has_value(); break;
            case MemberType::Bool: ok = it->is_boolean(); break;
            case MemberType::Date: ok = it->is_string() && ParseDate(it->get<std::string>()).has_value(); break;
        }
        if (!ok) return Fault(fmt::format("item \"{}\" has a malformed \"{}\"", Printable(r), spec.name));
        item[spec.name] = *it;
    }
    return item;
}

// The "rem" and "set" lists of one difference; absent lists are empty.
tl::expected<std::pair<const json*, const json*>, std::string> Lists(const json& difference, std::string_view where) {
    // Static because the returned pointers may refer to it after the call. The other pointers lead
    // into `difference`, which must outlive them.
    static const json empty = json::array();
    if (!difference.is_object()) return Fault(fmt::format("\"{}\" is not an object", where));
    std::pair<const json*, const json*> lists{&empty, &empty};
    for (const char* name : {"rem", "set"}) {
        auto it = difference.find(name);
        if (it == difference.end() || it->is_null()) continue;
        if (!it->is_array()) return Fault(fmt::format("\"{}\" of \"{}\" is not a list", name, where));
        (std::string_view(name) == "rem" ? lists.first : lists.second) = &*it;
    }
    return lists;
}

// The entries of one "rem" or "set" list: none when absent or not a list (refused later).
std::size_t ListSize(const json& difference, const char* name) {
    if (!difference.is_object()) return 0;
    auto it = difference.find(name);
    return it != difference.end() && it->is_array() ? it->size() : 0;
}

// A field holds at most `capacity` cells and as many items, so no sound difference removes or
// sets more of either: a larger one is refused before any entry is read.
std::optional<std::string> TooLarge(const json& doc, std::size_t capacity) {
    // Cells are counted for each list, items summed over all the kinds. With a capacity of 100,
    // setting 60 chests and 50 houses makes 110 and is refused, while 100 removals beside 100 sets
    // pass.
    std::size_t cellsRem = 0, cellsSet = 0, itemsRem = 0, itemsSet = 0;
    if (auto fieldDiff = doc.find("fieldDiff"); fieldDiff != doc.end() && fieldDiff->is_object()) {
        if (auto cells = fieldDiff->find("cells"); cells != fieldDiff->end()) {
            cellsRem = ListSize(*cells, "rem");
            cellsSet = ListSize(*cells, "set");
        }
    }
    if (auto itemDiff = doc.find("itemDiff"); itemDiff != doc.end() && itemDiff->is_object()) {
        for (const auto& [kind, difference] : itemDiff->items()) {
            itemsRem += ListSize(difference, "rem");
            itemsSet += ListSize(difference, "set");
        }
    }
    const std::size_t most = std::max({cellsRem, cellsSet, itemsRem, itemsSet});
    if (most <= capacity) return std::nullopt;
    return fmt::format("the difference lists {} entries in one list, more than the map's {} cells", most, capacity);
}

// Stops at the first bad entry. An absent or null part gives empty lists, so an empty object is a
// valid difference that changes nothing.
tl::expected<Diff, std::string> ReadDiff(const json& doc, std::size_t capacity) {
    if (!doc.is_object()) return Fault("the difference is not a JSON object");
    if (auto tooLarge = TooLarge(doc, capacity)) return Fault(*tooLarge);
    Diff diff;
    if (auto fieldDiff = doc.find("fieldDiff"); fieldDiff != doc.end() && !fieldDiff->is_null()) {
        if (!fieldDiff->is_object()) return Fault("\"fieldDiff\" is not an object");
        if (auto cells = fieldDiff->find("cells"); cells != fieldDiff->end() && !cells->is_null()) {
            auto lists = Lists(*cells, "cells");
            if (!lists) return Fault(lists.error());
            for (const auto& entry : *lists->first) {
                auto cell = ReadCell(entry, true);
                if (!cell) return Fault(cell.error());
                diff.removeCells.push_back(std::move(*cell));
            }
            for (const auto& entry : *lists->second) {
                auto cell = ReadCell(entry);
                if (!cell) return Fault(cell.error());
                diff.setCells.push_back(std::move(*cell));
            }
        }
    }
    if (auto itemDiff = doc.find("itemDiff"); itemDiff != doc.end() && !itemDiff->is_null()) {
        if (!itemDiff->is_object()) return Fault("\"itemDiff\" is not an object");
        for (const auto& [kind, difference] : itemDiff->items()) {
            auto known = std::find(kFieldItemKinds.begin(), kFieldItemKinds.end(), kind);
            // An unknown kind is refused even when its lists are empty.
            if (known == kFieldItemKinds.end()) return Fault(fmt::format("unknown item kind \"{}\"", Printable(kind)));
            const auto index = static_cast<std::size_t>(known - kFieldItemKinds.begin());
            auto lists = Lists(difference, kind);
            if (!lists) return Fault(lists.error());
            for (const auto& entry : *lists->first) {
                // A removal needs only the runtime id; the design id is for the log.
                if (!entry.is_object() || RuntimeIdOf(entry).empty()) {
                    return Fault(fmt::format("a removal of \"{}\" has no runtime id", kind));
                }
                // Kept unchecked beyond its id, since it is only looked up and logged, never
                // stored.
                diff.removeItems[index].push_back(entry);
            }
            for (const auto& entry : *lists->second) {
                auto item = ReadItem(entry, kind);
                if (!item) return Fault(item.error());
                diff.setItems[index].push_back(std::move(*item));
            }
        }
    }
    return diff;
}

tl::expected<Diff, std::string> ParseDiff(std::string_view text, std::size_t capacity) {
    // The byte limit comes before parsing, so an oversized text costs no parse.
    if (text.size() > kMaxFieldDiffBytes) return Fault("the difference is larger than 1 MB");
    std::string why;
    const auto parsed = ParseJsonBounded(text, kMaxJsonDepth, &why);
    if (!parsed) return Fault("the difference is " + why);
    // Diff holds copies of the entries, so `parsed` may end with this call.
    return ReadDiff(*parsed, capacity);
}

// Logs the first few removals that name nothing, then only counts them.
class MissingLog {
public:
    explicit MissingLog(std::string_view playerId) : playerId_(playerId) {}
    // With 8 unmatched removals, five are logged in full and this adds "3 more". It runs when
    // ApplyDiff returns, also when the result is refused.
    ~MissingLog() {
        if (count_ > kShown) {
            log::Warning("updateFieldPartially: player {}: {} more removals named nothing", playerId_, count_ - kShown);
        }
    }
    // A copy would carry the count along and log the closing line a second time.
    MissingLog(const MissingLog&) = delete;
    MissingLog& operator=(const MissingLog&) = delete;

    void NoCell(const Cell& cell) {
        if (++count_ <= kShown) {
            log::Warning("updateFieldPartially: player {}: no cell at x={} y={} to remove (r={})", playerId_, cell.x,
                         cell.y, Printable(IdText(cell.r)));
        }
    }
    void NoItem(const json& entry, std::string_view kind) {
        if (++count_ <= kShown) {
            const auto d = entry.find("d");
            log::Warning("updateFieldPartially: player {}: no item r={} d={} in \"{}\" to remove", playerId_,
                         Printable(RuntimeIdOf(entry)), d != entry.end() && d->is_string() ? Printable(d->get<std::string>()) : "",
                         kind);
        }
    }

private:
    static constexpr int kShown = 5;
    // A view, so the player id's text must outlive this object.
    std::string_view playerId_;
    int count_ = 0;
};

}  // namespace

// Empty when there is no object or no "r"; callers take an empty text to mean no id.
std::string RuntimeIdOf(const json& entry) {
    if (!entry.is_object()) return {};
    auto it = entry.find("r");
    return it == entry.end() ? std::string() : IdText(*it);
}

namespace {

// Takes the read result by value, so that a failed read passes straight through and the entries
// can be moved into the field.
tl::expected<json, std::string> ApplyDiff(const json& field, tl::expected<Diff, std::string> diff,
                                          const FieldBounds& bounds, std::string_view playerId) {
    if (!diff) return Fault(diff.error());

    // The stored field, read leniently: its soundness is checked with the result below.
    std::vector<Cell> cells;
    std::array<std::vector<json>, kFieldItemKinds.size()> items;
    if (field.is_object()) {
        if (auto info = field.find("field"); info != field.end() && info->is_object()) {
            if (auto stored = info->find("cells"); stored != info->end() && stored->is_array()) {
                for (const auto& entry : *stored) {
                    auto cell = ReadCell(entry);
                    if (!cell) return Fault("the stored field is unreadable: " + cell.error());
                    cells.push_back(std::move(*cell));
                }
            }
        }
        if (auto stored = field.find("items"); stored != field.end() && stored->is_object()) {
            for (std::size_t k = 0; k < kFieldItemKinds.size(); ++k) {
                if (auto list = stored->find(kFieldItemKinds[k]); list != stored->end() && list->is_array()) {
                    // Stored items are copied whole and their members are not checked again; only
                    // their ids are, further down.
                    items[k].assign(list->begin(), list->end());
                }
            }
        }
    }

    // Cells are found by (x, y) and items by runtime id through indexes, so a difference costs
    // time in proportion to its size and the field's. Removed entries are only marked, which
    // keeps the order of the rest.
    auto cellKey = [](int x, int y) {
        // Each half goes through uint32 first. Without that, a negative y would be sign-extended
        // and overwrite the x half; (1, -1) gives 0x00000001FFFFFFFF.
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    };
    // Runs parallel to `cells`, so every push to one needs a push to the other.
    std::vector<bool> cellGone(cells.size(), false);
    std::unordered_map<std::uint64_t, std::size_t> cellAt;
    cellAt.reserve(cells.size() + diff->setCells.size());
    // emplace keeps the first of two stored cells at one place. The second stays in the list, and
    // if both survive, the duplicate check below refuses the field.
    for (std::size_t i = 0; i < cells.size(); ++i) cellAt.emplace(cellKey(cells[i].x, cells[i].y), i);

    MissingLog missing(playerId);
    // Removals must run first: a cell in both lists then ends up set. In the other order it would
    // be lost.
    for (const auto& cell : diff->removeCells) {
        auto it = cellAt.find(cellKey(cell.x, cell.y));
        if (it == cellAt.end()) {
            missing.NoCell(cell);
        } else {
            cellGone[it->second] = true;
            // Dropped from the index as well, so that a later set appends a new cell instead of
            // writing into a slot marked as gone.
            cellAt.erase(it);
        }
    }
    for (auto& cell : diff->setCells) {
        const auto key = cellKey(cell.x, cell.y);
        if (auto it = cellAt.find(key); it != cellAt.end()) {
            cells[it->second] = std::move(cell);
        } else {
            // Indexed at once, so when one place is set twice the last entry wins.
            cellAt.emplace(key, cells.size());
            cells.push_back(std::move(cell));
            cellGone.push_back(false);
        }
    }
    {
        std::vector<Cell> kept;
        kept.reserve(cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (!cellGone[i]) kept.push_back(std::move(cells[i]));
        cells = std::move(kept);
    }
    // The same steps for each kind, by runtime id. The index covers one kind only: moving an item
    // to another kind takes a removal from the old one, or its id is found twice below.
    for (std::size_t k = 0; k < kFieldItemKinds.size(); ++k) {
        auto& list = items[k];
        std::vector<bool> gone(list.size(), false);
        std::unordered_map<std::string, std::size_t> at;
        at.reserve(list.size() + diff->setItems[k].size());
        for (std::size_t i = 0; i < list.size(); ++i) at.emplace(RuntimeIdOf(list[i]), i);
        for (const auto& entry : diff->removeItems[k]) {
            auto it = at.find(RuntimeIdOf(entry));
            if (it == at.end()) {
                missing.NoItem(entry, kFieldItemKinds[k]);
            } else {
                gone[it->second] = true;
                at.erase(it);
            }
        }
        for (auto& entry : diff->setItems[k]) {
            // Taken before the entry is moved from.
            std::string r = RuntimeIdOf(entry);
            if (auto it = at.find(r); it != at.end()) {
                // Replaces the whole item without merging members. A stored chest with "il" 3, set
                // again with only "d" and "r", loses its "il".
                list[it->second] = std::move(entry);
            } else {
                at.emplace(std::move(r), list.size());
                list.push_back(std::move(entry));
                gone.push_back(false);
            }
        }
        std::vector<json> kept;
        kept.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!gone[i]) kept.push_back(std::move(list[i]));
        list = std::move(kept);
    }

    // The result must be a sound field.
    std::set<std::string> itemIds;
    for (std::size_t k = 0; k < kFieldItemKinds.size(); ++k) {
        for (const auto& entry : items[k]) {
            if (!HasTextId(entry)) return Fault(fmt::format("an item of \"{}\" has no runtime id text", kFieldItemKinds[k]));
            const std::string r = RuntimeIdOf(entry);
            if (!itemIds.insert(r).second) return Fault(fmt::format("runtime id \"{}\" is used twice", Printable(r)));
        }
    }
    // Sorting by x, then y puts cells at the same place side by side, which the neighbour check
    // below relies on. It is also the order in which cells are returned.
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return std::pair(a.x, a.y) < std::pair(b.x, b.y); });
    std::set<std::string> cellIds;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        if (!bounds.Contains(cell.x, cell.y)) return Fault(fmt::format("cell ({}, {}) lies outside the field", cell.x, cell.y));
        if (i > 0 && cells[i - 1].x == cell.x && cells[i - 1].y == cell.y) {
            return Fault(fmt::format("cell ({}, {}) is listed twice", cell.x, cell.y));
        }
        const std::string r = IdText(cell.r);
        if (!itemIds.count(r)) return Fault(fmt::format("cell ({}, {}) holds \"{}\", which is no item", cell.x, cell.y, Printable(r)));
        cellIds.insert(r);
    }
    // The reverse check: every item needs a cell. Removing an item therefore means removing or
    // resetting all its cells in the same difference, and freeing its last cell means removing the
    // item.
    for (const auto& r : itemIds) {
        if (!cellIds.count(r)) return Fault(fmt::format("item \"{}\" stands on no cell", Printable(r)));
    }

    json cellList = json::array();
    for (const auto& cell : cells) cellList.push_back({{"x", cell.x}, {"y", cell.y}, {"r", cell.r}});
    json itemLists = json::object();
    // Every kind gets a list, even an empty one.
    for (std::size_t k = 0; k < kFieldItemKinds.size(); ++k) itemLists[kFieldItemKinds[k]] = std::move(items[k]);
    // The bounds come from the caller, not from the stored field, and other members the stored
    // field may have are not carried over.
    return json{{"field",
                 {{"left", bounds.left},
                  {"right", bounds.right},
                  {"bottom", bounds.bottom},
                  {"top", bounds.top},
                  {"cells", std::move(cellList)}}},
                {"items", std::move(itemLists)}};
}

}  // namespace

tl::expected<json, std::string> ApplyFieldDiff(const json& field, std::string_view diffText, const FieldBounds& bounds,
                                               std::string_view playerId) {
    return ApplyDiff(field, ParseDiff(diffText, bounds.Capacity()), bounds, playerId);
}

tl::expected<json, std::string> ApplyFieldDiffDocument(const json& field, const json& diff, const FieldBounds& bounds,
                                                       std::string_view playerId) {
    return ApplyDiff(field, ReadDiff(diff, bounds.Capacity()), bounds, playerId);
}

}  // namespace server
