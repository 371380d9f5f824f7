#pragma once
// The design data of the goal calls: characters and their quests, daily tasks and the daily
// reward track, read once at start and checked there. Also the two rules that only depend on
// that data: which character quests are active, and which daily tasks a player gets on a day.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// An item chain that holds at least one character; its stages are the chain's item ids, low to high.
struct CharacterChain {
    std::string id;
    std::vector<std::string> stages;
};

struct CharacterQuestDesign {
    std::string questId;
    std::string characterItem;   // the character stage the quest belongs to
    std::size_t chain = 0;       // index into GoalsDesign::chains
    std::size_t stage = 0;       // index of characterItem in that chain
    std::string requiredQuestId; // a quest that must be completed first; empty when none
};

struct DailyTaskDesign {
    std::string id;
    std::int64_t requiredValue = 1;
};

struct GoalsDesign {
    std::vector<CharacterChain> chains;                // the character order
    std::vector<CharacterQuestDesign> characterQuests; // file order
    std::vector<DailyTaskDesign> dailyTasks;           // file order
    std::vector<std::string> dailyTrack;               // reward id of each day of the track

    // Index into `chains`, or none.
    std::optional<std::size_t> FindChain(std::string_view chainId) const;
    const CharacterQuestDesign* FindQuest(std::string_view questId) const;
    const DailyTaskDesign* FindTask(std::string_view taskId) const;
};

// Reads Configs/ItemTypesData.json, Characters.json, CharactersQuests.json, DailyTasks.json and
// Server/DailyTrack.json. An absent file is logged and gives empty lists; a malformed file or a
// broken reference throws std::runtime_error naming the file and the fault.
GoalsDesign LoadGoalsDesign(const std::filesystem::path& designDir);

// The server's character-quest state of one player.
struct CharacterQuestState {
    std::vector<std::string> completedQuests;
    std::vector<std::string> activeQuests;
    std::string characterId;         // the active chain
    int characterSequenceIndex = 0;  // the stage reached in the active chain
};

// Appends to `activeQuests` every quest that has become eligible, walking the quests in file
// order: not completed; its character stage lies in an earlier chain, or in the active chain at or
// below the sequence index; its required quest (if any) is a completed character quest or one of
// `completedStoryQuests`; and no quest of the same character item is active. Active ids are never
// removed. Returns whether anything was added.
bool AddEligibleQuests(const GoalsDesign& design, CharacterQuestState& state,
                       const std::set<std::string>& completedStoryQuests);

// The day's tasks of a player: up to three distinct task ids, the same for the same player and
// day number (days counted from the Unix epoch at the configured day start).
std::vector<std::string> ChooseDailyTasks(const GoalsDesign& design, std::string_view playerId,
                                          std::int64_t dayNumber);

}  // namespace server
