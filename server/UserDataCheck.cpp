/*
 * Tests the documents kept for a player against the kinds and ranges of their members.
 * CheckUserDocument picks the walker for the key; the walkers report into a Shape, which keeps the
 * first fault and is asked for it once the walk is over. A field is instead rebuilt through
 * ApplyFieldDiffDocument, and callers get the result. ServableDocument applies such checks to
 * stored data, but where CheckUserDocument would answer with a fault it serves the fallback, or a
 * repaired copy for currency.
 */
#include "server/UserDataCheck.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <utility>

#include "server/FieldDiff.hpp"
#include "server/Log.hpp"

namespace server {
namespace {

using nlohmann::json;

constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

// The first fault of a document: "<path>: <what>".
class Shape {
public:
    bool Sound() const { return !fault_; }
    // Call it only when Sound() is false: the optional is empty otherwise.
    const std::string& Fault() const { return *fault_; }

    // Later faults are dropped, so a walker can go on after a failure and the message still names
    // the first one met.
    void Fail(const std::string& path, std::string_view what) {
        if (!fault_) fault_ = path + ": " + std::string(what);
    }

    // The member, or null when absent or null. Names match exactly, or ignoring case.
    const json* Member(const json& object, std::string_view name, bool anyCase = false) {
        const json* member = nullptr;
        if (anyCase) {
            member = FindMember(object, name);
        } else if (auto it = object.find(std::string(name)); it != object.end()) {
            member = &*it;
        }
        return member && !member->is_null() ? member : nullptr;
    }

    bool Object(const json& value, const std::string& path) {
        if (value.is_object()) return true;
        Fail(path, "expected an object");
        return false;
    }
    bool Array(const json& value, const std::string& path) {
        if (value.is_array()) return true;
        Fail(path, "expected a list");
        return false;
    }
    void Text(const json& value, const std::string& path) {
        if (!value.is_string()) Fail(path, "expected a text");
    }
    void Flag(const json& value, const std::string& path) {
        if (!value.is_boolean()) Fail(path, "expected true or false");
    }
    // A number written as 5.0 is refused, since the library stores it as floating point. Unsigned
    // values are compared unsigned, so one above the signed 64-bit range does not wrap to a
    // negative. For them only `high` is tested, which is enough while `low` is not above 0, as in
    // the calls here.
    void Int(const json& value, const std::string& path, std::int64_t low, std::int64_t high) {
        if (!value.is_number_integer()) return Fail(path, "expected a whole number");
        if (value.is_number_unsigned() ? value.get<std::uint64_t>() > static_cast<std::uint64_t>(high)
                                       : value.get<std::int64_t>() < low || value.get<std::int64_t>() > high) {
            Fail(path, fmt::format("must be between {} and {}", low, high));
        }
    }
    void Number(const json& value, const std::string& path) {
        if (!value.is_number()) Fail(path, "expected a number");
    }
    void Date(const json& value, const std::string& path) {
        if (!value.is_string() || !ParseDate(value.get_ref<const std::string&>())) Fail(path, "expected a date");
    }

    // An optional member checked by `check` (value, path).
    template <typename Check>
    void Optional(const json& object, const std::string& path, std::string_view name, Check check, bool anyCase = false) {
        // The path takes the name as the caller spells it, even when the document's own spelling
        // differs in case.
        if (const json* member = Member(object, name, anyCase)) check(*member, path + "." + std::string(name));
    }
    // An optional list whose every element passes `check`.
    template <typename Check>
    void List(const json& object, const std::string& path, std::string_view name, Check check, bool anyCase = false) {
        Optional(
            object, path, name,
            [&](const json& list, const std::string& at) {
                if (!Array(list, at)) return;
                // Stops at the first fault, which spares a long list the formatting of paths that
                // would be dropped.
                for (std::size_t i = 0; i < list.size() && Sound(); ++i) check(list[i], fmt::format("{}[{}]", at, i));
            },
            anyCase);
    }
    // An optional object whose every value passes `check`.
    template <typename Check>
    void Map(const json& object, const std::string& path, std::string_view name, Check check, bool anyCase = false) {
        Optional(
            object, path, name,
            [&](const json& map, const std::string& at) {
                if (!Object(map, at)) return;
                for (const auto& [key, value] : map.items()) {
                    if (!Sound()) return;
                    check(value, at + "." + key);
                }
            },
            anyCase);
    }

