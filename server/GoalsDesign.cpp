/*
 * Loads the goal configuration from the design directory into one GoalsDesign and answers
 * questions that depend on nothing else. Each loader reads one topic and stops the whole load
 * through DesignFail when a file contradicts itself or another file. LoadChains has to run before
 * LoadCharacterQuests, because a quest is stored with the position of its character in the chain
 * list. AddEligibleQuests later compares those positions with a player's own, so the order of the
 * chains is the order in which characters are reached. ChooseDailyTasks draws a repeatable
 * selection from the loaded task list, using the player id and day number as its seed.
 */
#include "server/GoalsDesign.hpp"

#include "server/DesignFiles.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <stdexcept>

#include "server/Log.hpp"
#include "server/Util.hpp"

namespace server {
namespace {

using nlohmann::json;

// Used for files whose absence is worth an error in the log but must not stop the start; callers
// return early on an empty result and leave their part of the design empty.
DesignDoc ReadOrLog(const std::filesystem::path& designDir, const std::string& relative) {
    auto doc = ReadOptionalDesignFile(designDir, relative);
    if (!doc) log::Error("Backend: design file {} is missing; its goals are left empty", relative);
    return doc;
}

// DesignFail throws, so the dereference below it is reached only with a real list. The reference
// points into the caller's document, which must outlive it.
const json& ListMember(const json& object, std::string_view name, const std::string& file) {
    const json* member = FindMember(object, name);
    if (!member || !member->is_array()) DesignFail(file, fmt::format("member \"{}\" is not a list", name));
    return *member;
}

// Missing members, and records that are not objects, come back as an empty string, so callers need
// a single empty check to refuse a bad id.
std::string IdMember(const json& object, std::string_view name) {
    const json* member = object.is_object() ? FindMember(object, name) : nullptr;
    return member ? IdText(*member) : std::string();
}

// "A.B.Class, Module" -> "Class".
std::string ShortClassName(const json& object) {
    std::string type = IdMember(object, "$type");
    // Without a comma, find gives npos and substr keeps the whole text, so a bare class name works
    // too.
    type = type.substr(0, type.find(','));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    // Without a dot, rfind gives npos, and npos + 1 wraps to 0, which again keeps the whole name.
    return type.substr(type.rfind('.') + 1);
}

void LoadChains(const std::filesystem::path& designDir, GoalsDesign& design) {
    const std::string charactersFile = "Configs/Characters.json";
    const std::string typesFile = "Configs/ItemTypesData.json";
    const auto characters = ReadOrLog(designDir, charactersFile);
    const auto types = ReadOrLog(designDir, typesFile);
    // Chains need both files: one lists the items, the other tells which of them are characters.
    if (!characters || !types) return;

    std::set<std::string> characterIds;
    for (const auto& record : ListMember(*characters, "Characters", charactersFile)) {
        const std::string id = IdMember(record, "ID");
        if (id.empty()) DesignFail(charactersFile, "a character has no \"ID\"");
        characterIds.insert(id);
    }
    std::set<std::string> chained;
    std::set<std::string> chainIds;
    for (const auto& chain : ListMember(*types, "ItemTypes", typesFile)) {
        const std::string id = IdMember(chain, "Id");
        if (id.empty()) DesignFail(typesFile, "a chain has no \"Id\"");
        // The stages are collected before it is known whether the chain matters; line order in
        // ItemIds becomes the stage number, starting at 0.
        CharacterChain entry{id, {}};
        bool holdsCharacter = false;
        for (const auto& item : ListMember(chain, "ItemIds", typesFile)) {
            const std::string itemId = IdText(item);
            if (itemId.empty()) DesignFail(typesFile, fmt::format("chain \"{}\" has an item id that is not a text", id));
            holdsCharacter = holdsCharacter || characterIds.count(itemId) > 0;
            entry.stages.push_back(itemId);
        }
        // Chains without a character are dropped here, before the duplicate check, so only
        // character chains need unique ids. An empty ItemIds list also ends here, which means a
        // stored chain has at least one stage.
        if (!holdsCharacter) continue;
        if (!chainIds.insert(id).second) DesignFail(typesFile, fmt::format("character chain \"{}\" is defined twice", id));
        for (const auto& stage : entry.stages) chained.insert(stage);
        design.chains.push_back(std::move(entry));
    }
    // A character outside the chains can never be reached by a player, but it breaks no reference,
    // so it only gives a warning.
    for (const auto& id : characterIds) {
        if (!chained.count(id)) log::Warning("Backend: character \"{}\" belongs to no item chain", id);
    }
}

void LoadCharacterQuests(const std::filesystem::path& designDir, GoalsDesign& design) {
    const std::string file = "Configs/CharactersQuests.json";
    const auto doc = ReadOrLog(designDir, file);
    if (!doc) return;

    // Where each character stage sits: (chain, stage). The first chain holding an item wins.
    std::map<std::string, std::pair<std::size_t, std::size_t>> stageOf;
    // emplace does not overwrite. An item at stage 2 of chain 0 and again at stage 0 of chain 3
    // therefore stays at (0, 2).
    for (std::size_t c = 0; c < design.chains.size(); ++c) {
        for (std::size_t s = 0; s < design.chains[c].stages.size(); ++s) stageOf.emplace(design.chains[c].stages[s], std::pair(c, s));
    }
    std::set<std::string> questIds;
    for (const auto& quest : ListMember(*doc, "Quests", file)) {
        CharacterQuestDesign entry;
        entry.questId = IdMember(quest, "QuestId");
        if (entry.questId.empty()) DesignFail(file, "a quest has no \"QuestId\"");
        if (!questIds.insert(entry.questId).second) DesignFail(file, fmt::format("quest \"{}\" is defined twice", entry.questId));
        // A missing character id becomes an empty string, which is not found among the stages and
        // fails just below.
        entry.characterItem = IdMember(quest, "CharacterDesignModelId");
        auto found = stageOf.find(entry.characterItem);
        if (found == stageOf.end()) {
            DesignFail(file, fmt::format("quest \"{}\" names character \"{}\", which is in no character chain", entry.questId,
                                   entry.characterItem));
        }
        entry.chain = found->second.first;
        entry.stage = found->second.second;
        if (const json* unlock = FindMember(quest, "QuestUnlockCondition"); unlock && !unlock->is_null()) {
            if (!unlock->is_object()) DesignFail(file, fmt::format("quest \"{}\" has an unlock condition that is not an object", entry.questId));
            // Only this condition class gives the quest a prerequisite; with another class
            // requiredQuestId stays empty, which AddEligibleQuests reads as nothing to wait for.
            if (ShortClassName(*unlock) == "RequiredQuestCompletionQuestCondition") {
                entry.requiredQuestId = IdMember(*unlock, "RequiredQuestId");
                if (entry.requiredQuestId.empty()) {
                    DesignFail(file, fmt::format("quest \"{}\" waits for a quest but names none", entry.questId));
                }
            }
        }
        design.characterQuests.push_back(std::move(entry));
    }

    // Required quests: a character quest, or a story quest when the story file is there.
    std::set<std::string> storyIds;
    // Read without the error log, since the story file is optional here: its absence only weakens
    // the check below.
    const auto story = ReadOptionalDesignFile(designDir, "Configs/StoryQuests.json");
    if (story) {
        for (const auto& quest : ListMember(*story, "Quests", "Configs/StoryQuests.json")) storyIds.insert(IdMember(quest, "QuestId"));
    }
    // This runs after all quests are read, so a quest may wait for one that stands later in the
    // file.
    for (const auto& quest : design.characterQuests) {
        if (quest.requiredQuestId.empty() || questIds.count(quest.requiredQuestId)) continue;
        if (!story || !storyIds.count(quest.requiredQuestId)) {
            if (!story) {
                log::Warning("Backend: {}: quest \"{}\" waits for \"{}\", which cannot be checked without the story quests",
                             file, quest.questId, quest.requiredQuestId);
                continue;
            }
            DesignFail(file, fmt::format("quest \"{}\" waits for quest \"{}\", which does not exist", quest.questId,
                                   quest.requiredQuestId));
        }
    }
}

void LoadDailyTasks(const std::filesystem::path& designDir, GoalsDesign& design) {
    const std::string file = "Configs/DailyTasks.json";
    const auto doc = ReadOrLog(designDir, file);
    if (!doc) return;
    std::set<std::string> ids;
    for (const auto& task : ListMember(*doc, "DailyTasks", file)) {
        DailyTaskDesign entry;
        entry.id = IdMember(task, "Id");
        if (entry.id.empty()) DesignFail(file, "a daily task has no \"Id\"");
        if (!ids.insert(entry.id).second) DesignFail(file, fmt::format("daily task \"{}\" is defined twice", entry.id));
        const json* requirement = FindMember(task, "RequirementData");
        const json* required = requirement && requirement->is_object() ? FindMember(*requirement, "RequiredValue") : nullptr;
        // The number must be stored as an integer: 5 passes, 5.0 is refused.
        if (!required || !required->is_number_integer()) {
            DesignFail(file, fmt::format("daily task \"{}\" has no whole \"RequiredValue\"", entry.id));
        }
        entry.requiredValue = required->get<std::int64_t>();
        // The lower bound matters: with a required value of 0, a task would count as done at its
        // starting progress of 0.
        if (entry.requiredValue < 1 || entry.requiredValue > 1'000'000'000) {
            DesignFail(file, fmt::format("daily task \"{}\" needs a \"RequiredValue\" from 1 to 1000000000", entry.id));
        }
        design.dailyTasks.push_back(std::move(entry));
    }
}

void LoadDailyTrack(const std::filesystem::path& designDir, GoalsDesign& design) {
    const std::string file = "Server/DailyTrack.json";
    const auto doc = ReadOrLog(designDir, file);
    if (!doc) return;
    const json& days = ListMember(*doc, "days", file);
    if (days.empty()) DesignFail(file, "\"days\" is empty");
    // The optional keeps two cases apart: without a rewards file the ids go unchecked, while a
    // file with an empty list makes every day's reward fail.
    std::optional<std::set<std::string>> rewards;
    if (const auto rewardFile = ReadOptionalDesignFile(designDir, "Configs/GameRewards.json")) {
        rewards.emplace();
        for (const auto& reward : ListMember(*rewardFile, "Rewards", "Configs/GameRewards.json")) rewards->insert(IdMember(reward, "Id"));
    }
    for (const auto& day : days) {
        const std::string id = IdText(day);
        if (id.empty()) DesignFail(file, "a day's reward id is not a text");
        if (rewards && !rewards->count(id)) DesignFail(file, fmt::format("day reward \"{}\" does not exist", id));
        // Repeated reward ids are allowed, since several days may give the same reward; the
        // position in the list is the day index.
        design.dailyTrack.push_back(id);
    }
}

// A small portable generator, so a player's draw does not depend on the standard library.
std::uint64_t SplitMix64(std::uint64_t& state) {
    // The state moves by a fixed odd step, so it visits all 64-bit values before it repeats.
    // Unsigned overflow wraps by definition, which keeps the sequence the same on each platform.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// A linear scan; the index, unlike a pointer, can also be compared to tell which chain comes
// earlier.
std::optional<std::size_t> GoalsDesign::FindChain(std::string_view chainId) const {
    for (std::size_t i = 0; i < chains.size(); ++i) {
        if (chains[i].id == chainId) return i;
    }
    return std::nullopt;
}

// The pointer leads into characterQuests and stays valid only while that list is not changed.
const CharacterQuestDesign* GoalsDesign::FindQuest(std::string_view questId) const {
    for (const auto& quest : characterQuests) {
        if (quest.questId == questId) return &quest;
    }
    return nullptr;
}

const DailyTaskDesign* GoalsDesign::FindTask(std::string_view taskId) const {
    for (const auto& task : dailyTasks) {
        if (task.id == taskId) return &task;
    }
    return nullptr;
}

// The design is complete or not returned at all: an exception from any loader leaves through here.
GoalsDesign LoadGoalsDesign(const std::filesystem::path& designDir) {
    GoalsDesign design;
    LoadChains(designDir, design);
    LoadCharacterQuests(designDir, design);
    LoadDailyTasks(designDir, design);
    LoadDailyTrack(designDir, design);
    log::Info("Backend: goals ready ({} character chains, {} character quests, {} daily tasks, {} track days)",
              design.chains.size(), design.characterQuests.size(), design.dailyTasks.size(), design.dailyTrack.size());
    return design;
}

// The state is left untouched, with false returned, when the player's chain is not in the design.
// A single pass is enough, because adding a quest completes none and so cannot fulfil another
// quest's requirement.
bool AddEligibleQuests(const GoalsDesign& design, CharacterQuestState& state,
                       const std::set<std::string>& completedStoryQuests) {
    const auto activeChain = design.FindChain(state.characterId);
    if (!activeChain) return false;
    const std::set<std::string> completed(state.completedQuests.begin(), state.completedQuests.end());
    std::set<std::string> active(state.activeQuests.begin(), state.activeQuests.end());
    std::set<std::string> busyItems;  // character items that already have an active quest
    for (const auto& id : state.activeQuests) {
        // Active ids that the design does not know are kept but block no character item.
        if (const auto* quest = design.FindQuest(id)) busyItems.insert(quest->characterItem);
    }
    // A negative index cast to size_t would become a huge number and open every stage of the
    // chain, so it is raised to 0 first.
    const auto index = static_cast<std::size_t>(std::max(0, state.characterSequenceIndex));
    bool added = false;
    for (const auto& quest : design.characterQuests) {
        if (completed.count(quest.questId) || active.count(quest.questId)) continue;
        // With the active chain at 2 and index 1, all stages of chains 0 and 1 count as reached,
        // and of chain 2 the stages 0 and 1.
        const bool reached = quest.chain < *activeChain || (quest.chain == *activeChain && quest.stage <= index);
        if (!reached) continue;
        if (!quest.requiredQuestId.empty() && !completed.count(quest.requiredQuestId) &&
            !completedStoryQuests.count(quest.requiredQuestId)) {
            continue;
        }
        // If two eligible quests share an item, the first in file order becomes active and marks
        // the item busy; the second waits until the first is completed and this runs again.
        if (!busyItems.insert(quest.characterItem).second) continue;
        state.activeQuests.push_back(quest.questId);
        active.insert(quest.questId);
        added = true;
    }
    return added;
}

// The draw also depends on the number and order of the tasks in the design, so editing the task
// file changes what later calls return for the same player and day.
std::vector<std::string> ChooseDailyTasks(const GoalsDesign& design, std::string_view playerId, std::int64_t dayNumber) {
    std::uint64_t seed = 0xCBF29CE484222325ull;  // FNV-1a over the player id
    // Bytes are taken as unsigned so that ids with non-ASCII text hash alike whether or not char
    // is signed.
    for (const unsigned char c : playerId) {
        seed ^= c;
        seed *= 0x100000001B3ull;
    }
    seed ^= static_cast<std::uint64_t>(dayNumber) * 0xD6E8FEB86659FD93ull;
    std::vector<std::size_t> order(design.dailyTasks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // With fewer than three tasks all of them are drawn, and with none the loop does not run, so
    // the modulo below never divides by zero.
    const std::size_t count = std::min<std::size_t>(3, order.size());
    std::vector<std::string> chosen;
    for (std::size_t i = 0; i < count; ++i) {
        // The first steps of a Fisher-Yates shuffle. With 5 tasks, j comes from 0..4, then 1..4,
        // then 2..4; each pick is swapped to the front, out of reach of later draws, so no task
        // appears twice.
        const std::size_t j = i + static_cast<std::size_t>(SplitMix64(seed) % (order.size() - i));
        std::swap(order[i], order[j]);
        chosen.push_back(design.dailyTasks[order[i]].id);
    }
    return chosen;
}

}  // namespace server
