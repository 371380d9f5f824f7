/*
 * Loads the shop, energy bonus and ad design files into one ShopDesign and checks the references
 * between them. LoadShopDesign first collects the reward ids and pack kinds, because the later
 * readers look up the ids they meet in those sets. StoreReader then fills the store sections,
 * ReadEnergyBonus the wheel, and ReadAds the placements and firefly rewards. Content that breaks a
 * rule mostly ends in DesignFail, and the code after such a call relies on it not returning.
 * Absent files are tolerated unless another file refers to them.
 */
#include "server/ShopDesign.hpp"

#include "server/DesignFiles.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "server/Log.hpp"
#include "server/Util.hpp"

namespace server {
namespace {

using nlohmann::json;

constexpr const char* kStoreFile = "Server/Store.json";
constexpr const char* kAdsFile = "Server/Ads.json";
constexpr const char* kStoreDataFile = "Configs/StoreData.json";
constexpr const char* kRewardsFile = "Configs/GameRewards.json";
constexpr const char* kBonusFile = "Configs/EnergyBonus.json";
constexpr const char* kPlacementsFile = "Configs/AdPlacements.json";
// Upper limit for the whole numbers read here. It lies below the largest 32-bit int
// (2,147,483,647), so the casts to int in IntMember lose nothing.
constexpr std::int64_t kMaxValue = 1'000'000'000;

// An absent member and one that IdText turns into empty text fail alike, so callers go on with a
// non-empty id.
std::string IdMember(const json& object, std::string_view name, const std::string& file, const std::string& where) {
    const json* member = FindMember(object, name);
    const std::string id = member ? IdText(*member) : std::string();
    if (id.empty()) DesignFail(file, fmt::format("{} has no \"{}\"", where, name));
    return id;
}

// Reads a whole number from `min` to kMaxValue. An absent or null member takes the fallback, which
// is not checked against the range; without a fallback the member is required.
int IntMember(const json& object, std::string_view name, const std::string& file, const std::string& where,
              std::int64_t min, std::optional<std::int64_t> fallback = std::nullopt) {
    const json* member = FindMember(object, name);
    if (!member || member->is_null()) {
        if (!fallback) DesignFail(file, fmt::format("{} has no \"{}\"", where, name));
        return static_cast<int>(*fallback);
    }
    // The test goes by the JSON type, not the value: 30 passes, while 30.0 is stored as a
    // floating-point number and is refused.
    if (!member->is_number_integer()) DesignFail(file, fmt::format("\"{}\" of {} is not a whole number", name, where));
    const auto value = member->get<std::int64_t>();
    if (value < min || value > kMaxValue) {
        DesignFail(file, fmt::format("\"{}\" of {} must be between {} and {}", name, where, min, kMaxValue));
    }
    return static_cast<int>(value);
}

// Returns nullptr for an absent or null member, so callers can skip an optional section, while a
// member of another type fails the load.
const json* ObjectMember(const json& object, std::string_view name, const std::string& file) {
    const json* member = FindMember(object, name);
    if (!member || member->is_null()) return nullptr;
    if (!member->is_object()) DesignFail(file, fmt::format("\"{}\" is not an object", name));
    return member;
}

// An absent or null list reads as empty. The static array gives that case something to refer to
// after the return; otherwise the reference points into `object` and lasts as long as that
// document.
const json& ListMember(const json& object, std::string_view name, const std::string& file) {
    static const json empty = json::array();
    const json* member = FindMember(object, name);
    if (!member || member->is_null()) return empty;
    if (!member->is_array()) DesignFail(file, fmt::format("\"{}\" is not a list", name));
    return *member;
}

// A pack's kind: its class name without the namespace, "StorePack" for a pack written without a
// type name.
std::string PackKind(const json& pack) {
    const json* type = FindMember(pack, "$type");
    if (!type || !type->is_string()) return "StorePack";
    std::string name = type->get<std::string>();
    // Drops what follows the first comma: "Shop.OfferPack, Main" becomes "Shop.OfferPack". Without
    // a comma, find gives npos and the whole name is kept.
    name = name.substr(0, name.find(','));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // Keeps the text after the last dot, here "OfferPack". Without a dot, rfind gives npos, and
    // npos + 1 wraps to 0, so the whole name is returned.
    return name.substr(name.rfind('.') + 1);
}

// The pack kinds of StoreData.json by id.
std::map<std::string, std::string> ReadPackKinds(const json& storeData) {
    std::map<std::string, std::string> kinds;
    for (const auto& pack : ListMember(storeData, "Packs", kStoreDataFile)) {
        if (!pack.is_object()) DesignFail(kStoreDataFile, "a pack is not an object");
        const std::string id = IdMember(pack, "Id", kStoreDataFile, "a pack");
        // emplace leaves an existing entry alone and reports false, which is how a repeated id is
        // noticed.
        if (!kinds.emplace(id, PackKind(pack)).second) DesignFail(kStoreDataFile, fmt::format("pack \"{}\" is listed twice", id));
    }
    return kinds;
}

// The in-app and offer packs priced in real money.
std::set<std::string, std::less<>> ReadRealMoneyPacks(const json& storeData,
                                                      std::map<std::string, std::string, std::less<>>* rewardIds) {
    constexpr int kRealMoney = 3;
    std::set<std::string, std::less<>> ids;
    // Entries that do not fit are skipped here rather than failed. The strict pass over the same
    // list is ReadPackKinds, which runs when Store.json is present.
    const json* packs = FindMember(storeData, "Packs");
    if (!packs || !packs->is_array()) return ids;
    for (const auto& pack : *packs) {
        if (!pack.is_object()) continue;
        const std::string kind = PackKind(pack);
        if (kind != "InAppPurchasePack" && kind != "OfferPack") continue;
        const json* price = FindMember(pack, "Price");
        const json* currency = price && price->is_object() ? FindMember(*price, "CurrencyType") : nullptr;
        if (!currency || !currency->is_number_integer() || currency->get<std::int64_t>() != kRealMoney) continue;
        const json* id = FindMember(pack, "Id");
        const std::string text = id ? IdText(*id) : std::string();
        if (text.empty()) continue;
        ids.insert(text);
        const json* reward = FindMember(pack, "RewardId");
        // RedeemPurchase follows this link from product id to reward id, and from there to the
        // wallet amounts. A pack without "RewardId" gets no entry, so its redemption reports an
        // empty "paid".
        if (reward && rewardIds) (*rewardIds)[text] = IdText(*reward);
    }
    return ids;
}

// An entry that is not an object is passed over, but an object without an "Id" fails the load.
// Repeated ids merge in the set.
std::set<std::string> ReadRewardIds(const json& rewards) {
    std::set<std::string> ids;
    for (const auto& reward : ListMember(rewards, "Rewards", kRewardsFile)) {
        if (reward.is_object()) ids.insert(IdMember(reward, "Id", kRewardsFile, "a reward"));
    }
    return ids;
}

// Reads the sections of Store.json into the design. It keeps references to both constructor
// arguments, so they must outlive it, and one instance must read the whole store because used_
// spans the sections.
class StoreReader {
public:
    StoreReader(const json& store, const std::map<std::string, std::string>& packKinds)
        : store_(store), packKinds_(packKinds) {}

