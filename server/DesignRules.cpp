/*
 * Parses design files and checks their numeric values against rules chosen by the bare file name.
 * Rules walks the document in place and records two kinds of problem: a refusal, after which the
 * document is not handed out, and a mended one, where a value was replaced or an entry dropped.
 * KeptDesign ties this together: parse, apply the rules, stop at a refusal, then give the result
 * to the caller's home or to a document of its own. AtLeast passes over absent and non-numeric
 * members, so readers still have to check presence and type.
 */
#include "server/DesignRules.hpp"

#include <fmt/format.h>

#include <functional>
#include <optional>

#include "engine/assets/SharedFiles.hpp"
#include "server/Util.hpp"

namespace server {
namespace {

using nlohmann::json;

// One instance serves one document. Checks record a problem and go on, so a single pass gathers
// the faults of the whole file.
class Rules {
public:
    explicit Rules(std::string_view file) : file_(file) {}
    std::vector<DesignProblem> Take() { return std::move(problems_); }

    // DesignFromText cuts the leading "file: " off this text by its length, so the format here and
    // in Mended must keep that beginning.
    void Refuse(const std::string& path, std::string_view what) {
        problems_.push_back({fmt::format("{}: {}: {}", file_, path, what), false});
    }
    void Mended(const std::string& path, std::string_view what) {
        problems_.push_back({fmt::format("{}: {}: {}", file_, path, what), true});
    }

    // The member (exact name, then ignoring case); null when absent or null.
    static json* Member(json& object, std::string_view name) {
        // Answering null for a non-object lets the checks run over a malformed record without
        // testing its type first.
        if (!object.is_object()) return nullptr;
        // The cast gives back only the write access that `object` already has; the drops and
        // defaults need it.
        json* member = const_cast<json*>(FindMember(object, name));
        return member && !member->is_null() ? member : nullptr;
    }
    // The elements of a list member (also in the {"$values": [...]} form); null when it is none.
    static json* List(json& object, std::string_view name) {
        json* list = Member(object, name);
        if (list && list->is_object()) list = Member(*list, "$values");
        return list && list->is_array() ? list : nullptr;
    }
    // Builds the paths shown in messages: "" and "Packs" give "Packs", index 2 gives "Packs[2]",
    // and "Price" then gives "Packs[2].Price".
    static std::string At(const std::string& path, std::string_view name) {
        return path.empty() ? std::string(name) : path + "." + std::string(name);
    }
    static std::string At(const std::string& path, std::size_t index) {
        std::string at;
        at.reserve(path.size() + 8);
        at.append(path).append(1, '[').append(std::to_string(index)).append(1, ']');
        return at;
    }

    static std::optional<double> Number(json& object, std::string_view name) {
        json* member = Member(object, name);
        if (!member || !member->is_number()) return std::nullopt;
        return member->get<double>();
    }

    void AtLeast(json& object, const std::string& path, std::string_view name, double low) {
        // The limit itself is allowed: with low 0, a 0 passes and a -1 refuses the whole document.
        if (auto value = Number(object, name); value && *value < low)
            Refuse(At(path, name), fmt::format("{} is below {}", *value, low));
    }
    void Each(json& object, const std::string& path, std::string_view name,
              const std::function<void(json&, const std::string&)>& check) {
        json* list = List(object, name);
        if (!list) return;
        const std::string listPath = At(path, name);
        for (std::size_t i = 0; i < list->size(); ++i) check((*list)[i], At(listPath, i));
    }
    // A zero or negative setting takes its default.
    void PositiveOrDefault(json& object, std::string_view name, int fallback) {
        json* member = Member(object, name);
        if (!member || !member->is_number() || member->get<double>() > 0) return;
        // Recorded before the overwrite so that the message shows the value from the file.
        Mended(std::string(name), fmt::format("{} is not positive; {} is used", member->dump(), fallback));
        *member = fallback;
    }
    // Drops the entries for which `bad` gives a reason.
    void DropEntries(json& object, const std::string& path, std::string_view name,
                     const std::function<std::optional<std::string>(json&)>& bad) {
        json* list = List(object, name);
        if (!list) return;
        json kept = json::array();
        for (std::size_t i = 0; i < list->size(); ++i) {
            // The index in the message is the entry's place in the file: dropping entries 1 and 3
            // of five reports [1] and [3], although the kept list is renumbered.
            if (auto why = bad((*list)[i])) {
                Mended(At(At(path, name), i), *why + "; the entry is dropped");
            } else {
                kept.push_back(std::move((*list)[i]));
            }
        }
        *list = std::move(kept);
    }

