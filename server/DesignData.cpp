/*
 * Turns the JSON files of the design folder into one checked DesignData value, and
 * Server/server.json into ServerOptions. LoadDesignData works in a fixed order: the map's bounds
 * come first because the start field is tested against them, the title data follows the sections
 * that check their own files, and the prices, rewards and gifts come last. A fault reported
 * through DesignFail throws, so a caller never receives a half filled value; the reward and price
 * helpers also skip or log entries they cannot use. The level queries depend on the order and the
 * gapless numbering that the loader enforces.
 */
#include "server/DesignData.hpp"
#include "server/UserDataCheck.hpp"

#include <algorithm>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/assets/SharedFiles.hpp"
#include "server/DesignFiles.hpp"
#include "server/Log.hpp"
#include "server/GoalsDesign.hpp"
#include "server/ShopDesign.hpp"
#include "server/TitleData.hpp"
#include "server/Util.hpp"

namespace server {
namespace {

using nlohmann::json;

// An absent member and an explicit null are treated alike: a failure when required, otherwise the
// fallback. A member that is present with another type fails even when it is optional, and a
// number written with a fraction, such as 24.0, counts as another type.
std::int64_t IntMember(const json& object, std::string_view name, const std::string& file, bool required = true,
                       std::int64_t fallback = 0) {
    const json* member = FindMember(object, name);
    if (!member || member->is_null()) {
        if (required) DesignFail(file, fmt::format("member \"{}\" is missing", name));
        return fallback;
    }
    if (!member->is_number_integer()) DesignFail(file, fmt::format("member \"{}\" is not an integer", name));
    return member->get<std::int64_t>();
}

const json& ArrayMember(const json& object, std::string_view name, const std::string& file) {
    const json* member = FindMember(object, name);
    if (!member || !member->is_array()) DesignFail(file, fmt::format("member \"{}\" is not a list", name));
    return *member;
}

// A runtime id of the start field: a text, or a whole number written as its text. The game's
// runtime ids are texts.
std::string RuntimeIdMember(const json& object, const std::string& file) {
    // The number 7 and the text "7" both become "7", so a cell and its item may write the same id
    // differently and still match. An empty text, a fraction or an absent member ends in
    // DesignFail, which does not return.
    const json* r = FindMember(object, "r");
    if (r && r->is_string() && !r->get<std::string>().empty()) return r->get<std::string>();
    if (r && r->is_number_integer()) return std::to_string(r->get<std::int64_t>());
    DesignFail(file, "an entry has no runtime id \"r\"");
}

// The currency a reward item of this "$type" pays, or empty for any other kind.
std::string CurrencyCodeOfRewardType(const std::string& type) {
    // The names are looked for anywhere in the type text, so a namespace before them does not
    // matter. The closing comma is part of the match: a longer type name that merely begins with
    // one of these does not count as currency.
    static const std::pair<const char*, const char*> kinds[] = {{"RewardTypes.SoftCurrencyReward,", "SC"},
                                                                {"RewardTypes.HardCurrencyReward,", "HC"},
                                                                {"RewardTypes.LocationCurrencyReward,", "LC"}};
    for (const auto& [kind, code] : kinds)
        if (type.find(kind) != std::string::npos) return code;
    return {};
}

// Every reward of Configs/GameRewards.json that pays wallet currency and nothing else, with what
// it pays per code.
std::map<std::string, std::map<std::string, std::int64_t>, std::less<>> LoadWalletRewards(
    const std::filesystem::path& designDir) {
    std::map<std::string, std::map<std::string, std::int64_t>, std::less<>> paid;
    const auto rewards = ReadOptionalDesignFile(designDir, "Configs/GameRewards.json");
    if (!rewards) return paid;
    const json* list = FindMember(*rewards, "Rewards");
    if (!list || !list->is_array()) return paid;
    for (const auto& reward : *list) {
        const json* id = FindMember(reward, "Id");
        const json* items = FindMember(reward, "RewardsItems");
        // An empty item list is passed over, otherwise the loop below would leave walletOnly true
        // for a reward that pays nothing.
        if (!id || !items || !items->is_array() || items->empty()) continue;
        std::map<std::string, std::int64_t> codes;
        bool walletOnly = true;
        for (const auto& entry : *items) {
            const json* type = FindMember(entry, "$type");
            const std::string code = type && type->is_string() ? CurrencyCodeOfRewardType(type->get<std::string>()) : "";
            const json* amount = FindMember(entry, "Amount");
            // One entry of another kind, or with an amount outside 1 to 1,000,000,000, rules out
            // the whole reward. Keeping the remaining entries could record less than the reward
            // gives.
            if (code.empty() || !amount || !amount->is_number_integer() || amount->get<std::int64_t>() <= 0 ||
                amount->get<std::int64_t>() > 1'000'000'000) {
                walletOnly = false;
                break;
            }
            // Entries of the same currency add up: SC 100, SC 50 and HC 5 give {"HC": 5, "SC":
            // 150}. The limit above holds for a single entry, not for this sum.
            codes[code] += amount->get<std::int64_t>();
        }
        if (walletOnly) paid[IdText(*id)] = std::move(codes);
    }
    return paid;
}

// The discovery gifts: each listed design's reward id, and the default one.
void LoadDiscoveryRewards(const std::filesystem::path& designDir, DesignData& data) {
    const auto gifts = ReadOptionalDesignFile(designDir, "Configs/DiscoveriesRewardData.json");
    if (!gifts) return;
    if (const json* fallback = FindMember(*gifts, "DefaultRewardData")) {
        if (const json* reward = FindMember(*fallback, "RewardId"); reward && reward->is_string())
            data.defaultDiscoveryReward = reward->get<std::string>();
    }
    const json* list = FindMember(*gifts, "DiscoveriesRewardData");
    if (!list || !list->is_array()) return;
    for (const auto& entry : *list) {
        const json* id = FindMember(entry, "Id");
        const json* reward = FindMember(entry, "RewardId");
        // An entry without an id, or whose reward id is not a text, is skipped without a message.
        // Its design then counts as not listed, which leaves it to the default reward.
        if (id && reward && reward->is_string()) data.discoveryRewards[IdText(*id)] = reward->get<std::string>();
    }
}

// The price of every sellable design: the wallet currencies of its reward. A design whose reward
// is unknown or pays anything but wallet currency cannot be sold here (the sale is one write of
// the field and the balances, and nothing else).
std::map<std::string, std::map<std::string, std::int64_t>, std::less<>> LoadMidasPrices(
    const std::filesystem::path& designDir) {
    std::map<std::string, std::map<std::string, std::int64_t>, std::less<>> prices;
    const std::string midasFile = "Configs/MidasTouchData.json";
    const auto midas = ReadOptionalDesignFile(designDir, midasFile);
    if (!midas) return prices;
    const std::string rewardsFile = "Configs/GameRewards.json";
    const auto rewards = ReadOptionalDesignFile(designDir, rewardsFile);
    // Holds bare pointers into the document behind `rewards`, which therefore has to stay in scope
    // until the last lookup. If two rewards share an id, the later one is found.
    std::map<std::string, const json*, std::less<>> rewardById;
    if (rewards) {
        if (const json* list = FindMember(*rewards, "Rewards"); list && list->is_array()) {
            for (const auto& reward : *list) {
                if (const json* id = FindMember(reward, "Id")) rewardById[IdText(*id)] = &reward;
            }
        }
    }
    const json* conversions = FindMember(*midas, "ConversionsData");
    if (!conversions || !conversions->is_array()) return prices;
    for (const auto& conversion : *conversions) {
        const json* item = FindMember(conversion, "MapItemId");
        const json* rewardId = FindMember(conversion, "RewardId");
        const std::string design = item ? IdText(*item) : "";
        const std::string id = rewardId ? IdText(*rewardId) : "";
        if (design.empty() || id.empty()) DesignFail(midasFile, "a conversion needs \"MapItemId\" and \"RewardId\"");
        const auto reward = rewardById.find(id);
        if (reward == rewardById.end()) {
            log::Warning("Backend: {}: reward \"{}\" of {} does not exist; the item cannot be sold", midasFile, id, design);
            // Removes the price an earlier conversion may have set for the same design, so the
            // last entry decides even when it cannot be used.
            prices.erase(design);
            continue;
        }
        std::map<std::string, std::int64_t> price;
        bool walletOnly = true;
        // A reward with no item list skips the loop with walletOnly still true; the test for an
        // empty price further down is what catches it.
        if (const json* items = FindMember(*reward->second, "RewardsItems"); items && items->is_array()) {
            for (const auto& entry : *items) {
                const json* type = FindMember(entry, "$type");
                const std::string code = type && type->is_string() ? CurrencyCodeOfRewardType(type->get<std::string>()) : "";
                const json* amount = FindMember(entry, "Amount");
                if (code.empty() || !amount || !amount->is_number_integer() || amount->get<std::int64_t>() <= 0) {
                    walletOnly = false;
                    break;
                }
                price[code] += amount->get<std::int64_t>();
            }
        }
        if (!walletOnly || price.empty()) {
            log::Warning("Backend: {}: reward \"{}\" of {} pays more than wallet currency; the item cannot be sold",
                         midasFile, id, design);
            prices.erase(design);
            continue;
        }
        prices[design] = std::move(price);  // a later entry replaces an earlier one
    }
    return prices;
}

}  // namespace

// Levels are consecutive, so the distance from the first level is the index. With levels 1 to 30,
// level 5 reads index 4, and level 99 is clamped to 30 and reads index 29. An empty list gives 0
// before front() and back() are touched.
std::int64_t DesignData::Threshold(int level) const {
    if (levels.empty()) return 0;
    const int clamped = std::clamp(level, levels.front().level, levels.back().level);
    return levels[static_cast<std::size_t>(clamped - levels.front().level)].experience;
}

// Thresholds ascend, so the last match is the highest level reached. With thresholds 0, 100 and
// 250, an experience of 99 gives level 1, 100 gives 2 and 1000 gives 3. An empty list or a
// negative experience gives 1.
int DesignData::LevelFor(std::int64_t experience) const {
    int level = 1;
    for (const auto& info : levels) {
        if (info.experience <= experience) level = info.level;
    }
    return level;
}

// Does not clamp as Threshold does: a level outside the list gives null. The pointer refers into
// `levels` and is valid only while that vector is neither changed nor destroyed.
const LevelInfo* DesignData::Find(int level) const {
    for (const auto& info : levels) {
        if (info.level == level) return &info;
    }
    return nullptr;
}

// receiptKey is not read here and keeps its empty default, whatever the file holds. The members
// read here are optional, but a text where a number belongs fails rather than falling back.
ServerOptions LoadServerOptions(const std::filesystem::path& designDir) {
    ServerOptions options;
    const std::string file = "Server/server.json";
    if (!std::filesystem::exists(designDir / file)) return options;
    const DesignDoc docFile = ReadDesignFile(designDir, file);
    const json& doc = *docFile;
    if (const json* v = FindMember(doc, "minimalAppVersion")) {
        if (!v->is_string()) DesignFail(file, "\"minimalAppVersion\" is not a text");
        options.minimalAppVersion = v->get<std::string>();
    }
    options.sessionIdleHours = static_cast<int>(IntMember(doc, "sessionIdleHours", file, false, 24));
    if (options.sessionIdleHours <= 0) DesignFail(file, "\"sessionIdleHours\" must be positive");
    const auto offset = IntMember(doc, "dayStartUtcOffsetMinutes", file, false, 0);
    // Both ends are excluded, so the accepted offsets run from -1439 to 1439 minutes, less than
    // one day either way. The test uses the 64-bit value, before the narrowing below.
    if (offset <= -24 * 60 || offset >= 24 * 60) DesignFail(file, "\"dayStartUtcOffsetMinutes\" is out of range");
    options.dayStartUtcOffsetMinutes = static_cast<int>(offset);
    if (const json* v = FindMember(doc, "skipHardTutorials")) {
        if (!v->is_boolean()) DesignFail(file, "\"skipHardTutorials\" is not a flag");
        options.skipHardTutorials = v->get<bool>();
    }
    return options;
}

DesignData LoadDesignData(const std::filesystem::path& designDir, const std::filesystem::path& checkedDir) {
    // The design is read as one set: each of its files is looked at on disk once, however many of
    // the loaders below read it.
    const engine::files::SnapshotScope snapshot;
    // Declared before titleHome, whose callback refers to it. Locals are destroyed in reverse
    // order, so the scope ends while `data` still exists.
    DesignData data;
    // The title data's files are parsed into its answer, which then holds every member without a
    // copy, also those that the loaders before it read (the map, ...).
    const DesignHomeScope titleHome([&data](const std::string& relative, json&& doc) {
        return data.titleData.Adopt(relative, std::move(doc));
    });

    // Map: the field's bounds start at (MinX, MinY) and cover every cell.
    {
        const std::string file = "Configs/MapData.json";
        const DesignDoc docFile = ReadDesignFile(designDir, file);
        const json& doc = *docFile;
        const auto minX = IntMember(doc, "MinX", file);
        const auto minY = IntMember(doc, "MinY", file);
        const json& cells = ArrayMember(doc, "Cells", file);
        if (cells.empty()) DesignFail(file, "\"Cells\" is empty");
        std::int64_t maxX = minX, maxY = minY;
        for (const auto& cell : cells) {
            const json* crd = FindMember(cell, "crd");
            if (!crd) DesignFail(file, "a cell has no \"crd\"");
            const auto x = IntMember(*crd, "X", file);
            const auto y = IntMember(*crd, "Y", file);
            // Needed besides the distance test, which looks only at the upper side: a cell far
            // below the minimum would pass that one.
            if (x < minX || y < minY) DesignFail(file, fmt::format("cell ({}, {}) lies below MinX/MinY", x, y));
            if (x - minX > 4096 || y - minY > 4096) DesignFail(file, fmt::format("cell ({}, {}) is too far out", x, y));
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
        // The upper ends are one past the last cell, as the bounds are half open: MinX -5 and a
        // highest X of 4 give left -5 and right 5, a width of 10.
        data.bounds = {static_cast<int>(minX), static_cast<int>(maxX + 1), static_cast<int>(minY),
                       static_cast<int>(maxY + 1)};
        data.bounds.cells = cells.size();
    }

    // Levels: level 1 at 0 experience, consecutive levels, strictly increasing thresholds.
    {
        const std::string file = "Configs/LevelConfiguration.json";
        const DesignDoc docFile = ReadDesignFile(designDir, file);
        const json& doc = *docFile;
        const json& infos = ArrayMember(doc, "LevelInfos", file);
        for (const auto& entry : infos) {
            LevelInfo info;
            info.level = static_cast<int>(IntMember(entry, "Level", file));
            info.experience = IntMember(entry, "Experience", file);
            if (const json* reward = FindMember(entry, "RewardsId"); reward && !reward->is_null()) {
                info.rewardsId = IdText(*reward);
            }
            data.levels.push_back(info);
        }
        std::sort(data.levels.begin(), data.levels.end(), [](const auto& a, const auto& b) { return a.level < b.level; });
        if (data.levels.empty()) DesignFail(file, "\"LevelInfos\" is empty");
        if (data.levels.front().level != 1 || data.levels.front().experience != 0) {
            DesignFail(file, "level 1 must begin at 0 experience");
        }
        for (std::size_t i = 1; i < data.levels.size(); ++i) {
            // Threshold turns a level into an index, so a gap would give it the wrong entry. A
            // repeated level fails here too: 1, 2, 2 is reported as level 3 missing.
            if (data.levels[i].level != data.levels[i - 1].level + 1) {
                DesignFail(file, fmt::format("level {} is missing", data.levels[i - 1].level + 1));
            }
            // Equal thresholds would make LevelFor skip the lower of the two levels, since it
            // returns the last match.
            if (data.levels[i].experience <= data.levels[i - 1].experience) {
                DesignFail(file, fmt::format("the experience of level {} is not above the one before", data.levels[i].level));
            }
        }
    }

    // Energy.
    {
        const std::string file = "Configs/EnergyConfiguration.json";
        const DesignDoc docFile = ReadDesignFile(designDir, file);
        const json& doc = *docFile;
        const auto maxEnergy = IntMember(doc, "MaxEnergy", file);
        const auto restoreTime = IntMember(doc, "RestoreTime", file);
        const auto restoreCount = IntMember(doc, "RestoreEnergyCount", file);
        if (maxEnergy <= 0 || maxEnergy > 1'000'000) DesignFail(file, "\"MaxEnergy\" must be between 1 and 1000000");
        if (restoreTime <= 0 || restoreTime > 86'400 * 30) DesignFail(file, "\"RestoreTime\" must be positive");
        // The design rules replace a zero or negative count by 1 before the document gets here.
        // What is left to catch is the upper limit: a single restore may not give more than
        // MaxEnergy.
        if (restoreCount <= 0 || restoreCount > maxEnergy) DesignFail(file, "\"RestoreEnergyCount\" must be 1..MaxEnergy");
        data.energy = {static_cast<int>(maxEnergy), static_cast<int>(restoreTime), static_cast<int>(restoreCount)};
    }

    // New player's wallet.
    {
        const std::string file = "Server/NewPlayer.json";
        const DesignDoc docFile = ReadDesignFile(designDir, file);
        const json& doc = *docFile;
        const json* currency = FindMember(doc, "currency");
        if (!currency || !currency->is_object()) DesignFail(file, "\"currency\" is not an object");
        data.startSoft = IntMember(*currency, "SC", file);
        data.startHard = IntMember(*currency, "HC", file);
        data.startLocation = IntMember(*currency, "LC", file);
        for (auto v : {data.startSoft, data.startHard, data.startLocation}) {
            if (v < 0 || v > std::numeric_limits<std::int32_t>::max()) DesignFail(file, "a start balance is out of range");
        }
    }

    // Start field: occupied cells inside the bounds, each cell's runtime id owned by one item.
    {
        const std::string file = "Server/StartField.json";
        const DesignDoc docFile = ReadDesignFile(designDir, file);
        const json& doc = *docFile;
        json cells = json::array();
        std::set<std::pair<int, int>> seenCells;
        std::set<std::string> cellIds;
        for (const auto& cell : ArrayMember(doc, "cells", file)) {
            const auto x = IntMember(cell, "x", file);
            const auto y = IntMember(cell, "y", file);
            const std::string r = RuntimeIdMember(cell, file);
            if (!data.bounds.Contains(static_cast<int>(x), static_cast<int>(y))) {
                DesignFail(file, fmt::format("cell ({}, {}) is outside the map", x, y));
            }
            if (!seenCells.insert({static_cast<int>(x), static_cast<int>(y)}).second) {
                DesignFail(file, fmt::format("cell ({}, {}) is listed twice", x, y));
            }
            // A set, because an item larger than one cell is named by several cells. An id may
            // repeat here, whereas the items below must each have their own.
            cellIds.insert(r);
            cells.push_back({{"x", x}, {"y", y}, {"r", r}});
        }
        // Orders by x, then y, so (1, 5) comes before (2, 0) and the written field does not depend
        // on the order in the file.
        std::sort(cells.begin(), cells.end(), [](const json& a, const json& b) {
            return std::pair(a["x"].get<int>(), a["y"].get<int>()) < std::pair(b["x"].get<int>(), b["y"].get<int>());
        });
        json items = json::object();
        std::set<std::string> itemIds;
        const json* sourceItems = FindMember(doc, "items");
        // Every kind gets a list, empty when the source has none. A kind outside kFieldItemKinds
        // is not read, so cells that name its items make the id comparison below fail.
        for (const char* kind : kFieldItemKinds) {
            json list = json::array();
            if (sourceItems) {
                if (const json* given = FindMember(*sourceItems, kind)) {
                    if (!given->is_array()) DesignFail(file, fmt::format("items \"{}\" is not a list", kind));
                    for (const auto& entry : *given) {
                        const json* d = FindMember(entry, "d");
                        if (!d || !d->is_string()) DesignFail(file, fmt::format("an item of \"{}\" has no design id", kind));
                        const std::string r = RuntimeIdMember(entry, file);
                        if (!itemIds.insert(r).second) DesignFail(file, fmt::format("runtime id {} is used twice", r));
                        // The source document is shared and read-only, so the entry is copied
                        // before its id is rewritten as text. Its other members are kept.
                        json written = entry;
                        written["r"] = r;
                        list.push_back(std::move(written));
                    }
                }
            }
            items[kind] = std::move(list);
        }
        // Equality checks both directions: cells {"1", "2"} with items {"1", "3"} fail, since item
        // 3 stands nowhere and cell id 2 has no item.
        if (itemIds != cellIds) DesignFail(file, "the cells and the items do not name the same runtime ids");
        data.startField = {{"field",
                            {{"left", data.bounds.left},
                             {"right", data.bounds.right},
                             {"bottom", data.bounds.bottom},
                             {"top", data.bounds.top},
                             {"cells", std::move(cells)}}},
                           {"items", std::move(items)}};
        // Every new player is given this field: it must be one the game can read.
        auto checked = CheckUserDocument("field", data.startField, data.bounds);
        if (!checked) DesignFail(file, checked.error());
        data.startField = std::move(*checked);
    }

    // Title data, once the files above are known to be sound; checks the references between files.
    LoadTitleData(data.titleData, designDir, checkedDir);
    data.goals = std::make_shared<const GoalsDesign>(LoadGoalsDesign(designDir));
    data.shop = std::make_shared<const ShopDesign>(LoadShopDesign(designDir));
    data.midasPrices = LoadMidasPrices(designDir);
    data.walletRewards = LoadWalletRewards(designDir);
    LoadDiscoveryRewards(designDir, data);
    return data;
}

}  // namespace server