    // A missing section leaves its part of the design as it was. Each Pack call names the kinds
    // its place accepts, so a pack of the wrong kind stops the load.
    void Read(ShopDesign& design) {
        if (const json* energy = ObjectMember(store_, "energy", kStoreFile)) {
            for (const auto& id : ListMember(*energy, "defaultPacks", kStoreFile)) {
                design.energyPacks.push_back(Pack(IdText(id), {"StorePack"}, "the energy store"));
            }
            if (const json* pack = ObjectMember(*energy, "lastMoneyPack", kStoreFile)) {
                LastMoneyPackDesign last;
                last.id = Pack(IdMember(*pack, "id", kStoreFile, "the last-money pack"), {"RewardlessPurchasePack"},
                               "the last-money pack");
                last.count = IntMember(*pack, "count", kStoreFile, "the last-money pack", 1);
                last.price = IntMember(*pack, "price", kStoreFile, "the last-money pack", 0);
                design.lastMoneyPack = last;
            }
            if (const json* pack = ObjectMember(*energy, "adsPack", kStoreFile)) {
                AdsPackDesign ads;
                ads.id = Pack(IdMember(*pack, "id", kStoreFile, "the ads pack"), {"AdPurchasePack"}, "the ads pack");
                ads.cooldownSeconds = IntMember(*pack, "cooldownSeconds", kStoreFile, "the ads pack", 0);
                design.adsPack = ads;
            }
            // The bonus is written as a bare id, not as an object like the two packs above, so
            // ObjectMember would refuse it. A null counts as absent.
            if (const json* bonus = FindMember(*energy, "energyBonusPack"); bonus && !bonus->is_null()) {
                design.energyBonusPack = Pack(IdText(*bonus), {"EnergyBonusShopPackData"}, "the energy bonus");
            }
        }
        if (const json* soft = ObjectMember(store_, "soft", kStoreFile)) {
            for (const auto& id : ListMember(*soft, "defaultPacks", kStoreFile)) {
                design.softPacks.push_back(Pack(IdText(id), {"StorePack", "ComingSoonPack"}, "the soft store"));
            }
        }
        if (const json* hard = ObjectMember(store_, "hard", kStoreFile)) {
            for (const auto& id : ListMember(*hard, "defaultPacks", kStoreFile)) {
                design.hardPacks.push_back(
                    Pack(IdText(id), {"InAppPurchasePack", "OfferPack", "ComingSoonPack"}, "the hard store"));
            }
        }
        if (const json* market = ObjectMember(store_, "market", kStoreFile)) {
            design.marketSpecials = MarketList(*market, "specials");
            design.marketBuildings = MarketList(*market, "buildings");
            design.marketResetPrice = IntMember(*market, "resetPrice", kStoreFile, "the market", 0, 0);
            // The fallback is the value the design already holds, so leaving out the period keeps
            // it. A period that is given must be at least 1 second, while the price above may be
            // 0.
            design.marketResetPeriodSeconds =
                IntMember(*market, "resetPeriodSeconds", kStoreFile, "the market", 1, design.marketResetPeriodSeconds);
        }
    }

private:
    // Checks that `id` names a pack of one of `kinds` and is not used twice in the store.
    std::string Pack(const std::string& id, const std::set<std::string>& kinds, const std::string& where) {
        if (id.empty()) DesignFail(kStoreFile, fmt::format("{} lists a pack without an id", where));
        auto it = packKinds_.find(id);
        if (it == packKinds_.end()) {
            DesignFail(kStoreFile, fmt::format("{} names pack \"{}\", which {} does not hold", where, id, kStoreDataFile));
        }
        if (!kinds.count(it->second)) DesignFail(kStoreFile, fmt::format("{} names pack \"{}\", which is a {}", where, id, it->second));
        // used_ covers the whole store, not one list. A ComingSoonPack named by both the soft and
        // the hard store passes both kind checks and is refused here the second time.
        if (!used_.insert(id).second) DesignFail(kStoreFile, fmt::format("pack \"{}\" is used twice", id));
        return id;
    }