    // A reward item's first negative amount along its bonus chain, or none.
    static std::optional<std::string> NegativeAmount(json& item) {
        // Follows BonusReward from item to item, outermost first. An Amount of 10 whose bonus has
        // Amount -5 gives "BonusReward.Amount -5 is negative", and callers then drop the whole
        // item or pack, not just the bonus. The depth limit bounds the walk.
        json* current = &item;
        std::string where = "Amount";
        for (int depth = 0; current && current->is_object() && depth < kMaxJsonDepth; ++depth) {
            if (auto amount = Number(*current, "Amount"); amount && *amount < 0)
                return fmt::format("{} {} is negative", where, *amount);
            current = Member(*current, "BonusReward");
            where = "BonusReward." + where;
        }
        return std::nullopt;
    }
    static std::optional<std::string> NegativeProbability(json& entry) {
        if (auto p = Number(entry, "Probability"); p && *p < 0) return fmt::format("Probability {} is negative", *p);
        return std::nullopt;
    }

    // Generation rules wherever they stand: counts and times not below 0, negative weights dropped.
    void GenerationRules(json& rules, const std::string& path) {
        if (!rules.is_object()) return;
        AtLeast(rules, path, "Count", 0);
        AtLeast(rules, path, "TimeToGenerate", 0);
        // A negative weight costs only its entry, while a negative count or time above refuses the
        // document. An entry with no Probability, or with 0, stays.
        DropEntries(rules, path, "GenerationParams", NegativeProbability);
        DropEntries(rules, path, "CharacterGenerationParams", NegativeProbability);
    }

    void DegradeState(json& state, const std::string& path) {
        for (const char* name : {"DestroyTime", "EnergyToDestroy", "XpForDestroy"}) AtLeast(state, path, name, 0);
        if (json* rules = Member(state, "GeneratedItems")) GenerationRules(*rules, At(path, "GeneratedItems"));
    }

    // The members every map item record has, and those of its kind.
    void Item(json& record, const std::string& path) {
        if (!record.is_object()) return;
        // An absent size reads as the record format says (0 x 0); a size that is given must fit.
        if (json* size = Member(record, "ObjectSize")) {
            // Once a size is given, a side that is missing counts as 0 and is refused: {"X": 2}
            // fails because Y is 0.
            const auto x = Number(*size, "X").value_or(0);
            const auto y = Number(*size, "Y").value_or(0);
            if (x < 1 || y < 1 || x > kMaxItemSide || y > kMaxItemSide)
                Refuse(At(path, "ObjectSize"),
                       fmt::format("{} is no size from 1x1 to {}x{}", size->dump(), kMaxItemSide, kMaxItemSide));
        }
        for (const char* name : {"Xp", "BuildTime", "GenerationPrice", "RefreshTime"}) AtLeast(record, path, name, 0);
        if (json* rules = Member(record, "ItemsGenerationRules")) GenerationRules(*rules, At(path, "ItemsGenerationRules"));
        Each(record, path, "ObstacleStates", [this](json& s, const std::string& p) { DegradeState(s, p); });
        Each(record, path, "States", [this](json& s, const std::string& p) { DegradeState(s, p); });
        if (json* destroy = Member(record, "DestroyState")) DegradeState(*destroy, At(path, "DestroyState"));
        Each(record, path, "RestoreStages", [this](json& s, const std::string& p) {
            AtLeast(s, p, "RestoreTime", 0);
            AtLeast(s, p, "Price", 0);
        });
        Each(record, path, "GenerationStages", [this](json& s, const std::string& p) {
            AtLeast(s, p, "Price", 0);
            // Rules can sit inside a stage, so paths nest, as in
            // "Buildings[3].GenerationStages[0].ItemsGenerationRules.Count".
            if (json* rules = Member(s, "ItemsGenerationRules")) GenerationRules(*rules, At(p, "ItemsGenerationRules"));
        });
    }

