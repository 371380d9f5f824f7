/*
 * Loads the design files, checks that the ids they name exist, and fills the title data document
 * that getTitleDataModel answers with. LoadTitleData reads the files into one map, puts each title
 * member into the model (or a substitute when its file is absent), then runs ReferenceCheck over
 * the same map. A passed check leaves a fingerprint of the files and the program on disk, so a
 * later start with the same fingerprint skips it. ReferenceCheck first builds indexes of known ids
 * and then walks the files that refer to them; an index whose defining file is absent silences the
 * checks that need it. TitleDataDocument shares one JSON answer with other readers and copies it
 * before a shared member would change.
 */
#include "server/TitleData.hpp"
#include "server/TitleOnlyCheck.hpp"

#include "server/DesignFiles.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/assets/SharedFiles.hpp"
#include "server/Functions.hpp"
#include "server/Log.hpp"
#include "server/Util.hpp"

namespace server {
namespace {

using nlohmann::json;

// Every design file the checks look at (the 39 Configs files and the server-only ones).
constexpr std::array<const char*, 39> kConfigFiles = {
    "MapData",           "ItemTypesData",       "Buildings",           "Obstacles",
    "QuestElements",     "Chests",              "Characters",          "Collectables",
    "SpecialWorkers",    "Locations",           "GameRewards",         "LevelConfiguration",
    "GraphicResourceData", "DiscoveriesRewardData", "CharactersQuests",  "StoryQuests",
    "DialogsData",       "UIPrefabsData",       "VfxData",             "FirefliesData",
    "EnergyConfiguration", "TimerConfiguration", "FlyItemData",        "SoftTutorials",
    "CollectingSignData", "AtlasData",          "ShopPackPrefabsData", "BoostersMirrorData",
    "MidasTouchData",    "Mines",               "Houses",              "EnergyBonus",
    "AdPlacements",      "DailyTasks",          "StoreData",           "LinksConfiguration",
    "LanguagesConfiguration", "CharactersAvatar", "ItemsGenerationConfiguration"};

// ReadDesignFiles loads these two lists and DesignFingerprint hashes them. A file that a new check
// reads must be added to one of them: otherwise File() returns null for it, the check is silently
// skipped, and a change to the file does not alter the fingerprint.
constexpr std::array<const char*, 9> kServerFiles = {
    "Server/NewPlayer.json",          "Server/StartField.json",          "Server/Store.json",
    "Server/Ads.json",                "Server/DailyTrack.json",          "Server/TitleOnly/AppConfig.json",
    "Server/TitleOnly/Offers.json",   "Server/TitleOnly/ExtraWorkers.json",
    "Server/TitleOnly/FeatureAvailability.json"};

// The record list each Configs member of the title data must carry.
const std::map<std::string, std::string>& RecordLists() {
    // LoadTitleData looks a file up here with at(), for each title member whose file is not under
    // "Server/". A new Configs member without an entry here makes the load throw
    // std::out_of_range.
    static const std::map<std::string, std::string> lists = {
        {"Configs/Buildings.json", "Buildings"},          {"Configs/Obstacles.json", "Obstacles"},
        {"Configs/QuestElements.json", "questElements"},  {"Configs/Chests.json", "Chests"},
        {"Configs/Characters.json", "Characters"},        {"Configs/Mines.json", "Mines"},
        {"Configs/Houses.json", "Houses"},                {"Configs/Locations.json", "Locations"},
        {"Configs/MapData.json", "Cells"},                {"Configs/GameRewards.json", "Rewards"},
        {"Configs/StoryQuests.json", "Quests"},           {"Configs/CharactersQuests.json", "Quests"},
        {"Configs/StoreData.json", "Packs"},              {"Configs/ShopPackPrefabsData.json", "ShopPackPrefabsReferences"},
    };
    return lists;
}

// Terms sent when a TitleOnly file is absent.
json DefaultTitleOnly(const std::string& file) {
    // Chosen by exact path. The last return has no test of its own, so any path not named above
    // it, Offers.json among them, gets the offers' shape; a new TitleOnly file needs its own
    // branch before that.
    if (file == "Server/TitleOnly/AppConfig.json") return {{"DelayBeforeRefreshOnRefocus", 30}};
    if (file == "Server/TitleOnly/ExtraWorkers.json") {
        return {{"extraWorkersCount", 1},
                {"hirePricePlaceholder", "$1.99"},
                {"hireDiscountPricePlaceholder", "$0.99"},
                {"extraWorkersLifetime", 86400}};
    }
    if (file == "Server/TitleOnly/FeatureAvailability.json") {
        return {{"buyExtraWorkerRequirements", json::array({{{"type", "PlayerLevelRequirement"}, {"levelRequired", 3}}})}};
    }
    return {{"MaxSpecialOffers", 0},        {"Offers", json::array()},       {"PromoOfferBalloonSpeed", 0},
            {"BalloonFinishPointX", 0},     {"BalloonFinishPointY", 0},      {"ItemPromoOffers", json::array()}};
}

using DesignFiles = std::map<std::string, DesignDoc>;  // relative path -> document, present files only

// An absent file gets no entry at all, and that is how the checks and LoadTitleData recognise it.
// The returned map keeps the parsed documents alive for ReferenceCheck, which holds plain pointers
// into them.
DesignFiles ReadDesignFiles(const std::filesystem::path& designDir) {
    DesignFiles files;
    for (const char* name : kConfigFiles) {
        const std::string relative = fmt::format("Configs/{}.json", name);
        if (auto doc = ReadOptionalDesignFile(designDir, relative)) files.emplace(relative, std::move(doc));
    }
    for (const char* relative : kServerFiles) {
        if (auto doc = ReadOptionalDesignFile(designDir, relative)) files.emplace(relative, std::move(doc));
    }
    return files;
}

// Static, because List hands out a reference that must outlive the call.
const json& EmptyList() {
    static const json empty = json::array();
    return empty;
}

// A missing member and one that is not an array both read as an empty list, so the callers' loops
// simply run zero times and report nothing. Otherwise the result refers into `object`, which must
// outlive its use.
const json& List(const json& object, std::string_view name) {
    const json* member = FindMember(object, name);
    return member && member->is_array() ? *member : EmptyList();
}

// Integers become decimal text, so an id written as 5 and one written as "5" compare equal. A
// missing member, null, a fraction, a boolean, a list or an object gives the empty string, which
// callers take as "not given".
std::string Text(const json& object, std::string_view name) {
    const json* member = FindMember(object, name);
    if (!member) return {};
    if (member->is_string()) return member->get<std::string>();
    if (member->is_number_integer()) return std::to_string(member->get<std::int64_t>());
    return {};
}

// The class named by "$type" without the module ("A.B.C, Module" -> "A.B.C"); empty when absent.
std::string ClassOf(const json& object) {
    const std::string type = Text(object, "$type");
    // Without a comma find returns npos and substr keeps the whole text. The loop below then drops
    // spaces left before the comma, as in "A.B , Module".
    std::string name = type.substr(0, type.find(','));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// "ConfigsData.Store.Packs.OfferPack" gives "OfferPack". For a name without a dot rfind returns
// npos, and adding 1 wraps it to 0, so the whole name is kept.
std::string ShortName(const std::string& className) { return className.substr(className.rfind('.') + 1); }

// These sets hold short names. The checks compare the namespace prefix separately, so a listed
// name in another namespace is still reported.
const std::set<std::string> kRewardKinds = {
    "SoftCurrencyReward", "HardCurrencyReward", "LocationCurrencyReward", "EnergyCurrencyReward",
    "ExperienceReward",   "MapItemReward",      "CharacterItemReward",    "HardCurrencyBonusReward"};
const std::set<std::string> kQuestConditionKinds = {
    "RequiredItemQuestCondition",          "RequiredItemsOnFieldQuestCondition", "ObstacleDestroyQuestCondition",
    "ChestOpenQuestCondition",             "MergeFiveQuestCondition",            "LocationUnlockedCountQuestCondition",
    "RequiredQuestCompletionQuestCondition", "CompleteCharactersQuestsQuestCondition",
    "TutorialStepCompleteCondition",       "RequiredLocationQuestCondition",     "QuestCondition"};
const std::set<std::string> kDailyRequirementKinds = {
    "CollectCurrencyRequirementData", "CollectEnergyRequirementData",    "SpendCurrencyRequirementData",
    "SpendEnergyRequirementData",     "CharactersQuestsRequirementData", "StoryQuestsRequirementData",
    "MergeRequirementData",           "MarketPurchaseRequirementData",   "OpenChestsRequirementData",
    "DestroyObstaclesRequirementData", "CollectFirefliesRequirementData"};
// "StorePack" is not listed because its class sits directly in ConfigsData.Store, not in
// ConfigsData.Store.Packs; CheckStore accepts that full name, and a pack without a type, on its
// own.
const std::set<std::string> kPackKinds = {"AdPurchasePack",    "MarketPurchasePack", "EnergyBonusShopPackData",
                                          "RewardlessPurchasePack", "InAppPurchasePack", "OfferPack",
                                          "ComingSoonPack"};

// A set of ids, known only when every file that defines them is present.
struct Index {
    // While this is false, Need reports nothing. Otherwise one absent file would make each
    // reference to its ids look broken.
    bool known = false;
    std::set<std::string> ids;
    bool Has(const std::string& id) const { return ids.count(id) > 0; }
};

// One pass over the design files that gathers readable problem lines instead of stopping at the
// first. It works with plain pointers into the documents of `files`, so that map must outlive the
// object and stay unchanged. An object serves for one Run, which moves the result out.
class ReferenceCheck {
public:
    explicit ReferenceCheck(const DesignFiles& files) : files_(files) {}

    // The order matters: BuildIndexes fills the id sets, item records and pack kinds that the
    // checks look in, and CheckMap fills the map cells that CheckStartField needs. Called earlier,
    // those checks would find unknown indexes and empty tables and pass without looking.
    std::vector<std::string> Run() {
        BuildIndexes();
        CheckItems();
        CheckChains();
        CheckRewards();
        CheckMap();
        CheckLevels();
        CheckQuests();
        CheckDialogs();
        CheckDailyTasks();
        CheckStore();
        CheckOtherRewardUsers();
        CheckStartField();
        // The TitleOnly checks get a lookup function rather than the file map, so they see an
        // absent file as null just as the checks here do. Their lines join the same list and fail
        // the load in the same way.
        for (std::string& problem : CheckTitleOnlyFiles([this](const std::string& name) { return File(name); }))
            broken_.push_back(std::move(problem));
        return std::move(broken_);
    }

private:
    // Null means the file is absent, which callers treat as "nothing to check" rather than as a
    // problem; LoadTitleData does the reporting of absent title members.
    const json* File(const std::string& name) const {
        auto it = files_.find(name);
        return it == files_.end() ? nullptr : it->second.get();
    }

    // fmt checks the format text against the argument types at compile time. The file name is
    // joined on outside the format, which gives lines such as: Configs/Chests.json: item "x" is
    // defined twice.
    template <typename... Args>
    void Broken(const std::string& file, fmt::format_string<Args...> format, Args&&... args) {
        broken_.push_back(file + ": " + fmt::format(format, std::forward<Args>(args)...));
    }

    // `where` names `what` `id`; reports it when the index is known and lacks the id.
    void Need(const Index& index, const std::string& id, const std::string& file, const std::string& where,
              const char* what) {
        // An empty id is looked up like any other. So callers with an optional reference test for
        // empty first, while those with a required one pass the text straight in and get a missing
        // member reported as "".
        if (index.known && !index.Has(id)) Broken(file, "{} names {} \"{}\", which does not exist", where, what, id);
    }
    // All ten item families share one id space, so this accepts an id from any of them. Where the
    // family matters, another index or itemFamily_ has to be used.
    void NeedItem(const std::string& id, const std::string& file, const std::string& where) {
        Need(items_, id, file, where, "item");
    }
    void NeedReward(const std::string& id, const std::string& file, const std::string& where) {
        Need(rewards_, id, file, where, "reward");
    }

    // Collects the ids that other files may name. Apart from items without an id or with a
    // repeated one, nothing is judged here: references are compared later, once all indexes are
    // complete, so the order of the files does not matter.
    void BuildIndexes() {
        // The first name of each row is the key under which Server/StartField.json lists items of
        // that family. CheckStartField compares the two as text, so renaming one here makes
        // correct start items look misplaced.
        static const std::array<std::tuple<const char*, const char*, const char*>, 10> families = {{
            {"buildings", "Configs/Buildings.json", "Buildings"},
            {"characters", "Configs/Characters.json", "Characters"},
            {"chests", "Configs/Chests.json", "Chests"},
            {"collectables", "Configs/Collectables.json", "Collectables"},
            {"obstacles", "Configs/Obstacles.json", "Obstacles"},
            {"elements", "Configs/QuestElements.json", "questElements"},
            {"specialWorkers", "Configs/SpecialWorkers.json", "Workers"},
            {"boostersMirror", "Configs/BoostersMirrorData.json", "Boosters"},
            {"mines", "Configs/Mines.json", "Mines"},
            {"houses", "Configs/Houses.json", "Houses"},
        }};
        // Assumed complete until a family file turns out absent. The other families are still
        // collected then, so their records get checked, but no item id is called unknown, since it
        // could belong to the absent file.
        items_.known = true;
        for (const auto& [kind, file, list] : families) {
            const json* doc = File(file);
            if (!doc) {
                items_.known = false;
                continue;
            }
            for (const auto& record : List(*doc, list)) {
                const std::string id = Text(record, "ID");
                if (id.empty()) {
                    // A record without an id is reported once here and left out of records_, so
                    // CheckItems does not look at its references.
                    Broken(file, "a record of \"{}\" has no \"ID\"", list);
                    continue;
                }
                // The set spans the families, so a chest and a building with the same id also
                // count as defined twice. The later one decides the family in itemFamily_, while
                // both records stay in records_ and are both checked.
                if (!items_.ids.insert(id).second) Broken(file, "item \"{}\" is defined twice", id);
                itemFamily_[id] = kind;
                records_.emplace_back(file, &record);
            }
        }
        // Characters are also items, but quests and dialogs need an id that is a character and
        // nothing else. This index depends on one file, so it can be known while items_ is not.
        if (const json* doc = File("Configs/Characters.json")) {
            characters_.known = true;
            for (const auto& record : List(*doc, "Characters")) characters_.ids.insert(Text(record, "ID"));
        }
        if (const json* doc = File("Configs/ItemTypesData.json")) {
            chains_.known = true;
            for (const auto& chain : List(*doc, "ItemTypes")) chains_.ids.insert(Text(chain, "Id"));
        }
        if (const json* doc = File("Configs/GameRewards.json")) {
            rewards_.known = true;
            for (const auto& reward : List(*doc, "Rewards")) rewards_.ids.insert(Text(reward, "Id"));
        }
        if (const json* doc = File("Configs/Locations.json")) {
            locations_.known = true;
            for (const auto& location : List(*doc, "Locations")) locations_.ids.insert(Text(location, "ID"));
        }
        if (const json* doc = File("Configs/DialogsData.json")) {
            dialogs_.known = true;
            for (const auto& dialog : List(*doc, "DialogsData")) dialogs_.ids.insert(Text(dialog, "Id"));
        }
        const json* story = File("Configs/StoryQuests.json");
        const json* character = File("Configs/CharactersQuests.json");
        // Story and character quests share one index because a reference may name either sort.
        // With one of the files absent, an id not found could still be defined there, so both are
        // needed before anything is reported.
        quests_.known = story && character;
        for (const json* doc : {story, character}) {
            if (!doc) continue;
            for (const auto& quest : List(*doc, "Quests")) quests_.ids.insert(Text(quest, "QuestId"));
        }
        if (const json* doc = File("Configs/AdPlacements.json")) {
            placements_.known = true;
            for (const auto& placement : List(*doc, "Placements")) placements_.ids.insert(Text(placement, "PlacementId"));
        }
        if (const json* doc = File("Configs/StoreData.json")) {
            for (const auto& pack : List(*doc, "Packs")) {
                const std::string kind = ClassOf(pack);
                // A pack without "$type" is recorded as "StorePack", the same name a typed plain
                // pack gets, so NeedPack can ask for plain packs with one word. A repeated pack id
                // keeps the kind read last.
                packKinds_[Text(pack, "Id")] = kind.empty() ? "StorePack" : ShortName(kind);
            }
        }
    }

    // Absent or null rules mean that nothing is generated, which is allowed. Rules that are
    // present must carry both lists, even if empty; a lack of either is reported once and the ids
    // are then not looked at.
    void CheckRules(const json* rules, const std::string& file, const std::string& where) {
        if (!rules || rules->is_null()) return;
        const json* params = FindMember(*rules, "GenerationParams");
        const json* characterParams = FindMember(*rules, "CharacterGenerationParams");
        if (!params || !params->is_array() || !characterParams || !characterParams->is_array()) {
            Broken(file, "{}: generation rules need both \"GenerationParams\" and \"CharacterGenerationParams\"", where);
            return;
        }
        for (const auto& param : *params) NeedItem(Text(param, "Id"), file, where + " generates");
    }

    // Goes through the records of all families with the same questions, since a member a family
    // does not use reads as empty or null and is skipped. Each problem is reported under the file
    // that holds the record.
    void CheckItems() {
        for (const auto& [file, record] : records_) {
            const std::string id = Text(*record, "ID");
            const std::string where = fmt::format("item \"{}\"", id);
            if (const std::string next = Text(*record, "MergeResultId"); !next.empty()) {
                NeedItem(next, file, where + " \"MergeResultId\"");
            }
            if (const std::string convert = Text(*record, "ConvertItemId"); !convert.empty()) {
                NeedItem(convert, file, where + " \"ConvertItemId\"");
            }
            if (const std::string reward = Text(*record, "RewardId"); !reward.empty()) {
                NeedReward(reward, file, where);
            }
            CheckRules(FindMember(*record, "ItemsGenerationRules"), file, where);
            // The number runs on across both lists: with two "ObstacleStates", the first entry of
            // "States" is reported as state 2. It starts again at 0 for the generation stages
            // below.
            int n = 0;
            for (const char* states : {"ObstacleStates", "States"}) {
                for (const auto& state : List(*record, states)) {
                    CheckRules(FindMember(state, "GeneratedItems"), file, fmt::format("{} state {}", where, n++));
                }
            }
            if (const json* destroy = FindMember(*record, "DestroyState")) {
                CheckRules(FindMember(*destroy, "GeneratedItems"), file, where + " destroy state");
            }
            n = 0;
            for (const auto& stage : List(*record, "GenerationStages")) {
                CheckRules(FindMember(stage, "ItemsGenerationRules"), file, fmt::format("{} stage {}", where, n++));
            }
        }
        if (const json* doc = File("Configs/SpecialWorkers.json")) {
            // These two ids sit at the top level of the file, beside the "Workers" list whose
            // records were covered above, and both may be left out.
            for (const char* member : {"SpecialWorkerId", "GenerateItemId"}) {
                if (const std::string id = Text(*doc, member); !id.empty()) {
                    NeedItem(id, "Configs/SpecialWorkers.json", fmt::format("\"{}\"", member));
                }
            }
        }
        if (const json* doc = File("Configs/FirefliesData.json")) {
            CheckRules(FindMember(*doc, "GenerationRules"), "Configs/FirefliesData.json", "\"GenerationRules\"");
        }
        if (const json* doc = File("Configs/ItemsGenerationConfiguration.json")) {
            for (const auto& rule : List(*doc, "ItemsGenerationRules")) {
                // No test for empty here: a rule without an "Id" is a rule for no item and is
                // looked up as "".
                NeedItem(Text(rule, "Id"), "Configs/ItemsGenerationConfiguration.json", "an unlock level");
            }
        }
    }

    // Compares two descriptions of the same order: the chain's list of ids, and the
    // "MergeResultId" each item record carries. Both must agree for each item of a chain, the last
    // one included.
    void CheckChains() {
        const json* doc = File("Configs/ItemTypesData.json");
        if (!doc) return;
        const std::string file = "Configs/ItemTypesData.json";
        // Maps an id to its record, because records_ is ordered by family and chains name bare
        // ids. If an id is defined twice, the later record is the one compared; BuildIndexes has
        // already reported the repeat.
        std::map<std::string, std::pair<std::string, const json*>> byId;  // id -> (file, record)
        for (const auto& [recordFile, record] : records_) byId[Text(*record, "ID")] = {recordFile, record};
        for (const auto& chain : List(*doc, "ItemTypes")) {
            const std::string chainId = Text(chain, "Id");
            const json& ids = List(chain, "ItemIds");
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const std::string id = ids[i].is_string() ? ids[i].get<std::string>() : std::string();
                NeedItem(id, file, fmt::format("chain \"{}\"", chainId));
                auto found = byId.find(id);
                // An id without a record was reported by NeedItem just above, so it is not
                // reported again. With a family file absent the order is not compared for any
                // item.
                if (!items_.known || found == byId.end()) continue;
                // For a chain a, b, c this expects "b" on a, "c" on b and nothing on c. So a last
                // item that still merges into something is reported, and so is an item placed in
                // two chains that continue differently.
                const std::string expected = i + 1 < ids.size() && ids[i + 1].is_string() ? ids[i + 1].get<std::string>() : "";
                const auto& [recordFile, record] = found->second;
                const std::string actual = Text(*record, "MergeResultId");
                if (actual != expected) {
                    // Filed under the item's own file rather than the chain's, since that is where
                    // the differing "MergeResultId" stands; the text names the chain for the other
                    // side.
                    Broken(recordFile, "item \"{}\" has \"MergeResultId\" \"{}\", but chain \"{}\" puts \"{}\" after it", id,
                           actual, chainId, expected);
                }
            }
        }
        for (const char* member : {"MinSearchableEnergyItemId", "MinSearchableHardCurrencyItemId",
                                   "MinSearchableSoftCurrencyItemId", "MinSearchableLocationCurrencyItemId"}) {
            if (const std::string id = Text(*doc, member); !id.empty()) NeedItem(id, file, fmt::format("\"{}\"", member));
        }
    }

    // Looks at a single reward item, from the reward list or written directly into a store pack. A
    // kind must have both the right namespace and a listed short name; after an unknown kind the
    // other members are not read, as their meaning depends on it.
    void CheckRewardItem(const json& item, const std::string& file, const std::string& where) {
        const std::string kind = ClassOf(item);
        // rfind with position 0 tries a match at the very start and nowhere else, so a result
        // other than 0 means the text does not begin with the prefix. The other kind checks use
        // the same form.
        if (kind.rfind("Services.Rewards.RewardTypes.", 0) != 0 || !kRewardKinds.count(ShortName(kind))) {
            Broken(file, "{} has a reward item of unknown kind \"{}\"", where, Text(item, "$type"));
            return;
        }
        if (ShortName(kind) == "MapItemReward") NeedItem(Text(item, "MapItemId"), file, where);
        // A bonus wraps another reward item, so it is checked by the same method. Each level adds
        // " bonus" to the place named in the report, and the nesting of the document ends the
        // recursion.
        if (ShortName(kind) == "HardCurrencyBonusReward") {
            const json* bonus = FindMember(item, "BonusReward");
            if (!bonus || !bonus->is_object()) {
                Broken(file, "{} has a bonus reward without \"BonusReward\"", where);
            } else {
                CheckRewardItem(*bonus, file, where + " bonus");
            }
        }
    }

    void CheckRewards() {
        const json* doc = File("Configs/GameRewards.json");
        if (!doc) return;
        for (const auto& reward : List(*doc, "Rewards")) {
            const std::string where = fmt::format("reward \"{}\"", Text(reward, "Id"));
            for (const auto& item : List(reward, "RewardsItems")) CheckRewardItem(item, "Configs/GameRewards.json", where);
        }
    }

    // Does two jobs: it checks the lock icons and locations, and it leaves behind the table of map
    // cells for CheckStartField. The locations are checked even when the map file is absent.
    void CheckMap() {
        const std::string mapFile = "Configs/MapData.json";
        const json* map = File(mapFile);
        std::map<std::pair<std::int64_t, std::int64_t>, std::string> cellLocation;
        if (map) {
            for (const auto& cell : List(*map, "Cells")) {
                const json* crd = FindMember(cell, "crd");
                const json* x = crd ? FindMember(*crd, "X") : nullptr;
                const json* y = crd ? FindMember(*crd, "Y") : nullptr;
                // A cell without whole-number coordinates is left out of the table, so anything
                // placed on it is later reported as being off the map.
                if (!x || !y || !x->is_number_integer() || !y->is_number_integer()) continue;
                cellLocation[{x->get<std::int64_t>(), y->get<std::int64_t>()}] = Text(cell, "lid");
            }
            if (const json* icons = FindMember(*map, "LockIconsPositions"); icons && icons->is_object()) {
                // The keys of this object are location ids and the values are positions. A
                // position with a missing or fractional coordinate gets the same report as one
                // that lies on no cell.
                for (const auto& [locationId, position] : icons->items()) {
                    Need(locations_, locationId, mapFile, "a lock icon", "location");
                    const json* x = FindMember(position, "X");
                    const json* y = FindMember(position, "Y");
                    if (!x || !y || !x->is_number_integer() || !y->is_number_integer() ||
                        !cellLocation.count({x->get<std::int64_t>(), y->get<std::int64_t>()})) {
                        Broken(mapFile, "the lock icon of location \"{}\" is not on a map cell", locationId);
                    }
                }
            }
            // Moved into the member after the last local use. The lock icon test above still needs
            // the local table, so this must stay below it.
            mapCells_ = std::move(cellLocation);
        }
        const json* locations = File("Configs/Locations.json");
        if (!locations) return;
        const std::string file = "Configs/Locations.json";
        for (const auto& location : List(*locations, "Locations")) {
            const std::string id = Text(location, "ID");
            if (const std::string object = Text(location, "RequiredObjectToUnlock"); !object.empty()) {
                NeedItem(object, file, fmt::format("location \"{}\"", id));
            }
        }
        // New players own location "1" (the start-up tutorial clears and uses it).
        if (!locations_.Has("1")) Broken(file, "location \"1\", which every new player owns, is not configured");
        // Names an item chain, not an item. Unlike the optional ids elsewhere, an empty value is
        // looked up too once the chains are known, so leaving the currency out is reported.
        if (const std::string currency = Text(*locations, "LocationCurrencyId"); !currency.empty() || chains_.known) {
            Need(chains_, currency, file, "\"LocationCurrencyId\"", "chain");
        }
    }

    void CheckLevels() {
        const json* doc = File("Configs/LevelConfiguration.json");
        if (!doc) return;
        for (const auto& info : List(*doc, "LevelInfos")) {
            if (const std::string reward = Text(info, "RewardsId"); !reward.empty()) {
                NeedReward(reward, "Configs/LevelConfiguration.json", fmt::format("level {}", Text(info, "Level")));
            }
        }
    }

    // Takes a pointer because a quest may have no unlock condition: absent and null both mean "no
    // condition" and pass. An unknown kind is reported and ends the check of that condition.
    void CheckCondition(const json* condition, const std::string& file, const std::string& where) {
        if (!condition || condition->is_null()) return;
        const std::string kind = ClassOf(*condition);
        if (kind.rfind("ConfigsData.Quests.", 0) != 0 || !kQuestConditionKinds.count(ShortName(kind))) {
            Broken(file, "{} has a condition of unknown kind \"{}\"", where, Text(*condition, "$type"));
            return;
        }
        // The test is for the member's presence, not for a non-empty text, so a condition that
        // carries "ChestId" with an empty value is reported. "CharacterId" is looked up among all
        // items, since characters are one of the item families.
        for (const char* member : {"ItemId", "ItemDesignModelId", "ChestId", "CharacterId"}) {
            if (FindMember(*condition, member)) NeedItem(Text(*condition, member), file, where);
        }
        for (const auto& obstacle : List(*condition, "ObstacleIds")) {
            NeedItem(obstacle.is_string() ? obstacle.get<std::string>() : std::string(), file, where);
        }
        if (FindMember(*condition, "RequiredQuestId")) Need(quests_, Text(*condition, "RequiredQuestId"), file, where, "quest");
    }

    // One walk serves both quest files, which share their layout; `noun` only changes the wording
    // of the reports. A reward and the two dialogs are optional.
    void CheckQuestList(const std::string& file, const char* noun) {
        const json* doc = File(file);
        if (!doc) return;
        for (const auto& quest : List(*doc, "Quests")) {
            const std::string where = fmt::format("{} \"{}\"", noun, Text(quest, "QuestId"));
            if (const std::string reward = Text(quest, "RewardsId"); !reward.empty()) NeedReward(reward, file, where);
            for (const auto& condition : List(quest, "QuestCompletionConditions")) CheckCondition(&condition, file, where);
            CheckCondition(FindMember(quest, "QuestUnlockCondition"), file, where + " unlock");
            for (const char* dialog : {"ReceiveDialogId", "CompleteDialogId"}) {
                if (const std::string id = Text(quest, dialog); !id.empty()) Need(dialogs_, id, file, where, "dialog");
            }
            // Looked up in the characters' own index, so the id of a building, though a valid
            // item, is reported here. Quests without this member are not expected to have one.
            if (FindMember(quest, "CharacterDesignModelId")) {
                Need(characters_, Text(quest, "CharacterDesignModelId"), file, where, "character");
            }
        }
    }

    void CheckQuests() {
        CheckQuestList("Configs/StoryQuests.json", "story quest");
        CheckQuestList("Configs/CharactersQuests.json", "character quest");
    }

    void CheckDialogs() {
        const json* doc = File("Configs/DialogsData.json");
        if (!doc) return;
        const std::string file = "Configs/DialogsData.json";
        for (const auto& dialog : List(*doc, "DialogsData")) {
            const std::string where = fmt::format("dialog \"{}\"", Text(dialog, "Id"));
            // Filled from the whole cast before any line is read, because the lines below are
            // tested against it. It belongs to one dialog: acting in another dialog does not
            // count.
            std::set<std::string> acting;
            for (const auto& actor : List(dialog, "ActingCharacters")) {
                acting.insert(Text(actor, "ActorId"));
                Need(characters_, Text(actor, "ActorId"), file, where, "character");
            }
            for (const auto& part : List(dialog, "DialogSequence")) {
                const std::string speaker = Text(part, "ActorId");
                // This is a stricter test than existence: a speaker may be a real character and
                // still be reported for not being in this dialog's cast.
                if (!acting.count(speaker)) Broken(file, "{} has a line by \"{}\", who is not acting in it", where, speaker);
                if (const std::string bubble = Text(part, "ThinkingBubbleItem"); !bubble.empty()) {
                    NeedItem(bubble, file, where);
                }
            }
        }
    }

    void CheckDailyTasks() {
        const json* doc = File("Configs/DailyTasks.json");
        if (!doc) return;
        const std::string file = "Configs/DailyTasks.json";
        for (const auto& task : List(*doc, "DailyTasks")) {
            const std::string where = fmt::format("daily task \"{}\"", Text(task, "Id"));
            NeedReward(Text(task, "RewardId"), file, where);
            const json* requirement = FindMember(task, "RequirementData");
            // A task without requirement data gets an empty kind, which fails the prefix test
            // below and ends in the continue. That is why the pointer can be dereferenced without
            // a test after it.
            const std::string kind = requirement ? ClassOf(*requirement) : std::string();
            if (kind.rfind("ConfigsData.DailyTasks.Requirements.", 0) != 0 || !kDailyRequirementKinds.count(ShortName(kind))) {
                Broken(file, "{} has a requirement of unknown kind \"{}\"", where,
                       requirement ? Text(*requirement, "$type") : std::string());
                continue;
            }
            for (const char* member : {"ChestId", "ObstacleId"}) {
                if (FindMember(*requirement, member)) NeedItem(Text(*requirement, member), file, where);
            }
        }
    }

    // Asks two things of a pack named by the server's store file: that it exists in
    // StoreData.json, and that its kind is one the given place may sell. Without StoreData.json
    // the kinds are unknown, so nothing is reported.
    void NeedPack(const std::string& id, const std::set<std::string>& kinds, const std::string& where) {
        if (!File("Configs/StoreData.json")) return;
        auto it = packKinds_.find(id);
        if (it == packKinds_.end()) {
            Broken("Server/Store.json", "{} names pack \"{}\", which does not exist", where, id);
        } else if (!kinds.count(it->second)) {
            Broken("Server/Store.json", "{} names pack \"{}\", which is a {}", where, id, it->second);
        }
    }

    // Works in two halves: first the packs as defined in StoreData.json, then the places in
    // Server/Store.json that offer them. Each half runs only if its file is present.
    void CheckStore() {
        if (const json* doc = File("Configs/StoreData.json")) {
            const std::string file = "Configs/StoreData.json";
            for (const auto& pack : List(*doc, "Packs")) {
                const std::string where = fmt::format("pack \"{}\"", Text(pack, "Id"));
                const std::string kind = ClassOf(pack);
                // Three forms pass: no type at all, the plain StorePack class, or a listed kind in
                // the Packs namespace. "ConfigsData.Store.Packs.StorePack" therefore fails, as
                // "StorePack" is not among the listed kinds.
                if (!kind.empty() && kind != "ConfigsData.Store.StorePack" &&
                    (kind.rfind("ConfigsData.Store.Packs.", 0) != 0 || !kPackKinds.count(ShortName(kind)))) {
                    Broken(file, "{} is of unknown kind \"{}\"", where, Text(pack, "$type"));
                }
                if (const std::string reward = Text(pack, "RewardId"); !reward.empty()) NeedReward(reward, file, where);
                // A pack can name a reward by id or carry a reward item inside itself; both are
                // checked when both are there.
                if (const json* item = FindMember(pack, "RewardItem"); item && !item->is_null()) {
                    CheckRewardItem(*item, file, where);
                }
                if (FindMember(pack, "Placement")) Need(placements_, Text(pack, "Placement"), file, where, "ad placement");
            }
        }
        const json* store = File("Server/Store.json");
        if (!store) return;
        // Declared outside the lambda because the lambda returns a reference to it. A section that
        // is missing or not an object then reads as empty, and its lists contribute nothing.
        const json empty = json::object();
        auto section = [&](const char* name) -> const json& {
            const json* member = FindMember(*store, name);
            return member && member->is_object() ? *member : empty;
        };
        const json& energy = section("energy");
        // An entry that is not a string is passed on as "", which NeedPack reports instead of
        // skipping. The other id lists in this class treat such entries the same way.
        for (const auto& id : List(energy, "defaultPacks")) NeedPack(id.is_string() ? id.get<std::string>() : "", {"StorePack"}, "the energy store");
        if (const json* pack = FindMember(energy, "lastMoneyPack")) NeedPack(Text(*pack, "id"), {"RewardlessPurchasePack"}, "the last-money pack");
        if (const json* pack = FindMember(energy, "adsPack")) NeedPack(Text(*pack, "id"), {"AdPurchasePack"}, "the ads pack");
        // This pack is named by a bare id, while the last-money and ads packs above are objects
        // with an "id" member, hence the different reading.
        if (FindMember(energy, "energyBonusPack")) NeedPack(Text(energy, "energyBonusPack"), {"EnergyBonusShopPackData"}, "the energy bonus");
        for (const auto& id : List(section("soft"), "defaultPacks")) {
            NeedPack(id.is_string() ? id.get<std::string>() : "", {"StorePack", "ComingSoonPack"}, "the soft store");
        }
        for (const auto& id : List(section("hard"), "defaultPacks")) {
            NeedPack(id.is_string() ? id.get<std::string>() : "", {"InAppPurchasePack", "OfferPack", "ComingSoonPack"},
                     "the hard store");
        }
        for (const char* list : {"specials", "buildings"}) {
            for (const auto& entry : List(section("market"), list)) {
                NeedPack(Text(entry, "id"), {"MarketPurchasePack"}, fmt::format("the market's {}", list));
            }
        }
    }

    // Covers the remaining files that name rewards, items, quests or placements. Where the text is
    // passed on without a test for empty the reference is required; the tested ones are optional.
    void CheckOtherRewardUsers() {
        if (const json* doc = File("Configs/EnergyBonus.json")) {
            for (const auto& sector : List(*doc, "EnergyBonusRewards")) {
                NeedReward(Text(sector, "RewardId"), "Configs/EnergyBonus.json", fmt::format("sector \"{}\"", Text(sector, "Id")));
            }
        }
        if (const json* doc = File("Configs/DiscoveriesRewardData.json")) {
            const std::string file = "Configs/DiscoveriesRewardData.json";
            // The fallback is a single object that names a reward but no item; the entries of the
            // list below must name both.
            if (const json* fallback = FindMember(*doc, "DefaultRewardData")) {
                NeedReward(Text(*fallback, "RewardId"), file, "\"DefaultRewardData\"");
            }
            for (const auto& entry : List(*doc, "DiscoveriesRewardData")) {
                NeedItem(Text(entry, "Id"), file, "a discovery reward");
                NeedReward(Text(entry, "RewardId"), file, fmt::format("discovery \"{}\"", Text(entry, "Id")));
            }
        }
        if (const json* doc = File("Configs/MidasTouchData.json")) {
            const std::string file = "Configs/MidasTouchData.json";
            for (const auto& entry : List(*doc, "ConversionsData")) {
                NeedItem(Text(entry, "MapItemId"), file, "a conversion");
                NeedReward(Text(entry, "RewardId"), file, fmt::format("conversion of \"{}\"", Text(entry, "MapItemId")));
            }
        }
        if (const json* doc = File("Configs/AdPlacements.json")) {
            const std::string file = "Configs/AdPlacements.json";
            for (const auto& placement : List(*doc, "Placements")) {
                const std::string where = fmt::format("placement \"{}\"", Text(placement, "PlacementId"));
                if (const std::string quest = Text(placement, "RequiredFinishedQuestId"); !quest.empty()) {
                    Need(quests_, quest, file, where, "quest");
                }
                if (const std::string item = Text(placement, "RequiredUnlockedItemDesignId"); !item.empty()) {
                    NeedItem(item, file, where);
                }
            }
        }
        if (const json* doc = File("Server/TitleOnly/Offers.json")) {
            const std::string file = "Server/TitleOnly/Offers.json";
            for (const auto& offer : List(*doc, "Offers")) {
                if (const std::string reward = Text(offer, "rewardId"); !reward.empty()) {
                    NeedReward(reward, file, fmt::format("offer \"{}\"", Text(offer, "id")));
                }
            }
            for (const auto& promo : List(*doc, "ItemPromoOffers")) NeedItem(Text(promo, "id"), file, "an item promo offer");
        }
        if (const json* doc = File("Server/Ads.json")) {
            for (const auto& id : List(*doc, "firefliesRewards")) {
                NeedReward(id.is_string() ? id.get<std::string>() : "", "Server/Ads.json", "the fireflies' ad rewards");
            }
            if (const json* placements = FindMember(*doc, "placements"); placements && placements->is_object()) {
                // The ids are the keys of this object. The settings under them are not examined
                // here.
                for (const auto& [id, settings] : placements->items()) {
                    Need(placements_, id, "Server/Ads.json", "the ad settings", "ad placement");
                }
            }
        }
        if (const json* doc = File("Server/DailyTrack.json")) {
            for (const auto& id : List(*doc, "days")) {
                NeedReward(id.is_string() ? id.get<std::string>() : "", "Server/DailyTrack.json", "the daily track");
            }
        }
    }

    void CheckStartField() {
        const json* doc = File("Server/StartField.json");
        if (!doc) return;
        const std::string file = "Server/StartField.json";
        // The table is empty when the map file is absent or gave no usable cells. Without this
        // test each start cell would then be reported.
        if (!mapCells_.empty()) {
            for (const auto& cell : List(*doc, "cells")) {
                const json* x = FindMember(cell, "x");
                const json* y = FindMember(cell, "y");
                if (x && y && x->is_number_integer() && y->is_number_integer() &&
                    !mapCells_.count({x->get<std::int64_t>(), y->get<std::int64_t>()})) {
                    Broken(file, "cell ({}, {}) is not a cell of the map", x->get<std::int64_t>(), y->get<std::int64_t>());
                }
            }
        }
        const json* items = FindMember(*doc, "items");
        // Needs all item families: with one absent, itemFamily_ lacks its ids, and correct entries
        // would be reported as naming items that do not exist.
        if (!items || !items->is_object() || !items_.known) return;
        for (const auto& [kind, entries] : items->items()) {
            if (!entries.is_array()) continue;
            for (const auto& entry : entries) {
                const std::string id = Text(entry, "d");
                auto family = itemFamily_.find(id);
                // Existence alone is not enough: the item's family must equal the key it is listed
                // under. An obstacle's id listed under "chests" is reported as one of the
                // obstacles.
                if (family == itemFamily_.end()) {
                    Broken(file, "\"{}\" names item \"{}\", which does not exist", kind, id);
                } else if (family->second != kind) {
                    Broken(file, "\"{}\" names item \"{}\", which is one of the {}", kind, id, family->second);
                }
            }
        }
    }

    // A reference, not a copy, so a temporary map must not be passed to the constructor: the
    // reference would dangle by the time Run is called in a later statement.
    const DesignFiles& files_;
    std::vector<std::string> broken_;
    Index items_, characters_, chains_, rewards_, locations_, dialogs_, quests_, placements_;
    std::map<std::string, std::string> itemFamily_;  // design id -> start-field kind
    std::map<std::string, std::string> packKinds_;   // pack id -> kind ("StorePack" when untyped)
    std::vector<std::pair<std::string, const json*>> records_;  // every item record with its file
    std::map<std::pair<std::int64_t, std::int64_t>, std::string> mapCells_;  // cell -> location id
};

// Puts all problems into one line for the exception, for example: Backend: 2 broken design
// reference(s): first; second.
std::string JoinBroken(const std::vector<std::string>& broken) {
    std::string message = fmt::format("Backend: {} broken design reference(s): ", broken.size());
    for (std::size_t i = 0; i < broken.size(); ++i) message += (i ? "; " : "") + broken[i];
    return message;
}

}  // namespace

// Runs the full check on files read afresh, whatever fingerprint an earlier start has left, and
// returns the problems instead of throwing for them. The map is a named local because the check
// refers to it while it runs.
std::vector<std::string> CheckDesignReferences(const std::filesystem::path& designDir) {
    const DesignFiles files = ReadDesignFiles(designDir);
    return ReferenceCheck(files).Run();
}

namespace {

// Builds a new object on each call, so two documents never start out sharing one answer.
std::shared_ptr<json> NewTitleAnswer() { return std::make_shared<json>(json{{"titleDataModel", json::object()}}); }

}  // namespace

TitleDataDocument::TitleDataDocument() : answer_(NewTitleAnswer()) {}

// Copies the JSON itself, not the pointer, so writes to either document do not reach the other.
// adopted_ is left out on purpose of the copy's state: no reader holds a pointer into the new
// answer. A source whose answer is null gives a fresh empty document.
TitleDataDocument::TitleDataDocument(const TitleDataDocument& other)
    : answer_(other.answer_ ? std::make_shared<json>(*other.answer_) : NewTitleAnswer()) {}

TitleDataDocument& TitleDataDocument::operator=(const TitleDataDocument& other) {
    // The full copy is made before this document is touched, so a throw while copying leaves it as
    // it was. The temporary must be taken by a move assignment; without one this line would call
    // itself again.
    if (this != &other) *this = TitleDataDocument(other);
    return *this;
}

// Creates the answer again if it is null, so a document without one can be filled anew. The
// returned reference leads into the current answer and must not be kept across a Set, which may
// replace that answer.
json& TitleDataDocument::Members() {
    if (!answer_) answer_ = NewTitleAnswer();
    return (*answer_)["titleDataModel"];
}

bool TitleDataDocument::Adopted(std::string_view member) const {
    return std::find(adopted_.begin(), adopted_.end(), member) != adopted_.end();
}

// Moves a parsed file into the answer and returns a pointer to it there, so the answer and the
// file's other readers share one copy. Null means it was not taken: there is no answer, the file
// is no title member, or the member was adopted before. In these cases `doc` has not been moved
// from and the caller can still use it.
std::shared_ptr<const json> TitleDataDocument::Adopt(const std::string& relative, json&& doc) {
    if (!answer_) return nullptr;
    for (const auto& [member, file] : kTitleDataMembers) {
        if (relative != file) continue;
        if (Adopted(member)) return nullptr;
        json& slot = Members()[member];
        slot = std::move(doc);
        adopted_.emplace_back(member);
        // This pointer aims at the one member but owns the whole answer, so it stays valid even if
        // this document is destroyed or switches to another answer. Adding further members does
        // not move the slot, as JSON objects here are kept in a std::map.
        return std::shared_ptr<const json>(answer_, &slot);
    }
    return nullptr;
}

void TitleDataDocument::Set(const std::string& member, const std::shared_ptr<const json>& value) {
    // The value may be the very slot that Adopt returned. It is already in place then, and going
    // on would copy the whole answer for nothing and end the sharing.
    if (const auto slot = Members().find(member); slot != Members().end() && value.get() == &*slot) return;
    if (Adopted(member)) {
        // The adopted documents are shared with their other readers: they stay as they are, and
        // this document answers with a copy of its own from now on.
        answer_ = std::make_shared<json>(*answer_);
        // The new copy has been handed to nobody, so later calls can write into it directly.
        // Readers of the adopted members keep the former answer alive through their own pointers.
        adopted_.clear();
    }
    // Members() is called again because the answer may just have been replaced. A null `value`
    // stores a JSON null: the member then exists, so Find returns a pointer to that null and
    // size() counts it.
    Members()[member] = value ? *value : json();
}

// Null means that the member is absent. Otherwise the pointer leads into the current answer and
// owns nothing, so it should not be kept across changes to the document.
const json* TitleDataDocument::Find(std::string_view member) const {
    if (!answer_) return nullptr;
    const json& members = answer_->at("titleDataModel");
    const auto it = members.find(member);
    return it == members.end() ? nullptr : &*it;
}

std::size_t TitleDataDocument::size() const { return answer_ ? answer_->at("titleDataModel").size() : 0; }

// What the reference check's outcome depends on: the bytes of every design file it reads and the
// program doing the checking (its rules change with it).
std::string DesignFingerprint(const std::filesystem::path& designDir) {
    std::uint64_t mixed = 0xcbf29ce484222325ull;
    // Each value is folded into what came before, so the result depends on the order. Both lists
    // must be walked in a fixed order, and reordering them changes the fingerprint and costs one
    // more check.
    auto mix = [&mixed](std::uint64_t value) { mixed = (mixed ^ value) * 0x100000001b3ull + (mixed >> 29); };
    auto mixFile = [&](const std::string& relative) {
        // The name goes in with the content, so swapping the contents of two files counts as a
        // change. std::hash promises equal results only within one run of a program; should they
        // differ in the next, the stamp merely fails to match and the check runs again.
        mix(std::hash<std::string_view>{}(relative));
        const auto text = engine::files::ReadSharedFile(designDir / relative);  // none when absent
        // An absent file still adds two zeros, so a file that appears or disappears is taken into
        // account like an edited one.
        mix(text ? std::hash<std::string_view>{}(*text) : 0);
        mix(text ? text->size() : 0);
    };
    for (const char* name : kConfigFiles) mixFile(fmt::format("Configs/{}.json", name));
    for (const char* relative : kServerFiles) mixFile(relative);
    // On Linux this path leads to the running executable, and stat follows it to the file itself.
    // Size, modification time and inode stand for the program's content, so a rebuilt program, or
    // one merely touched, checks the files again.
    struct ::stat program {};
    if (::stat("/proc/self/exe", &program) != 0) return {};  // no program to tie it to: always check
    mix(static_cast<std::uint64_t>(program.st_size));
    mix(static_cast<std::uint64_t>(program.st_mtim.tv_sec));
    mix(static_cast<std::uint64_t>(program.st_mtim.tv_nsec));
    mix(static_cast<std::uint64_t>(program.st_ino));
    // Padded to 16 digits, the text has a fixed length and can be compared whole with what
    // ReadStamp returns.
    return fmt::format("{:016x}", mixed);
}

namespace {

// Returns at most 64 bytes, well beyond a fingerprint's 16, so a longer file cannot match by its
// beginning alone. A file that cannot be opened gives an empty string, which LoadTitleData never
// takes as a match because it tests for an empty fingerprint first.
std::string ReadStamp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text(64, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than 64 bytes puts the stream into a failed state, yet gcount still tells how
    // much arrived. Without this cut the text would keep its zero padding and never equal a
    // fingerprint.
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return text;
}

}  // namespace

// Fills the model member by member, then makes sure that the references hold. Throws
// std::runtime_error when a present file lacks its record list or when a reference is broken; the
// model may already be filled by then, so a caller must not use it after a throw.
void LoadTitleData(TitleDataDocument& model, const std::filesystem::path& designDir,
                   const std::filesystem::path& checkedDir) {
    const DesignFiles files = ReadDesignFiles(designDir);
    for (const auto& [member, file] : kTitleDataMembers) {
        auto it = files.find(file);
        // The path prefix decides how an absence is handled: server-only files have default terms
        // and an info line, while a Configs file is logged as an error and replaced by an empty
        // list. Neither stops the load.
        const bool titleOnly = std::string_view(file).rfind("Server/", 0) == 0;
        if (it == files.end()) {
            if (titleOnly) {
                log::Info("Backend: {} is absent; \"{}\" carries the default terms", file, member);
                model.Set(member, std::make_shared<const json>(DefaultTitleOnly(file)));
            } else {
                const std::string& list = RecordLists().at(file);
                log::Error("Backend: design file {} is missing; \"{}\" is sent with an empty \"{}\"", file, member, list);
                // Keeps the member's shape, for example {"Chests": []}, so a reader of the answer
                // finds the list it expects. Locations get an empty currency id as well, because
                // that file carries one beside its list.
                json empty = {{list, json::array()}};
                if (list == "Locations") empty["LocationCurrencyId"] = "";
                model.Set(member, std::make_shared<const json>(std::move(empty)));
            }
            continue;
        }
        if (!titleOnly) {
            const std::string& list = RecordLists().at(file);
            // A file that is present but has no such list is fatal, unlike an absent one. The test
            // comes before Set, so a document of the wrong shape does not reach the model through
            // this call.
            const json* records = FindMember(*it->second, list);
            if (!records || !records->is_array()) {
                throw std::runtime_error(fmt::format("Backend: design file {}: member \"{}\" is not a list", file, list));
            }
        }
        // If the document was adopted when it was read, it already is this member and Set returns
        // at once; otherwise it is copied in.
        model.Set(member, it->second);
    }
    // An empty `checkedDir` switches the shortcut off: the fingerprint stays empty, so the check
    // runs each time and no stamp is written.
    const std::string fingerprint = checkedDir.empty() ? std::string() : DesignFingerprint(designDir);
    const std::filesystem::path stamp = checkedDir / kDesignCheckedFile;
    // The empty test must come first. With an empty `checkedDir` the stamp path has no folder, and
    // an empty fingerprint would also equal the empty text of a stamp that is not there.
    if (fingerprint.empty() || ReadStamp(stamp) != fingerprint) {
        const auto broken = ReferenceCheck(files).Run();
        if (!broken.empty()) {
            // All problems are logged line by line before the throw, so one start shows everything
            // there is to mend.
            for (const auto& line : broken) log::Error("Backend: broken design reference: {}", line);
            throw std::runtime_error(JoinBroken(broken));
        }
        // Reached only after a check without problems, so the stamp vouches for exactly the files
        // and program hashed above. Broken files leave no stamp of their own and are checked again
        // at the next start.
        if (!fingerprint.empty()) {
            // Best effort: without the file the next start checks again.
            std::error_code ec;
            std::filesystem::create_directories(checkedDir, ec);
            std::ofstream out(stamp, std::ios::binary | std::ios::trunc);
            out << fingerprint;
        }
    }
    log::Info("Backend: title data ready ({} members)", model.size());
}

// The handler captures nothing and takes the title data from the context of each call, so
// registering does not require the data to be loaded yet.
void RegisterTitleDataFunctions(FunctionRegistry& registry) {
    registry.Add("getTitleDataModel",
                 [](FunctionContext& context) {
                     return engine::json::SharedValue(context.design.titleData.Answer());
                 });
}

}  // namespace server
