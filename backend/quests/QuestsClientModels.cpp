/*
 * Maps the quest models to their JSON member names. The Describe methods tie each name to the
 * field it fills, for both the server's answers and the nested models, and to_json writes the
 * story document under the same four names that its Describe reads, so the two must change
 * together.
 */
#include "backend/quests/QuestsClientModels.hpp"

namespace ClientApi::Models {

void StoryQuestsClientModel::Describe(Data::Json::JsonReader& r) {
    r.Member("unlockedQuests", UnlockedQuests);
    r.Member("activeQuests", ActiveQuests);
    r.Member("completedQuests", CompletedQuests);
    r.Member("questConditionsProgress", QuestConditionsProgress);
}

void CharacterQuestsClientModel::Describe(Data::Json::JsonReader& r) {
    r.Member("completedQuests", CompletedQuests);
    r.Member("activeQuests", ActiveQuests);
    r.Member("characterId", CharacterId);
    r.Member("characterSequenceIndex", CharacterSequenceIndex);
}

void QuestsClientModel::Describe(Data::Json::JsonReader& r) {
    r.Member("characterQuests", CharacterQuestsModel);
    r.Member("storyQuests", StoryQuestsModel);
}

void GetQuestsResponse::Describe(Data::Json::JsonReader& r) { r.Required("questModel", QuestsModel); }

// The three character answers inherit this description.
void CharacterQuestsResponse::Describe(Data::Json::JsonReader& r) { r.Required("characterQuests", CharacterQuestsModel); }

void to_json(nlohmann::json& j, const StoryQuestsClientModel& m) {
    // An explicit object makes empty progress come out as {} and not null; entries with value 0
    // are written too.
    nlohmann::json progress = nlohmann::json::object();
    for (const auto& [key, value] : m.QuestConditionsProgress) progress[key] = value;
    j = {{"unlockedQuests", m.UnlockedQuests},
         {"activeQuests", m.ActiveQuests},
         {"completedQuests", m.CompletedQuests},
         {"questConditionsProgress", std::move(progress)}};
}

}  // namespace ClientApi::Models
