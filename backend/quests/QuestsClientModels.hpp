#pragma once
// The wire models of the quests: what "getQuests" and the three character functions answer, and
// the "storyQuests" user-data document that the client writes itself.
//
// Reading (Data::Json rules): an absent list or map stays empty, an absent character id stays
// none; the answer's own model member ("questModel", "characterQuests") is required, and a
// member of the wrong kind makes the whole answer unreadable.

#include "backend/BackendErrors.hpp"
#include "data/json/JsonReader.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ClientApi::Models {

// Also the content of the user-data document "storyQuests".
struct StoryQuestsClientModel {
    std::vector<std::string> UnlockedQuests;                // "unlockedQuests": unlocked, not yet taken
    std::vector<std::string> ActiveQuests;                  // "activeQuests"
    std::vector<std::string> CompletedQuests;               // "completedQuests"
    std::map<std::string, int> QuestConditionsProgress;     // "questConditionsProgress": "<questId>_<index>"

    void Describe(Data::Json::JsonReader& r);
};

struct CharacterQuestsClientModel {
    std::vector<std::string> CompletedQuests;  // "completedQuests"
    std::vector<std::string> ActiveQuests;     // "activeQuests"
    std::optional<std::string> CharacterId;    // "characterId": progression id of the active character
    int CharacterSequenceIndex = 0;            // "characterSequenceIndex"

    void Describe(Data::Json::JsonReader& r);
};

struct QuestsClientModel {
    CharacterQuestsClientModel CharacterQuestsModel;  // "characterQuests"
    StoryQuestsClientModel StoryQuestsModel;          // "storyQuests"

    void Describe(Data::Json::JsonReader& r);
};

struct GetQuestsResponse : BackendResponse {
    QuestsClientModel QuestsModel;  // "questModel" (required)
    void Describe(Data::Json::JsonReader& r);
};

// The three character functions answer the same shape.
struct CharacterQuestsResponse : BackendResponse {
    CharacterQuestsClientModel CharacterQuestsModel;  // "characterQuests" (required)
    void Describe(Data::Json::JsonReader& r);
};
struct UpdateCharacterResponse : CharacterQuestsResponse {};
struct UnlockCharacterResponse : CharacterQuestsResponse {};
struct CompleteCharacterQuestResponse : CharacterQuestsResponse {};

// The document: all four members, always (empty lists as [] and no progress as {}).
void to_json(nlohmann::json& j, const StoryQuestsClientModel& m);

}  // namespace ClientApi::Models