    std::vector<MarketPackDesign> MarketList(const json& market, const char* name) {
        std::vector<MarketPackDesign> packs;
        const std::string where = fmt::format("the market's {}", name);
        for (const auto& entry : ListMember(market, name, kStoreFile)) {
            if (!entry.is_object()) DesignFail(kStoreFile, fmt::format("{} holds an entry that is not an object", where));
            MarketPackDesign pack;
            pack.id = Pack(IdMember(entry, "id", kStoreFile, where), {"MarketPurchasePack"}, where);
            // "amount" has no fallback, so it must be given, though 0 is accepted. The id is read
            // first so that the error can name the pack.
            pack.amount = IntMember(entry, "amount", kStoreFile, fmt::format("market pack \"{}\"", pack.id), 0);
            packs.push_back(std::move(pack));
        }
        return packs;
    }

    const json& store_;
    const std::map<std::string, std::string>& packKinds_;
    std::set<std::string> used_;
};

// Reads the sectors of the bonus wheel. `rewards` is null when the rewards file is absent, which
// is reported differently from a reward id the file does not hold.
void ReadEnergyBonus(const json& doc, const std::set<std::string>* rewards, ShopDesign& design) {
    double total = 0;
    for (const auto& entry : ListMember(doc, "EnergyBonusRewards", kBonusFile)) {
        if (!entry.is_object()) DesignFail(kBonusFile, "a sector is not an object");
        EnergyBonusSector sector;
        sector.id = IdMember(entry, "Id", kBonusFile, "a sector");
        const std::string where = fmt::format("sector \"{}\"", sector.id);
        sector.rewardId = IdMember(entry, "RewardId", kBonusFile, where);
        if (!rewards) DesignFail(kBonusFile, fmt::format("the sectors need {}, which is missing", kRewardsFile));
        if (!rewards->count(sector.rewardId)) {
            DesignFail(kBonusFile, fmt::format("{} names reward \"{}\", which does not exist", where, sector.rewardId));
        }
        const json* probability = FindMember(entry, "Probability");
        if (!probability || !probability->is_number()) DesignFail(kBonusFile, fmt::format("{} has no \"Probability\"", where));
        sector.probability = probability->get<double>();
        // The finiteness test is needed beside the sign test, because a NaN compares false with "<
        // 0" and would pass.
        if (!std::isfinite(sector.probability) || sector.probability < 0) {
            DesignFail(kBonusFile, fmt::format("the probability of {} must not be negative", where));
        }
        total += sector.probability;
        design.energyBonusSectors.push_back(std::move(sector));
    }
    if (design.energyBonusSectors.empty()) DesignFail(kBonusFile, "\"EnergyBonusRewards\" is empty");
    // The probabilities need not add up to 1: sectors of 1, 1 and 2 are accepted with a total of
    // 4. Single sectors may be 0 as long as one is positive.
    if (!(total > 0)) DesignFail(kBonusFile, "the probabilities add up to 0");
    const int interval = IntMember(doc, "RewardInterval", kBonusFile, "the wheel", 0, 0);
    // An absent interval is read as 0, and 0 selects the default, so both give the same result;
    // 3600 is kept as 3600.
    design.energyBonusIntervalSeconds = interval > 0 ? interval : ShopDesign::kDefaultBonusIntervalSeconds;
}

// Reads per-placement settings and the firefly reward pool. As in ReadEnergyBonus, a null
// `rewards` stands for an absent rewards file, and it matters once the pool has an entry to check.
void ReadAds(const json& doc, const std::set<std::string>* rewards, ShopDesign& design) {
    if (const json* placements = ObjectMember(doc, "placements", kAdsFile)) {
        for (const auto& [id, settings] : placements->items()) {
            if (!IsValidPlacementId(id)) DesignFail(kAdsFile, fmt::format("placement id \"{}\" is not valid", id));
            if (!settings.is_object()) DesignFail(kAdsFile, fmt::format("placement \"{}\" is not an object", id));
            const std::string where = fmt::format("placement \"{}\"", id);
            AdPlacementDesign placement;
            placement.cooldownSeconds = IntMember(settings, "cooldownSeconds", kAdsFile, where, 0,
                                                  AdPlacementDesign::kDefaultCooldownSeconds);
            placement.dailyCap = IntMember(settings, "dailyCap", kAdsFile, where, 1, AdPlacementDesign::kDefaultDailyCap);
            // Assignment replaces the default entry LoadShopDesign may have made for this id, and
            // also adds ids that AdPlacements.json does not list. A setting left out falls back to
            // the constants above, so giving just one of the two is enough.
            design.placements[id] = placement;
        }
    }
    const json& pool = ListMember(doc, "firefliesRewards", kAdsFile);
    std::set<std::string> seen;
    for (const auto& entry : pool) {
        const std::string id = IdText(entry);
        if (id.empty()) DesignFail(kAdsFile, "\"firefliesRewards\" holds an entry that is not an id");
        if (!rewards) DesignFail(kAdsFile, fmt::format("\"firefliesRewards\" needs {}, which is missing", kRewardsFile));
        if (!rewards->count(id)) {
            DesignFail(kAdsFile, fmt::format("\"firefliesRewards\" names reward \"{}\", which does not exist", id));
        }
        // Refusing repeats makes the size check below count distinct rewards.
        if (!seen.insert(id).second) DesignFail(kAdsFile, fmt::format("\"firefliesRewards\" lists \"{}\" twice", id));
        design.firefliesRewards.push_back(id);
    }
    // An absent list reads as empty and meets this check too, so an Ads.json that sets just
    // placements is held to the same minimum.
    if (design.firefliesRewards.size() < kFirefliesRewardCount) {
        DesignFail(kAdsFile, fmt::format("\"firefliesRewards\" must hold at least {} reward ids", kFirefliesRewardCount));
    }
}

}  // namespace

// Accepts 1 to 64 ASCII letters, digits, "_" or "-". The explicit ranges keep the result
// independent of the locale.
bool IsValidPlacementId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Returns nullptr for an unknown id. The pointer leads into this design's own entry, so it must
// not be kept beyond the design.
const AdPlacementDesign* ShopDesign::FindPlacement(std::string_view id) const {
    auto it = placements.find(id);
    return it == placements.end() ? nullptr : &it->second;
}

// Searches the specials, then the buildings. StoreReader refuses an id used twice in the store, so
// the order does not affect which loaded pack is found. The pointer leads into a vector and is
// invalidated if that list grows or the design goes away.
const MarketPackDesign* ShopDesign::FindMarketPack(std::string_view id) const {
    for (const auto* list : {&marketSpecials, &marketBuildings}) {
        for (const auto& pack : *list) {
            if (pack.id == id) return &pack;
        }
    }
    return nullptr;
}

ShopDesign LoadShopDesign(const std::filesystem::path& designDir) {
    ShopDesign design;
    const auto rewardsDoc = ReadOptionalDesignFile(designDir, kRewardsFile);
    // Keeps an absent rewards file (no set) apart from one without rewards (an empty set): the
    // first is reported as missing, the second as not holding the named reward.
    const std::optional<std::set<std::string>> rewards =
        rewardsDoc ? std::optional(ReadRewardIds(*rewardsDoc)) : std::nullopt;
    const std::set<std::string>* rewardIds = rewards ? &*rewards : nullptr;

    const auto storeData = ReadOptionalDesignFile(designDir, kStoreDataFile);
    // Done before Store.json is looked at, so the real-money packs and their rewards are filled
    // even when the store file is absent.
    if (storeData) design.realMoneyPacks = ReadRealMoneyPacks(*storeData, &design.realMoneyRewards);
    if (const auto store = ReadOptionalDesignFile(designDir, kStoreFile)) {
        if (!storeData) DesignFail(kStoreFile, fmt::format("needs {}, which is missing", kStoreDataFile));
        const auto packKinds = ReadPackKinds(*storeData);
        StoreReader(*store, packKinds).Read(design);
    } else {
        log::Info("Backend: {} is absent; the store offers no packs", kStoreFile);
    }

    // Must come after the StoreReader pass, which sets the energy bonus pack from Store.json.
    if (design.HasEnergyBonus()) {
        const auto bonus = ReadOptionalDesignFile(designDir, kBonusFile);
        if (!bonus) DesignFail(kStoreFile, fmt::format("the energy bonus needs {}, which is missing", kBonusFile));
        ReadEnergyBonus(*bonus, rewardIds, design);
    }

    // Placements the game knows get the default settings unless Ads.json gives their own.
    if (const auto known = ReadOptionalDesignFile(designDir, kPlacementsFile)) {
        for (const auto& entry : ListMember(*known, "Placements", kPlacementsFile)) {
            const json* id = entry.is_object() ? FindMember(entry, "PlacementId") : nullptr;
            const std::string text = id ? IdText(*id) : std::string();
            // A bad id is skipped with a warning here, whereas the same id in Ads.json fails the
            // load.
            if (!IsValidPlacementId(text)) {
                log::Warning("Backend: {} lists a placement with an invalid id; the backend ignores it", kPlacementsFile);
                continue;
            }
            // emplace keeps an entry that is already there, so an id listed twice does no harm.
            design.placements.emplace(text, AdPlacementDesign{});
        }
    }
    if (const auto ads = ReadOptionalDesignFile(designDir, kAdsFile)) {
        ReadAds(*ads, rewardIds, design);
    } else {
        log::Info("Backend: {} is absent; the ad firefly offers no rewards", kAdsFile);
    }
    return design;
}

}  // namespace server