    void Items(json& doc, std::string_view list) {
        Each(doc, "", list, [this](json& record, const std::string& path) { Item(record, path); });
    }

    void Store(json& doc) {
        json* packs = List(doc, "Packs");
        if (!packs) return;
        json kept = json::array();
        for (std::size_t i = 0; i < packs->size(); ++i) {
            json& pack = (*packs)[i];
            const std::string path = At("Packs", i);
            if (pack.is_object()) {
                if (json* price = Member(pack, "Price")) AtLeast(*price, At(path, "Price"), "Amount", 0);
                AtLeast(pack, path, "LeftCount", 0);
                if (auto sector = Number(pack, "StopSector")) {
                    const json* rewards = List(pack, "Rewards");
                    const double sectors = rewards ? static_cast<double>(rewards->size()) : 0.0;
                    // Sectors count from 0: with 8 rewards, 0 to 7 pass and 8 is refused. Without
                    // rewards there is no upper limit and only a negative value is refused.
                    if (*sector < 0 || (sectors > 0 && *sector >= sectors))
                        Refuse(At(path, "StopSector"), fmt::format("{} is outside the wheel's {} sectors", *sector, sectors));
                }
                if (json* item = Member(pack, "RewardItem")) {
                    if (auto why = NegativeAmount(*item)) {
                        Mended(At(path, "RewardItem"), *why + "; the pack is dropped");
                        // Leaves the pack out of `kept`. Refusals recorded for it above still
                        // stand.
                        continue;
                    }
                }
            }
            kept.push_back(std::move(pack));
        }
        *packs = std::move(kept);
    }

private:
    std::string file_;
    std::vector<DesignProblem> problems_;
};

}  // namespace

namespace {

// Parses a design file's text and applies its value rules, once per process for the same bytes.
template <typename Text>
SharedDesign KeptDesign(std::string_view fileName, const Text& text, const DesignHome& home = {}) {
    // Filled from inside the callback. When the bytes were parsed before, the kept document comes
    // back with no problems, so a mend is reported by the read that parsed it.
    SharedDesign result;
    // The file name is part of the kind because the rules depend on it: the same bytes under the
    // names Mines.json and Houses.json are checked against different lists.
    const std::string kind = "design rules of " + std::string(fileName);
    result.doc = engine::files::SharedJson(kind, text, [&](std::string_view bytes) -> std::shared_ptr<const json> {
        auto parsed = ParseJsonBounded(bytes, kMaxJsonDepth, &result.parseError);
        if (!parsed) return nullptr;
        // The rules run before the document is handed to the home, as it is constant from then on.
        result.problems = ApplyDesignRules(fileName, *parsed);
        if (FirstRefusal(result.problems)) return nullptr;
        if (home) {
            // A home that declines returns null without taking the document, so `parsed` is still
            // whole for the second move below.
            if (auto kept = home(std::move(*parsed))) return kept;
        }
        return std::make_shared<const json>(std::move(*parsed));
    });
    return result;
}

}  // namespace

SharedDesign SharedDesignDocument(std::string_view fileName, std::string_view text) { return KeptDesign(fileName, text); }

SharedDesign SharedDesignDocument(std::string_view fileName, const std::shared_ptr<const std::string>& text,
                                  const DesignHome& home) {
    return KeptDesign(fileName, text, home);
}

// Changes `doc` in place where a problem is mended. A name that matches no branch, or a document
// that is no object, gives no problems.
std::vector<DesignProblem> ApplyDesignRules(std::string_view fileName, json& doc) {
    Rules r(fileName);
    if (!doc.is_object()) return r.Take();
    const std::string file(fileName);
    if (file == "Buildings.json") r.Items(doc, "Buildings");
    else if (file == "Obstacles.json") r.Items(doc, "Obstacles");
    else if (file == "QuestElements.json") r.Items(doc, "QuestElements");
    else if (file == "Chests.json") r.Items(doc, "Chests");
    else if (file == "Characters.json") r.Items(doc, "Characters");
    else if (file == "Collectables.json") r.Items(doc, "Collectables");
    else if (file == "SpecialWorkers.json") {
        r.Items(doc, "Workers");
        r.AtLeast(doc, "", "WorkerLifeTime", 0);
        r.AtLeast(doc, "", "QuickBuildTime", 0);
    } else if (file == "BoostersMirrorData.json") r.Items(doc, "Boosters");
    else if (file == "Mines.json") r.Items(doc, "Mines");
    else if (file == "Houses.json") r.Items(doc, "Houses");
    else if (file == "Locations.json") {
        r.Each(doc, "", "Locations", [&r](json& l, const std::string& p) {
            r.AtLeast(l, p, "UnlockLevel", 0);
            r.AtLeast(l, p, "UnlockPrice", 0);
        });
    } else if (file == "GameRewards.json") {
        // Affects what a reward is worth to later readers: one with SC 100 and SC -5 loses its
        // second entry here, and LoadMidasPrices then sees a price of 100.
        r.Each(doc, "", "Rewards",
               [&r](json& reward, const std::string& p) { r.DropEntries(reward, p, "RewardsItems", Rules::NegativeAmount); });
    } else if (file == "StoreData.json") {
        r.Store(doc);
    } else if (file == "EnergyConfiguration.json") {
        // A count of 0 becomes 1 and the load goes on, while a RestoreTime or MaxEnergy of 0
        // refuses the file.
        r.PositiveOrDefault(doc, "RestoreEnergyCount", 1);
        r.AtLeast(doc, "", "RestoreTime", 1);
        r.AtLeast(doc, "", "MaxEnergy", 1);
    } else if (file == "TimerConfiguration.json") {
        r.PositiveOrDefault(doc, "TimeExchangeRate", 60);
        for (const char* name : {"FreeSkipTime", "SkipWithAdTime", "NetworkStatusTimeout"}) r.AtLeast(doc, "", name, 0);
    } else if (file == "LevelConfiguration.json") {
        // Only negative values are caught here; LoadDesignData checks that the thresholds rise and
        // that no level is missing.
        r.Each(doc, "", "LevelInfos", [&r](json& level, const std::string& p) {
            r.AtLeast(level, p, "Experience", 0);
            r.AtLeast(level, p, "WorkerCount", 0);
        });
    } else if (file == "ItemsGenerationConfiguration.json") {
        r.Each(doc, "", "ItemsGenerationRules",
               [&r](json& rule, const std::string& p) { r.AtLeast(rule, p, "UnlockLevel", 0); });
    } else if (file == "MidasTouchData.json") {
        r.AtLeast(doc, "", "UnlockLevel", 0);
    } else if (file == "FirefliesData.json") {
        if (json* settings = Rules::Member(doc, "FirefliesSettings")) {
            for (const char* name : {"RequiredLevel", "MinFirefliesInGroup", "SpawnIntervalInSeconds"})
                r.AtLeast(*settings, "FirefliesSettings", name, 0);
        }
        if (json* rules = Rules::Member(doc, "GenerationRules")) r.GenerationRules(*rules, "GenerationRules");
    } else if (file == "EnergyBonus.json") {
        r.AtLeast(doc, "", "RewardInterval", 0);
        r.DropEntries(doc, "", "EnergyBonusRewards", Rules::NegativeProbability);
    } else if (file == "AdPlacements.json") {
        r.Each(doc, "", "Placements",
               [&r](json& p, const std::string& at) { r.AtLeast(p, at, "RequiredPlayerLevel", 0); });
    }
    return r.Take();
}

// The pointer refers into `problems`, so that vector must outlive it and stay unchanged. Null
// means that no rule refused the document, though it may have been mended.
const DesignProblem* FirstRefusal(const std::vector<DesignProblem>& problems) {
    for (const auto& problem : problems)
        if (!problem.mended) return &problem;
    return nullptr;
}

}  // namespace server