    // The returned checks hold this Shape by pointer and must not outlive it.
    auto TextCheck() {
        return [this](const json& v, const std::string& at) { Text(v, at); };
    }
    auto DateCheck() {
        return [this](const json& v, const std::string& at) { Date(v, at); };
    }
    auto IntCheck(std::int64_t low, std::int64_t high) {
        return [this, low, high](const json& v, const std::string& at) { Int(v, at, low, high); };
    }

private:
    std::optional<std::string> fault_;
};

// These names are matched ignoring case, which the other walkers do not do: "ActiveQuests" is
// checked here like "activeQuests".
void StoryQuests(Shape& s, const json& doc, const std::string& p) {
    for (const char* list : {"unlockedQuests", "activeQuests", "completedQuests"}) s.List(doc, p, list, s.TextCheck(), true);
    s.Map(doc, p, "questConditionsProgress", s.IntCheck(0, kIntMax), true);
}

// Both lists may be absent, and so may the members of a soft entry: {} passes. A hard entry must
// be a whole number from 0 to 7, so 8 is a fault.
void Tutorials(Shape& s, const json& doc, const std::string& p) {
    s.List(doc, p, "hard", s.IntCheck(0, 7));
    s.List(doc, p, "soft", [&](const json& entry, const std::string& at) {
        if (!s.Object(entry, at)) return;
        s.Optional(entry, at, "id", s.TextCheck());
        s.Optional(entry, at, "progress", s.IntCheck(0, kIntMax));
        s.Optional(entry, at, "complete", [&](const json& v, const std::string& a) { s.Flag(v, a); });
    });
}

void Locations(Shape& s, const json& doc, const std::string& p) { s.List(doc, p, "unlockedLocations", s.TextCheck()); }

// An entry of the two maps with null for its date is a fault, because Map hands on its values
// without the null test that members get.
void Offers(Shape& s, const json& doc, const std::string& p) {
    s.Map(doc, p, "activeOffers", s.DateCheck());
    s.Map(doc, p, "expiredOffers", s.DateCheck());
    for (const char* list : {"acceptedOffers", "deniedOffers", "itemPromoOffers"}) s.List(doc, p, list, s.TextCheck());
}

// The members of an entry are optional, but the entry itself must be an object; null in the list
// is a fault.
void Workers(Shape& s, const json& doc, const std::string& p) {
    s.List(doc, p, "works", [&](const json& entry, const std::string& at) {
        if (!s.Object(entry, at)) return;
        s.Optional(entry, at, "WorkerId", s.TextCheck());
        s.Optional(entry, at, "ItemRuntimeId", s.TextCheck());
        s.Optional(entry, at, "EndDate", s.DateCheck());
        s.Optional(entry, at, "SkipEndDate", s.DateCheck());
    });
    s.List(doc, p, "specialWorkers", [&](const json& entry, const std::string& at) {
        if (!s.Object(entry, at)) return;
        s.Optional(entry, at, "WorkerId", s.TextCheck());
        s.Optional(entry, at, "LeftTime", s.IntCheck(0, kIntMax));
    });
    s.Optional(doc, p, "extraWorkerExpirationDate", s.DateCheck());
}

// Paths grow with the nesting: a bad amount is named like
// drones.fieldDrones[0].RewardList[2].Amount.
void Drones(Shape& s, const json& doc, const std::string& p) {
    s.List(doc, p, "fieldDrones", [&](const json& drone, const std::string& at) {
        if (!s.Object(drone, at)) return;
        s.List(drone, at, "RewardList", [&](const json& reward, const std::string& r) {
            if (!s.Object(reward, r)) return;
            s.Optional(reward, r, "MapItemId", s.TextCheck());
            s.Optional(reward, r, "Amount", s.IntCheck(0, kIntMax));
        });
        s.Optional(drone, at, "Position", [&](const json& position, const std::string& a) {
            if (!s.Object(position, a)) return;
            s.Optional(position, a, "x", [&](const json& v, const std::string& w) { s.Number(v, w); });
            s.Optional(position, a, "y", [&](const json& v, const std::string& w) { s.Number(v, w); });
        });
    });
}

// A whole field is checked as the difference that sets all of it on an empty field.
tl::expected<json, std::string> Field(const json& doc, const FieldBounds& bounds) {
    // Stays an empty list when the document has no cells, so the difference below sets the cells
    // in either case.
    json cells = json::array();
    if (auto info = doc.find("field"); info != doc.end() && !info->is_null()) {
        if (!info->is_object()) return tl::unexpected(std::string("field.field: expected an object"));
        if (auto list = info->find("cells"); list != info->end() && !list->is_null()) {
            if (!list->is_array()) return tl::unexpected(std::string("field.field.cells: expected a list"));
            cells = *list;
        }
    }
    json itemDiff = json::object();
    if (auto items = doc.find("items"); items != doc.end() && !items->is_null()) {
        if (!items->is_object()) return tl::unexpected(std::string("field.items: expected an object"));
        // Kinds the document lacks stay out of the difference; members of items outside
        // kFieldItemKinds are neither copied nor reported.
        for (const char* kind : kFieldItemKinds) {
            auto list = items->find(kind);
            if (list == items->end() || list->is_null()) continue;
            if (!list->is_array()) return tl::unexpected(fmt::format("field.items.{}: expected a list", kind));
            itemDiff[kind] = {{"set", *list}};
        }
    }
    const json diff = {{"fieldDiff", {{"cells", {{"set", std::move(cells)}}}}}, {"itemDiff", std::move(itemDiff)}};
    // The difference is applied to an empty object and carries just cells and items, so other
    // members of `doc` do not reach the result.
    auto result = ApplyFieldDiffDocument(json::object(), diff, bounds, "");
    if (!result) return tl::unexpected("field: " + result.error());
    return result;
}

}  // namespace

// Answers with the document or with one line naming the fault. A field comes back rebuilt, the
// others as an unchanged copy, including members that no walker looks at. The object test precedes
// the choice by key because the walkers look up members at once.
tl::expected<json, std::string> CheckUserDocument(std::string_view key, const json& document, const FieldBounds& bounds) {
    const std::string path(key);
    if (!document.is_object()) return tl::unexpected(path + ": expected an object");
    if (key == "field") return Field(document, bounds);
    Shape shape;
    if (key == "storyQuests") StoryQuests(shape, document, path);
    else if (key == "tutorials") Tutorials(shape, document, path);
    else if (key == "locations") Locations(shape, document, path);
    else if (key == "offers") Offers(shape, document, path);
    else if (key == "workers") Workers(shape, document, path);
    else if (key == "drones") Drones(shape, document, path);
    else return tl::unexpected(path + ": not a document of the player");
    if (!shape.Sound()) return tl::unexpected(shape.Fault());
    return document;
}

// `sound`, when given, becomes true only if the stored document passed its check; it stays false
// for the fallback and for currency, which is repaired member by member. The fallback is returned
// as given, without a check.
json ServableDocument(std::string_view name, const json& stored, const json& fallback, const FieldBounds& bounds,
                      std::string_view playerId, TimePoint now, bool* sound) {
    if (sound) *sound = false;
    // Nothing stored is no fault and is not logged.
    if (stored.is_null()) return fallback;
    // Logs only; the code that calls it still has to return the fallback or repair the value.
    auto replaced = [&](const std::string& what) {
        log::Error("Backend: stored \"{}\" of player {}: {}; its default is served", name, playerId, what);
    };
    if (!stored.is_object()) {
        replaced("not an object");
        return fallback;
    }
    if (name == "currency") {
        // Works on a copy, to which operator[] adds absent members as null; the tests below turn
        // these into defaults.
        json currency = stored;
        json& balances = currency["VirtualCurrency"];
        if (!balances.is_object()) balances = json::object();
        for (const char* code : {"SC", "HC", "LC", "EN"}) {
            json& balance = balances[code];
            // A new Shape for each code, since one that has failed stays failed. With {"SC": 250,
            // "HC": -5}, SC stays 250, HC is logged and becomes 0, and LC and EN become 0 without
            // a log line, as null is tested before the fault.
            Shape shape;
            shape.Int(balance, std::string("currency.VirtualCurrency.") + code, 0, kIntMax);
            if (balance.is_null()) {
                balance = 0;
            } else if (!shape.Sound()) {
                replaced(shape.Fault());
                balance = 0;
            }
        }
        json& recharge = currency["VirtualCurrencyRechargeTimes"];
        if (!recharge.is_object()) recharge = json::object();
        json& en = recharge["EN"];
        if (!en.is_object()) en = json::object();
        // The current time takes the place of a date that does not parse; a null or absent one is
        // replaced without a log line. get_ref is reached only for a string, as it throws on other
        // kinds.
        if (!en["RechargeTime"].is_string() || !ParseDate(en["RechargeTime"].get_ref<const std::string&>())) {
            if (!en["RechargeTime"].is_null()) replaced("currency.VirtualCurrencyRechargeTimes.EN.RechargeTime: expected a date");
            en["RechargeTime"] = FormatDate(now);
        }
        return currency;
    }
    Shape shape;
    const std::string path(name);
    if (name == "progress") {
        // Unlike a currency balance, one bad member here costs the whole document.
        for (const char* member : {"level", "experience", "currentLevelExperience", "nextLevelExperience"})
            shape.Optional(stored, path, member, shape.IntCheck(0, kIntMax));
    } else if (name == "fireflies") {
        shape.Optional(stored, path, "nextReset", shape.DateCheck());
        shape.Optional(stored, path, "collected", shape.IntCheck(0, kIntMax));
    } else if (name == "discoveries") {
        shape.List(stored, path, "unlocked", shape.TextCheck());
        shape.List(stored, path, "collected", shape.TextCheck());
    } else {
        // A name unknown to CheckUserDocument comes back as a fault and so ends in the fallback.
        auto checked = CheckUserDocument(name, stored, bounds);
        if (checked) {
            if (sound) *sound = true;
            return std::move(*checked);
        }
        replaced(checked.error());
        return fallback;
    }
    if (shape.Sound()) {
        if (sound) *sound = true;
        return stored;
    }
    replaced(shape.Fault());
    return fallback;
}

}  // namespace server
