// The store (energy packs, the energy bonus wheel, the market), rewarded-ad placements, the ad
// firefly's rewards, the drones document and the field difference.
//
// The server never charges: the game pays with its own wallet differences or with an ad. The
// store and ads states are the player documents "store" and "ads", made on first use. Every store
// call first restocks the market when its reset time has come; the reset time then moves on by
// whole periods, so the restock times keep their phase.

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <variant>

#include "server/FieldDiff.hpp"
#include "server/Functions.hpp"
#include "server/Log.hpp"
#include "server/ShopDesign.hpp"
#include "server/Types.hpp"
#include "server/UserDataCheck.hpp"

namespace server {
namespace {

using nlohmann::json;
using std::chrono::seconds;

// Compared with std::string::size(), so it counts bytes: a character outside ASCII uses up two or
// more of the 128. The refusal texts of BuyEnergyPack and BuyMarketPack repeat the number by hand
// and must change with it.
constexpr std::size_t kMaxPackIdLength = 128;
constexpr std::size_t kMaxDronesBytes = 256 * 1024;
constexpr auto kDay = std::chrono::hours(24);

// Logs the refusal and returns it as an ordinary answer. It does not throw, so a caller has to
// return the result at once to stop.
json InvalidArgument(std::string_view function, const std::string& playerId, std::string_view message) {
    log::Warning("{}: player {} sent a bad argument: {}", function, playerId, message);
    return ErrorAnswer(400, "InvalidArgument", message);
}

// A text argument of 1 to maxLength characters; none otherwise.
std::optional<std::string> TextArgument(const json& args, const char* name, std::size_t maxLength) {
    // find() gives end() when args is not an object, so a call without arguments is treated like a
    // missing one.
    auto it = args.find(name);
    if (it == args.end() || !it->is_string()) return std::nullopt;
    std::string text = it->get<std::string>();
    if (text.empty() || text.size() > maxLength) return std::nullopt;
    return text;
}

// Reads a stored integer without ever failing: a value that is missing, is a text or is a fraction
// such as 5.0 gives the fallback. The loaders below rely on this to get a usable state out of an
// incomplete document.
std::int64_t IntOr(const json& object, const char* name, std::int64_t fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(name);
    return it != object.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

// Without a shop design this returns an empty one, so callers need no null check: there are no
// packs, no bonus and no placements. The market period keeps its default of 86400 seconds there,
// so LoadStore still divides by a number above zero.
const ShopDesign& Shop(const FunctionContext& ctx) {
    static const ShopDesign empty;
    return ctx.design.shop ? *ctx.design.shop : empty;
}

TimePoint DayStart(const FunctionContext& ctx) { return NextDayStart(ctx.now, ctx.options.dayStartUtcOffsetMinutes) - kDay; }

// A random source for one decision of one player at one moment: repeatable in tests, different
// between players and between calls.
std::mt19937_64 RandomFor(const FunctionContext& ctx, std::string_view purpose, std::int64_t salt = 0) {
    // The hash covers who decides and what for; the time and the salt are mixed in afterwards.
    std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    auto add = [&](std::string_view text) {
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
        // Closes each text with a byte that valid UTF-8 never contains, so the pairs "ab", "c" and
        // "a", "bc" do not hash alike.
        hash = (hash ^ 0xffU) * 1099511628211ULL;
    };
    add(ctx.playerId);
    add(purpose);
    // The shift keeps the salt from cancelling the time. A new store state draws with
    // bonusNextReset equal to ctx.now, and without the shift the two equal numbers would XOR to 0,
    // giving that player the same sector at any moment.
    std::uint64_t z = hash ^ static_cast<std::uint64_t>(ToMillis(ctx.now)) ^ (static_cast<std::uint64_t>(salt) << 1);
    // splitmix64 finish
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    // These steps are reversible, so different inputs stay different seeds, while times one
    // millisecond apart end up far from each other.
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return std::mt19937_64(z ^ (z >> 31));
}

// A sector index drawn by the sectors' probabilities; a sector of probability 0 is never drawn.
// `nextReset` (the time the drawn sector is next claimable) tells apart two draws of one call.
int DrawStopSector(const FunctionContext& ctx, TimePoint nextReset) {
    // The probabilities are relative weights and need not add up to 1. With weights 1, 0 and 3 the
    // total is 4: a pick of 0.5 gives sector 0, and a pick of 2.5 passes the reached value 1,
    // skips sector 1 and gives sector 2.
    const auto& sectors = Shop(ctx).energyBonusSectors;
    double total = 0;
    int last = 0;
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        total += sectors[i].probability;
        if (sectors[i].probability > 0) last = static_cast<int>(i);
    }
    auto rng = RandomFor(ctx, "stopSector", ToMillis(nextReset));
    const double pick = std::uniform_real_distribution<double>(0.0, total)(rng);
    double reached = 0;
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        if (sectors[i].probability <= 0) continue;
        reached += sectors[i].probability;
        // Strictly less, since each sector covers its range without the upper end. In the example
        // above a pick of exactly 1.0 belongs to sector 2.
        if (pick < reached) return static_cast<int>(i);
    }
    // Reached when rounding makes the distribution return its upper bound, which equals the total.
    // The last sector with a weight above 0 takes that pick, so a trailing sector of probability 0
    // is still not drawn.
    return last;
}

// ---- Store ----

struct StoreState {
    // This time and bonusNextReset are the first moments at which the action is allowed again: the
    // checks refuse while now is earlier, and accept at the exact time.
    TimePoint adsNextAvailable;
    TimePoint bonusNextReset;
    // Index into energyBonusSectors, drawn ahead of the claim, so the game already knows where the
    // wheel will stop when it calls ClaimEnergyBonus.
    int stopSector = 0;
    TimePoint marketNextReset;
    // After LoadStore this has an entry for each configured market pack and no others; MarketStore
    // and BuyMarketPack use at() on the strength of that.
    std::map<std::string, int> market;  // pack id -> amount left
};

// Fills the stock alone and leaves marketNextReset to the caller: LoadStore moves it by whole
// periods, ResetMarket counts it from now.
void Restock(const ShopDesign& shop, StoreState& state) {
    state.market.clear();
    for (const auto* list : {&shop.marketSpecials, &shop.marketBuildings}) {
        for (const auto& pack : *list) state.market[pack.id] = pack.amount;
    }
}

// The stored store state, made when absent, with the market restocked when due.
StoreState LoadStore(FunctionContext& ctx) {
    // Works on a copy and writes nothing, so a new state, a redrawn sector or a restock lasts only
    // if the caller goes on to SaveStore. When a call is refused before that, the next call finds
    // the old document and does this work again.
    const ShopDesign& shop = Shop(ctx);
    const auto period = std::chrono::milliseconds(seconds(shop.marketResetPeriodSeconds));
    const json& stored = ctx.documents.Get("store");
    StoreState state;
    // A stored value that is not an object counts as absent too and is replaced by a new state.
    if (!stored.is_object()) {
        log::Info("{}: player {} gets a new store state", ctx.name, ctx.playerId);
        // The first restock falls on a period boundary counted from the start of the day.
        const TimePoint dayStart = DayStart(ctx);
        // The result is always later than now. With a period of 6 hours and a day start at 00:00,
        // a first call at 07:30 has one full period behind it, and 1 + 1 periods give 12:00; a
        // call at exactly 06:00 also gives 12:00.
        state.marketNextReset = dayStart + ((ctx.now - dayStart) / period + 1) * period;
        // The ads pack and the bonus can both be used at once by a new player.
        state.adsNextAvailable = ctx.now;
        state.bonusNextReset = ctx.now;
        state.stopSector = shop.HasEnergyBonus() ? DrawStopSector(ctx, state.bonusNextReset) : 0;
        Restock(shop, state);
        return state;
    }
    state.adsNextAvailable = FromMillis(IntOr(stored, "adsNextAvailable", ToMillis(ctx.now)));
    state.bonusNextReset = FromMillis(IntOr(stored, "bonusNextReset", ToMillis(ctx.now)));
    // A missing time reads as now, so the check further down restocks at once and sets the next
    // restock one full period ahead.
    state.marketNextReset = FromMillis(IntOr(stored, "marketNextReset", ToMillis(ctx.now)));
    // The fallback -1 is no valid index, so a missing sector is drawn below. The same check
    // catches a stored index that is too high after the design lost sectors.
    state.stopSector = static_cast<int>(IntOr(stored, "stopSector", -1));
    if (shop.HasEnergyBonus() &&
        (state.stopSector < 0 || state.stopSector >= static_cast<int>(shop.energyBonusSectors.size()))) {
        state.stopSector = DrawStopSector(ctx, state.bonusNextReset);
    }
    // Amounts of the configured packs; a pack new to the design starts full.
    const json* amounts = stored.contains("market") && stored["market"].is_object() ? &stored["market"] : nullptr;
    // Walks the design and not the stored map, so packs that were removed from the design drop out
    // at the next save.
    for (const auto* list : {&shop.marketSpecials, &shop.marketBuildings}) {
        for (const auto& pack : *list) {
            const std::int64_t left = amounts ? IntOr(*amounts, pack.id.c_str(), pack.amount) : pack.amount;
            // Keeps the stock within the present design: with 8 left and an amount lowered from 10
            // to 5, the player has 5. A negative number becomes 0.
            state.market[pack.id] = static_cast<int>(std::clamp<std::int64_t>(left, 0, pack.amount));
        }
    }
    if (ctx.now >= state.marketNextReset) {
        Restock(shop, state);
        // Skips all periods that were missed. With a restock due at 12:00, a period of 6 hours and
        // a call 13 hours later at 01:00, 13 / 6 gives 2, and 3 periods lead to 06:00. Adding a
        // single period would leave the time in the past and restock again on the next call.
        state.marketNextReset += ((ctx.now - state.marketNextReset) / period + 1) * period;
        log::Info("{}: the market of player {} restocked; next restock {}", ctx.name, ctx.playerId,
                  FormatDate(state.marketNextReset));
    }
    return state;
}

// Replaces the whole document. The times are written as integer milliseconds because LoadStore
// reads them through IntOr, which would ignore a date text; the keys must match the ones read
// there.
void SaveStore(FunctionContext& ctx, const StoreState& state) {
    json market = json::object();
    for (const auto& [id, amount] : state.market) market[id] = amount;
    ctx.documents.Set("store", {{"adsNextAvailable", ToMillis(state.adsNextAvailable)},
                                {"bonusNextReset", ToMillis(state.bonusNextReset)},
                                {"stopSector", state.stopSector},
                                {"marketNextReset", ToMillis(state.marketNextReset)},
                                {"market", std::move(market)}});
}

json PackList(const std::vector<std::string>& ids) {
    json list = json::array();
    for (const auto& id : ids) list.push_back({{"id", id}});
    return list;
}

// Parts the design does not offer are left out of the answer instead of being sent as null. The
// outer "nextReset" is simply the next day start and is not part of the stored state.
json EnergyStore(const FunctionContext& ctx, const StoreState& state) {
    const ShopDesign& shop = Shop(ctx);
    json energy = {{"nextReset", FormatDate(NextDayStart(ctx.now, ctx.options.dayStartUtcOffsetMinutes))},
                   {"defaultPacks", PackList(shop.energyPacks)}};
    if (shop.lastMoneyPack) {
        energy["lastMoneyPack"] = {
            {"id", shop.lastMoneyPack->id}, {"count", shop.lastMoneyPack->count}, {"price", shop.lastMoneyPack->price}};
    }
    if (shop.adsPack) {
        energy["adsPack"] = {{"id", shop.adsPack->id}, {"nextAvailable", FormatDate(state.adsNextAvailable)}};
    }
    if (shop.HasEnergyBonus()) {
        json rewards = json::array();
        // Same order as the sectors, so "stopSector" is also an index into this list.
        for (const auto& sector : shop.energyBonusSectors) rewards.push_back(sector.rewardId);
        energy["energyBonusPack"] = {{"id", shop.energyBonusPack},
                                     {"nextReset", FormatDate(state.bonusNextReset)},
                                     {"rewards", std::move(rewards)},
                                     {"stopSector", state.stopSector}};
    }
    return energy;
}

// The state must come from LoadStore under the same design, since at() throws for a pack without
// an entry.
json MarketStore(const FunctionContext& ctx, const StoreState& state) {
    const ShopDesign& shop = Shop(ctx);
    auto list = [&](const std::vector<MarketPackDesign>& packs) {
        json out = json::array();
        for (const auto& pack : packs) out.push_back({{"id", pack.id}, {"amount", state.market.at(pack.id)}});
        return out;
    };
    return {{"nextReset", FormatDate(state.marketNextReset)},
            {"resetPrice", shop.marketResetPrice},
            {"specials", list(shop.marketSpecials)},
            {"buildings", list(shop.marketBuildings)}};
}

json GetStoreModel(FunctionContext& ctx) {
    const StoreState state = LoadStore(ctx);
    // Saved even though the game merely reads: otherwise the next call would draw a different
    // sector for a new player than the one just shown.
    SaveStore(ctx, state);
    const ShopDesign& shop = Shop(ctx);
    return {{"storeModel",
             {{"energyStore", EnergyStore(ctx, state)},
              {"softStore", {{"defaultPacks", PackList(shop.softPacks)}}},
              {"hardStore", {{"defaultPacks", PackList(shop.hardPacks)}}},
              {"marketStore", MarketStore(ctx, state)}}}};
}

json BuyEnergyPack(FunctionContext& ctx) {
    const auto packId = TextArgument(ctx.args, "packId", kMaxPackIdLength);
    if (!packId) return InvalidArgument(ctx.name, ctx.playerId, "\"packId\" must be a text of 1 to 128 characters");
    const ShopDesign& shop = Shop(ctx);
    StoreState state = LoadStore(ctx);
    // The ads pack is the one energy pack with a state of its own. For ordinary packs and the last
    // money pack the branch below just confirms that the id exists.
    if (shop.adsPack && *packId == shop.adsPack->id) {
        if (ctx.now < state.adsNextAvailable) {
            return ErrorAnswer(409, "NotAvailableYet", "The ads pack is available again at " + FormatDate(state.adsNextAvailable));
        }
        state.adsNextAvailable = ctx.now + seconds(shop.adsPack->cooldownSeconds);
    } else if (std::find(shop.energyPacks.begin(), shop.energyPacks.end(), *packId) == shop.energyPacks.end() &&
               !(shop.lastMoneyPack && *packId == shop.lastMoneyPack->id)) {
        return ErrorAnswer(404, "NotFound", "No energy pack with this id");
    }
    // Also needed when an ordinary pack was bought, because LoadStore may have made the state or
    // restocked the market.
    SaveStore(ctx, state);
    return {{"energyStore", EnergyStore(ctx, state)}};
}

json ClaimEnergyBonus(FunctionContext& ctx) {
    const ShopDesign& shop = Shop(ctx);
    if (!shop.HasEnergyBonus()) return ErrorAnswer(404, "NotFound", "The store has no energy bonus");
    StoreState state = LoadStore(ctx);
    if (ctx.now < state.bonusNextReset) {
        return ErrorAnswer(409, "NotAvailableYet", "The energy bonus is available again at " + FormatDate(state.bonusNextReset));
    }
    // Must come before the new draw, which overwrites the sector being claimed.
    log::Info("claimEnergyBonus: player {} claimed sector {}", ctx.playerId, state.stopSector);
    // Counted from the claim and not from the old reset time, so waiting saves up no extra claims.
    // A bonus ready at 10:00 and claimed at 15:00 is ready again at 15:00 the next day with the
    // default interval.
    state.bonusNextReset = ctx.now + seconds(shop.energyBonusIntervalSeconds);
    // Drawn after bonusNextReset is set, because that time is the salt: for a new player LoadStore
    // has already drawn in this same call, and an unchanged time would repeat its result. The
    // answer therefore carries the sector of the next claim, not of this one.
    state.stopSector = DrawStopSector(ctx, state.bonusNextReset);
    SaveStore(ctx, state);
    return {{"energyStore", EnergyStore(ctx, state)}};
}

json BuyMarketPack(FunctionContext& ctx) {
    const auto packId = TextArgument(ctx.args, "packId", kMaxPackIdLength);
    if (!packId) return InvalidArgument(ctx.name, ctx.playerId, "\"packId\" must be a text of 1 to 128 characters");
    // Checked before the state is loaded, which also guarantees that at() below finds the entry.
    if (!Shop(ctx).FindMarketPack(*packId)) return ErrorAnswer(404, "NotFound", "No market pack with this id");
    StoreState state = LoadStore(ctx);
    // A reference into the state, so the decrement changes what SaveStore writes and MarketStore
    // reports.
    int& left = state.market.at(*packId);
    if (left <= 0) return ErrorAnswer(409, "OutOfStock", "The market pack is sold out until the next restock");
    --left;
    SaveStore(ctx, state);
    return {{"marketStore", MarketStore(ctx, state)}};
}

json ResetMarket(FunctionContext& ctx) {
    StoreState state = LoadStore(ctx);
    Restock(Shop(ctx), state);
    // Starts a new rhythm from this moment: after a reset at 07:30 with a period of 6 hours, the
    // restocks fall at 13:30 and 19:30, no longer on the earlier boundaries.
    state.marketNextReset = ctx.now + seconds(Shop(ctx).marketResetPeriodSeconds);
    SaveStore(ctx, state);
    return {{"marketStore", MarketStore(ctx, state)}};
}

// ---- Ads ----

struct PlacementState {
    // Ads reported since dayStart. LoadPlacement sets it back to 0 once a later day has begun.
    std::int64_t count = 0;
    TimePoint dayStart;
    TimePoint nextAvailable;
};

// The placement named by the "placement" argument, or the refusal.
std::variant<std::string, json> PlacementArgument(FunctionContext& ctx) {
    // The variant holds either the id or a finished answer; callers must look for the json first
    // and return it.
    const auto placement = TextArgument(ctx.args, "placement", 64);
    if (!placement || !IsValidPlacementId(*placement)) {
        return InvalidArgument(ctx.name, ctx.playerId, "\"placement\" must be 1 to 64 characters of A-Z, a-z, 0-9, _ and -");
    }
    // Limits the "ads" document to configured placements, so invented ids add no entries to it.
    if (!Shop(ctx).FindPlacement(*placement)) return ErrorAnswer(404, "NotFound", "No ad placement with this id");
    return *placement;
}

// The placement's state, made on first use, with the count started again on a new day.
PlacementState LoadPlacement(FunctionContext& ctx, json& ads, const std::string& placement) {
    // Here ads is the inner "placements" object, not the whole document. It is read and not
    // changed; the result is stored by SavePlacement.
    const TimePoint today = DayStart(ctx);
    PlacementState state{0, today, ctx.now};
    if (ads.contains(placement) && ads[placement].is_object()) {
        const json& stored = ads[placement];
        state.count = std::max<std::int64_t>(0, IntOr(stored, "count", 0));
        state.dayStart = FromMillis(IntOr(stored, "dayStart", ToMillis(today)));
        state.nextAvailable = FromMillis(IntOr(stored, "nextAvailable", ToMillis(ctx.now)));
    }
    // nextAvailable is left alone on a new day, so a cooldown begun shortly before the day start
    // still runs to its end.
    if (state.dayStart < today) {
        state.count = 0;
        state.dayStart = today;
    }
    return state;
}

// Returns a copy in which "placements" is certain to be an object, so callers can index it
// directly. Changes to the copy count only after SavePlacement.
json AdsDocument(FunctionContext& ctx) {
    json ads = ctx.documents.Get("ads");
    if (!ads.is_object()) ads = json::object();
    if (!ads.contains("placements") || !ads["placements"].is_object()) ads["placements"] = json::object();
    return ads;
}

// Expects the whole document from AdsDocument, because Set replaces it: the entries of the other
// placements survive by being part of the copy.
void SavePlacement(FunctionContext& ctx, json ads, const std::string& placement, const PlacementState& state) {
    ads["placements"][placement] = {{"count", state.count},
                                    {"dayStart", ToMillis(state.dayStart)},
                                    {"nextAvailable", ToMillis(state.nextAvailable)}};
    ctx.documents.Set("ads", std::move(ads));
}

json GetAdsPlacement(FunctionContext& ctx) {
    auto placement = PlacementArgument(ctx);
    if (auto* refusal = std::get_if<json>(&placement)) return *refusal;
    const std::string& id = std::get<std::string>(placement);
    json ads = AdsDocument(ctx);
    const PlacementState state = LoadPlacement(ctx, ads["placements"], id);
    // Stores the first use or the new day's count of 0, even though nothing was watched.
    SavePlacement(ctx, std::move(ads), id, state);
    return {{"placement", {{"totalCount", state.count}, {"nextAvailable", FormatDate(state.nextAvailable)}}}};
}

json WatchAd(FunctionContext& ctx) {
    auto placement = PlacementArgument(ctx);
    if (auto* refusal = std::get_if<json>(&placement)) return *refusal;
    const std::string& id = std::get<std::string>(placement);
    // FindPlacement cannot give null here, as PlacementArgument has already answered 404 for an
    // unknown id.
    const AdPlacementDesign& settings = *Shop(ctx).FindPlacement(id);
    json ads = AdsDocument(ctx);
    PlacementState state = LoadPlacement(ctx, ads["placements"], id);
    // An early report is logged and then counted like any other, so the count can go beyond the
    // daily cap.
    if (ctx.now < state.nextAvailable) {
        log::Warning("watchAd: player {} reports an ad of \"{}\" before it was available ({})", ctx.playerId, id,
                     FormatDate(state.nextAvailable));
    }
    state.count += 1;
    // The count already includes this ad. With the default cap of 10 and cooldown of 300 seconds,
    // the ninth ad allows the next one after 5 minutes and the tenth closes the placement until
    // the next day start. The comparison is >= so that counts beyond the cap also wait for the new
    // day.
    state.nextAvailable = state.count >= settings.dailyCap
                              ? NextDayStart(ctx.now, ctx.options.dayStartUtcOffsetMinutes)
                              : ctx.now + seconds(settings.cooldownSeconds);
    SavePlacement(ctx, std::move(ads), id, state);
    return {{"nextAvailable", FormatDate(state.nextAvailable)}};
}

json GetAdsFirefliesReward(FunctionContext& ctx) {
    // A copy, because the draw below reorders it.
    std::vector<std::string> pool = Shop(ctx).firefliesRewards;
    if (pool.empty()) log::Warning("getAdsFirefliesReward: no fireflies rewards are configured");
    auto rng = RandomFor(ctx, "firefliesRewards");
    // With fewer than three rewards all of them are offered. With none the loop does not run, so
    // pool.size() - 1 is never computed for an empty pool.
    const std::size_t count = std::min(kFirefliesRewardCount, pool.size());
    json rewards = json::array();
    for (std::size_t i = 0; i < count; ++i) {
        // Draws from the part not yet used, so no position is taken twice. With A, B, C, D and a
        // first pick of 2 the pool becomes C, B, A, D; C is offered, and the next pick is from 1
        // to 3.
        std::uniform_int_distribution<std::size_t> pick(i, pool.size() - 1);
        std::swap(pool[i], pool[pick(rng)]);
        rewards.push_back(pool[i]);
    }
    return {{"rewards", std::move(rewards)}};
}

// ---- Drones and field ----

json UpdateDrones(FunctionContext& ctx) {
    auto it = ctx.args.find("fieldDrones");
    if (it == ctx.args.end() || !it->is_string()) {
        return InvalidArgument(ctx.name, ctx.playerId, "\"fieldDrones\" must be a JSON text");
    }
    const std::string& text = it->get_ref<const std::string&>();
    // Checked before parsing, so an oversized text costs no parsing work.
    if (text.size() > kMaxDronesBytes) return InvalidArgument(ctx.name, ctx.playerId, "\"fieldDrones\" is larger than 256 KB");
    std::string why;
    bool tooDeep = false;
    const auto parsed = ParseJsonBounded(text, kMaxJsonDepth, &why, &tooDeep);
    if (tooDeep) {
        // Refused like a malformed request, as every document nested too deep.
        log::Warning("updateDrones: player {} sent a text that is {}", ctx.playerId, why);
        throw FunctionFailure(Failure::Make(400, "Bad Request", ErrorCode::InvalidParams, "\"fieldDrones\" is " + why));
    }
    // A text that cannot be parsed becomes null here and is refused by the object check that
    // follows.
    const json doc = parsed ? *parsed : json();
    if (!doc.is_object() || !doc.contains("fieldDrones") || !doc["fieldDrones"].is_array()) {
        return InvalidArgument(ctx.name, ctx.playerId, "\"fieldDrones\" must hold an object with a \"fieldDrones\" list");
    }
    // The game reads the drones back at every load.
    auto checked = CheckUserDocument("drones", {{"fieldDrones", doc["fieldDrones"]}}, ctx.design.bounds);
    // The reason is cut to 200 bytes to keep the log line and the answer short.
    if (!checked) return InvalidArgument(ctx.name, ctx.playerId, checked.error().substr(0, 200));
    const json& drones = (*checked)["fieldDrones"];
    // Stores the list that CheckUserDocument returned, not the one sent, and no other keys of the
    // sent object.
    ctx.documents.Set("drones", {{"fieldDrones", drones}});
    log::Debug("updateDrones: player {} has {} field drone(s)", ctx.playerId, drones.size());
    return json::object();
}

// An invalid difference is a transport failure, not an answer: the game takes any answer for
// success and would build its next difference on a copy the server does not hold; the failure
// makes it start again from the server's field.
[[noreturn]] void RefuseFieldDiff(const FunctionContext& ctx, const std::string& reason) {
    log::Warning("updateFieldPartially: refused the difference of player {}: {}", ctx.playerId, reason);
    throw FunctionFailure(
        Failure::Make(400, "Bad Request", ErrorCode::InvalidFieldDiff, "Invalid field difference: " + reason));
}

json UpdateFieldPartially(FunctionContext& ctx) {
    auto it = ctx.args.find("fieldDiff");
    // RefuseFieldDiff does not return, so the iterator is valid in the code below.
    if (it == ctx.args.end() || !it->is_string()) RefuseFieldDiff(ctx, "\"fieldDiff\" must be a JSON text");
    // The difference is built on the field the game was served.
    const json field = ctx.documents.Served("field", [&](const json& stored, bool& sound) {
        return ServableDocument("field", stored, ctx.design.startField, ctx.design.bounds, ctx.playerId, ctx.now, &sound);
    });
    // When ctx.preparedText is set it is applied in place of the argument, which still had to be a
    // text to get this far.
    auto updated = ctx.preparedText
                       ? ApplyFieldDiffDocument(field, *ctx.preparedText, ctx.design.bounds, ctx.playerId)
                       : ApplyFieldDiff(field, it->get_ref<const std::string&>(), ctx.design.bounds, ctx.playerId);
    if (!updated) RefuseFieldDiff(ctx, updated.error());
    // Reached after the whole difference was applied, so a refused one leaves the stored field
    // unchanged.
    ctx.documents.Set("field", std::move(*updated));
    return json::object();
}

}  // namespace

// The functions above have internal linkage and are reached through this registry alone. Several
// log texts, such as those of claimEnergyBonus and watchAd, spell the name out instead of using
// ctx.name, so renaming an entry means changing them too.
void RegisterShopFunctions(FunctionRegistry& registry) {
    registry.Add("getStoreModel", GetStoreModel);
    registry.Add("buyEnergyPack", BuyEnergyPack);
    registry.Add("claimEnergyBonus", ClaimEnergyBonus);
    registry.Add("buyMarketPack", BuyMarketPack);
    registry.Add("resetMarket", ResetMarket);
    registry.Add("getAdsPlacement", GetAdsPlacement);
    registry.Add("watchAd", WatchAd);
    registry.Add("getAdsFirefliesReward", GetAdsFirefliesReward);
    registry.Add("updateDrones", UpdateDrones);
    registry.Add("updateFieldPartially", UpdateFieldPartially);
}

}  // namespace server
