// The player's core profile: session start with the offline energy recharge, the whole profile,
// experience and levels, currencies and energy.

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <map>
#include <set>

#include "server/Purchases.hpp"
#include "server/Functions.hpp"
#include "server/Log.hpp"
#include "server/Types.hpp"
#include "server/UserDataCheck.hpp"

namespace server {
namespace {

using nlohmann::json;

// The cap on one request and the cap on a stored total are both far below the 64-bit range, so a
// capped total plus a capped amount can be summed first and compared afterwards: 2,147,483,647 +
// 1,000,000,000 still fits.
constexpr std::int64_t kMaxAmount = 1'000'000'000;
constexpr std::int64_t kMaxBalance = std::numeric_limits<std::int32_t>::max();
constexpr std::array<const char*, 4> kCurrencyCodes = {"SC", "HC", "LC", "EN"};

// The refusal is an ordinary return value, not an exception. Handlers return it before their first
// Set, so a refused call leaves the stored documents as they were.
json InvalidArgument(std::string_view message) { return ErrorAnswer(400, "InvalidArgument", message); }

// Falls back for a non-object, a missing member and a member of another type; 5.0 and "5" are not
// integers here.
std::int64_t IntOr(const json& object, const char* name, std::int64_t fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return fallback;
    return it->get<std::int64_t>();
}

// Derives every member from the experience total, so level and thresholds cannot disagree with it.
// At the top level both thresholds are equal: with a maximum of 50, level 50 gives next = min(51,
// 50) = 50.
json Progress(const DesignData& design, std::int64_t experience) {
    const int level = design.LevelFor(experience);
    const int next = std::min(level + 1, design.MaxLevel());
    return {{"level", level},
            {"experience", experience},
            {"currentLevelExperience", design.Threshold(level)},
            {"nextLevelExperience", design.Threshold(next)}};
}

// Serves both as the first content of a new player's documents and as the replacement for a
// missing or unusable one. A name without a branch falls through to an empty object.
json DefaultDocument(const std::string& name, const DesignData& design, const ServerOptions& options, TimePoint now) {
    if (name == "progress") return Progress(design, 0);
    if (name == "currency") {
        return {{"VirtualCurrency",
                 {{"SC", design.startSoft}, {"HC", design.startHard}, {"LC", design.startLocation},
                  {"EN", design.energy.maxEnergy}}},
                {"VirtualCurrencyRechargeTimes",
                 {{"EN",
                   {{"RechargeMax", design.energy.maxEnergy},
                    {"RechargeTime", FormatDate(now)},
                    {"SecondsToRecharge", design.energy.restoreTime}}}}}};
    }
    if (name == "field") return design.startField;
    if (name == "workers") return {{"works", json::array()}, {"specialWorkers", json::array()}};
    if (name == "locations") return {{"unlockedLocations", json::array({"1"})}};
    if (name == "tutorials") {
        json hard = json::array();
        // Listing the hard tutorials 0 to 7 here is how the option skips them; otherwise the list
        // starts empty.
        if (options.skipHardTutorials) {
            for (int i = 0; i <= 7; ++i) hard.push_back(i);
        }
        return {{"hard", std::move(hard)}, {"soft", json::array()}};
    }
    if (name == "discoveries") return {{"unlocked", json::array()}, {"collected", json::array()}};
    if (name == "fireflies") {
        return {{"nextReset", FormatDate(NextDayStart(now, options.dayStartUtcOffsetMinutes))}, {"collected", 0}};
    }
    if (name == "drones") return {{"fieldDrones", json::array()}};
    if (name == "offers") {
        return {{"activeOffers", json::object()},
                {"acceptedOffers", json::array()},
                {"deniedOffers", json::array()},
                {"expiredOffers", json::object()},
                {"itemPromoOffers", json::array()}};
    }
    if (name == "storyQuests") {
        return {{"unlockedQuests", json::array()},
                {"activeQuests", json::array()},
                {"completedQuests", json::array()},
                {"questConditionsProgress", json::object()}};
    }
    return json::object();
}

// Each name needs its own branch in DefaultDocument, or new players get an empty object stored
// under it.
constexpr std::array<const char*, 11> kNewPlayerDocuments = {
    "progress", "currency", "field",  "workers", "locations",  "tutorials",
    "discoveries", "fireflies", "drones", "offers", "storyQuests"};

// The stored document, or its default when absent or not an object.
json DocumentOrDefault(FunctionContext& ctx, const std::string& name) {
    const json& stored = ctx.documents.Get(name);
    if (stored.is_object()) return stored;
    return DefaultDocument(name, ctx.design, ctx.options, ctx.now);
}

// The currency document with every code and the energy recharge record present.
json Currency(PlayerDocuments& documents, const DesignData& design, const ServerOptions& options, TimePoint now) {
    const json defaults = DefaultDocument("currency", design, options, now);
    json currency = ServableDocument("currency", documents.Get("currency"), defaults, design.bounds,
                                     documents.PlayerId(), now);
    // The steps below index by key, which throws on a JSON value that is neither an object nor
    // null.
    if (!currency.is_object()) return defaults;
    json& balances = currency["VirtualCurrency"];
    if (!balances.is_object()) balances = json::object();
    for (const char* code : kCurrencyCodes) {
        // Indexing a missing code inserts null, which fails the integer test and becomes 0.
        // Callers rely on this: they read any of the four codes as an integer without checking.
        if (!balances[code].is_number_integer()) balances[code] = 0;
    }
    json& recharge = currency["VirtualCurrencyRechargeTimes"];
    if (!recharge.is_object()) recharge = json::object();
    json& en = recharge["EN"];
    if (!en.is_object()) en = defaults["VirtualCurrencyRechargeTimes"]["EN"];
    // Maximum and interval are overwritten from the design data on each read, so changed settings
    // also reach players whose document was stored earlier. Only the recharge time is kept from
    // storage.
    en["RechargeMax"] = design.energy.maxEnergy;
    en["SecondsToRecharge"] = design.energy.restoreTime;
    if (!en["RechargeTime"].is_string()) en["RechargeTime"] = FormatDate(now);
    return currency;
}

// Credits the energy regained since the previous activity, then writes the whole currency document
// back, even when nothing was restored, because the recharge time is set anew.
json StartPlayerSession(FunctionContext& ctx) {
    json currency = Currency(ctx.documents, ctx.design, ctx.options, ctx.now);
    const auto& energy = ctx.design.energy;
    std::int64_t en = currency["VirtualCurrency"]["EN"].get<std::int64_t>();
    // Clamped to 0 because the clock may have moved back since the last activity; a negative gap
    // would otherwise take energy away.
    const auto gap = std::max<std::int64_t>(
        0, std::chrono::duration_cast<std::chrono::seconds>(ctx.now - ctx.previousActivity).count());
    // A balance at or above the maximum is left alone, so energy granted beyond the maximum is not
    // cut down.
    if (en < energy.maxEnergy) {
        const std::int64_t portions = gap / energy.restoreTime;
        // Only whole portions count, and the room left caps them. With 2 energy per 60 s, a
        // maximum of 100 and 95 in stock, 250 s give 4 portions or 8 energy, of which 5 are added.
        const std::int64_t restored =
            std::min<std::int64_t>(portions * energy.restoreEnergyCount, energy.maxEnergy - en);
        if (restored > 0) {
            en += restored;
            log::Info("startPlayerSession: player {} restored {} energy after {} s away", ctx.playerId, restored, gap);
        }
    }
    currency["VirtualCurrency"]["EN"] = en;
    // Below the maximum this is the moment the next portion is due; at the maximum it is the
    // current time.
    currency["VirtualCurrencyRechargeTimes"]["EN"]["RechargeTime"] =
        FormatDate(en < energy.maxEnergy ? ctx.now + std::chrono::seconds(energy.restoreTime) : ctx.now);
    ctx.documents.Set("currency", std::move(currency));
    // "platform" is only recorded.
    if (auto platform = ctx.args.find("platform"); platform != ctx.args.end() && platform->is_string()) {
        log::Debug("startPlayerSession: player {} on platform {}", ctx.playerId, platform->get<std::string>().substr(0, 32));
    }
    return json::object();
}

json GetUserProfile(FunctionContext& ctx) { return {{"profile", BuildProfile(ctx.documents, ctx.design, ctx.now)}}; }

// Adds to the experience total and works out the new level from it. The level member of the stored
// document is not read.
json AddExperience(FunctionContext& ctx) {
    const auto amount = IntArgument(ctx.args, "experience");
    if (!amount) return InvalidArgument("\"experience\" must be an integer");
    if (*amount <= 0) return InvalidArgument("\"experience\" must be positive");
    if (*amount > kMaxAmount) return InvalidArgument("\"experience\" is too large");
    const json progress = DocumentOrDefault(ctx, "progress");
    // A missing, non-integer or negative stored total counts as 0.
    const std::int64_t before = std::max<std::int64_t>(0, IntOr(progress, "experience", 0));
    const std::int64_t after = before + *amount;
    if (after > kMaxBalance) return InvalidArgument("the experience total would overflow");
    const int oldLevel = ctx.design.LevelFor(before);
    const int newLevel = ctx.design.LevelFor(after);
    std::string rewardId;
    if (newLevel > oldLevel) {
        // The reward id stays empty when no level was gained or the design has no entry for the
        // new level. A jump from level 3 to 6 yields the reward of level 6 alone.
        if (const LevelInfo* info = ctx.design.Find(newLevel)) rewardId = info->rewardsId;
        if (newLevel > oldLevel + 1) {
            log::Warning("addExperience: player {} jumped from level {} to {}; only the reward of level {} is given",
                         ctx.playerId, oldLevel, newLevel, newLevel);
        }
        log::Info("addExperience: player {} reached level {} (reward \"{}\")", ctx.playerId, newLevel, rewardId);
    }
    json updated = Progress(ctx.design, after);
    ctx.documents.Set("progress", updated);
    return {{"model", {{"progress", std::move(updated)}, {"rewardId", rewardId}}}};
}

// Shared by adding and subtracting, which treat their limits differently: an addition past the cap
// is refused, while a subtraction below zero succeeds and leaves 0.
json ChangeCurrency(FunctionContext& ctx, bool add) {
    const auto codeIt = ctx.args.find("currencyId");
    if (codeIt == ctx.args.end() || !codeIt->is_string()) return InvalidArgument("\"currencyId\" must be a text");
    const std::string code = codeIt->get<std::string>();
    // The code must be one of the known four before it is used as a key below; an unknown one
    // would insert a null balance, and reading that as an integer throws.
    if (std::find_if(kCurrencyCodes.begin(), kCurrencyCodes.end(), [&](const char* c) { return code == c; }) ==
        kCurrencyCodes.end()) {
        return InvalidArgument("unknown \"currencyId\"");
    }
    const auto amount = IntArgument(ctx.args, "amount");
    if (!amount) return InvalidArgument("\"amount\" must be an integer");
    if (*amount <= 0) return InvalidArgument("\"amount\" must be positive");
    if (*amount > kMaxAmount) return InvalidArgument("\"amount\" is too large");

    json currency = Currency(ctx.documents, ctx.design, ctx.options, ctx.now);
    const std::int64_t before = currency["VirtualCurrency"][code].get<std::int64_t>();
    std::int64_t after = 0;
    if (add) {
        after = before + *amount;
        if (after > kMaxBalance) return InvalidArgument("the balance would overflow");
    } else {
        // Having 30 and paying 50 gives 0, and the answer reports that balance as a success.
        after = std::max<std::int64_t>(0, before - *amount);
        if (before - *amount < 0) {
            log::Warning("subtractCurrency: player {} had {} {} and was asked for {}; the balance is set to 0",
                         ctx.playerId, before, code, *amount);
        }
        const int maxEnergy = ctx.design.energy.maxEnergy;
        // The recharge timer starts only when this call takes energy from full to below full. With
        // a maximum of 100, going from 100 to 90 starts it; going from 90 to 80 keeps the running
        // timer, so spending again does not postpone the next portion.
        if (code == "EN" && before >= maxEnergy && after < maxEnergy) {
            currency["VirtualCurrencyRechargeTimes"]["EN"]["RechargeTime"] =
                FormatDate(ctx.now + std::chrono::seconds(ctx.design.energy.restoreTime));
        }
    }
    currency["VirtualCurrency"][code] = after;
    ctx.documents.Set("currency", std::move(currency));
    return {{"balance", after}};
}

// "sellMidasItems": the Midas Touch sale as one write. Every named item leaves the stored field
// and the price of its design is added to the balances, or (any item unknown or not for sale)
// nothing changes at all.
json SellMidasItems(FunctionContext& ctx) {
    constexpr std::size_t kMaxItems = 500;
    const auto list = ctx.args.find("items");
    if (list == ctx.args.end() || !list->is_array() || list->empty() || list->size() > kMaxItems) {
        return InvalidArgument("\"items\" must be a list of 1 to 500 runtime ids");
    }
    std::set<std::string> ids;
    for (const auto& id : *list) {
        if (!id.is_string() || id.get_ref<const std::string&>().empty() || id.get_ref<const std::string&>().size() > 128)
            return InvalidArgument("\"items\" holds an entry that is not a runtime id");
        // Without duplicates the size of this set equals the number of items asked for, which the
        // comparison with the found items relies on.
        if (!ids.insert(id.get<std::string>()).second) return InvalidArgument("\"items\" names an item twice");
    }
    json field = ServableDocument("field", ctx.documents.Get("field"), ctx.design.startField, ctx.design.bounds,
                                  ctx.playerId, ctx.now);
    // The order matters: "field" must be known to be an object before "cells" is looked up in it.
    // A missing key turns into null in this local copy and fails its type test.
    if (!field.is_object() || !field["items"].is_object() || !field["field"].is_object() ||
        !field["field"]["cells"].is_array()) {
        return InvalidArgument("the stored field holds no items");
    }
    // Prices are summed per currency first, and no balance is touched until every item has been
    // matched and priced.
    std::map<std::string, std::int64_t> added;
    std::set<std::string> found;
    for (auto& [kind, entries] : field["items"].items()) {
        if (!entries.is_array()) continue;
        json kept = json::array();
        for (auto& entry : entries) {
            const auto r = entry.find("r");
            // An entry without a readable runtime id gets the empty text, which is never in the
            // requested set because empty ids were refused above. Such entries are therefore kept.
            const std::string runtimeId = r != entry.end() && r->is_string() ? r->get<std::string>() : "";
            if (!ids.count(runtimeId)) {
                // Moving empties the entry in the old array, which is replaced by the kept ones
                // after the loop. An early return in between only abandons the local copy.
                kept.push_back(std::move(entry));
                continue;
            }
            const auto d = entry.find("d");
            const std::string design = d != entry.end() && d->is_string() ? d->get<std::string>() : "";
            const auto price = ctx.design.midasPrices.find(design);
            if (price == ctx.design.midasPrices.end()) {
                return InvalidArgument(fmt::format("item {} ({}) is not for sale", runtimeId, design));
            }
            for (const auto& [code, amount] : price->second) added[code] += amount;
            found.insert(runtimeId);
        }
        entries = std::move(kept);
    }
    // Fewer found than requested means some id is not on the field; the loop names the first one
    // in sorted order.
    if (found.size() != ids.size()) {
        for (const auto& id : ids) {
            if (!found.count(id)) return InvalidArgument(fmt::format("item {} is not on the field", id));
        }
    }
    // The grid refers to items by the same runtime id, so the cells of sold items must go too, or
    // they would point at items that no longer exist.
    json cells = json::array();
    for (auto& cell : field["field"]["cells"]) {
        const auto r = cell.find("r");
        if (r != cell.end() && r->is_string() && ids.count(r->get<std::string>())) continue;
        cells.push_back(std::move(cell));
    }
    field["field"]["cells"] = std::move(cells);

    json currency = Currency(ctx.documents, ctx.design, ctx.options, ctx.now);
    json balances = json::object();
    json paid = json::object();
    for (const auto& [code, amount] : added) {
        const std::int64_t after = currency["VirtualCurrency"][code].get<std::int64_t>() + amount;
        // Still before any write, so one balance over the cap refuses the sale in all currencies.
        if (after > kMaxBalance) return InvalidArgument("the balance would overflow");
        currency["VirtualCurrency"][code] = after;
        balances[code] = after;
        paid[code] = amount;
    }
    // Both writes come after the last refusal, so items never leave the field without their price
    // being credited.
    ctx.documents.Set("field", std::move(field));
    ctx.documents.Set("currency", std::move(currency));
    log::Info("sellMidasItems: player {} sold {} items for {}", ctx.playerId, ids.size(), paid.dump());
    return {{"added", std::move(paid)}, {"balances", std::move(balances)}};
}

}  // namespace

// Adds several amounts as a unit: an unknown code, an amount that is not positive or a total over
// the cap gives none and stores nothing. On success the result holds the new balances of the named
// codes only.
std::optional<json> AddToBalances(FunctionContext& ctx, const std::map<std::string, std::int64_t>& amounts) {
    json currency = Currency(ctx.documents, ctx.design, ctx.options, ctx.now);
    json balances = json::object();
    for (const auto& [code, amount] : amounts) {
        // The code is looked up with contains, as indexing would insert it as null.
        if (!currency["VirtualCurrency"].contains(code) || amount <= 0) return std::nullopt;
        const std::int64_t after = currency["VirtualCurrency"][code].get<std::int64_t>() + amount;
        if (after > kMaxBalance) return std::nullopt;
        currency["VirtualCurrency"][code] = after;
        balances[code] = after;
    }
    ctx.documents.Set("currency", std::move(currency));
    return balances;
}

// Puts together the profile sent to the client. Missing or unsound documents are replaced by
// defaults in the answer, and this function does not Set them in storage.
json BuildProfile(PlayerDocuments& documents, const DesignData& design, TimePoint now) {
    // Options only shape new documents; a profile member missing from storage reads as its
    // default for a player without the tutorial switch.
    const ServerOptions defaults;
    json profile = json::object();
    for (const char* name : {"progress", "field", "workers", "locations", "tutorials", "discoveries", "fireflies",
                             "drones", "offers"}) {
        // A document is checked once while it stays as stored; its default is made only when needed.
        profile[name] = documents.Served(name, [&](const json& stored, bool& sound) {
            if (stored.is_null()) return DefaultDocument(name, design, defaults, now);
            json served = ServableDocument(name, stored, json(), design.bounds, documents.PlayerId(), now, &sound);
            return sound ? served : DefaultDocument(name, design, defaults, now);
        });
    }
    // Currency takes its own path because it is completed from the current energy settings on
    // every call instead of being reused while the stored document is unchanged.
    profile["currency"] = Currency(documents, design, defaults, now);
    return profile;
}

// Sets every starting document without looking at what is stored, so calling it for an existing
// player would reset that player. The real options apply here, which fixes the tutorial choice in
// storage.
void CreateNewPlayer(PlayerDocuments& documents, const DesignData& design, const ServerOptions& options,
                     TimePoint now) {
    for (const char* name : kNewPlayerDocuments) documents.Set(name, DefaultDocument(name, design, options, now));
    CreateNewPlayerGoals(documents, design, now);
}

void RegisterProfileFunctions(FunctionRegistry& registry) {
    registry.Add("startPlayerSession", StartPlayerSession);
    registry.Add("getUserProfile", GetUserProfile);
    registry.Add("addExperience", AddExperience);
    // The registry calls handlers with the context alone, so these two lambdas supply the
    // direction.
    registry.Add("addCurrency", [](FunctionContext& ctx) { return ChangeCurrency(ctx, true); });
    registry.Add("subtractCurrency", [](FunctionContext& ctx) { return ChangeCurrency(ctx, false); });
    registry.Add("sellMidasItems", SellMidasItems);
}

}  // namespace server
