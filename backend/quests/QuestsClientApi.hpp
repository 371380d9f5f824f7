#pragma once
// The quests backend client. Character quests are the server's: "getQuests" fetches both quest
// lines, and "updateCharacter", "unlockCharacter" and "completeCharacterQuest" change the
// character line and answer its whole new state. Story quests are the client's: UpdateStoryQuests
// writes the whole "storyQuests" user-data document through the serial queue.
//
// Every call returns at once; later exactly one callback runs on the main thread (an empty
// callback drops that outcome). See ModelClientApi for what reaches the failure callback.

#include "backend/quests/ModelClientApi.hpp"
#include "backend/quests/QuestsClientModels.hpp"

#include "data/profile/QuestsProgressDataModels.hpp"

#include <functional>
#include <string>

namespace ClientApi {

class QuestsClientApi final : public ModelClientApi {
public:
    using SuccessCallback = std::function<void()>;
    using QuestsCallback = std::function<void(const Models::QuestsClientModel&)>;
    using CharacterQuestsCallback = std::function<void(const Models::CharacterQuestsClientModel&)>;

    using ModelClientApi::ModelClientApi;

    // "getQuests" -> "questModel".
    void GetQuests(QuestsCallback success, RequestErrorCallback fail);
    // "updateCharacter" {"characterSequenceIndex"} -> "characterQuests".
    void UpdateCharacter(int characterSequenceIndex, CharacterQuestsCallback success, RequestErrorCallback fail);
    // "unlockCharacter" {"characterId"} -> "characterQuests".
    void UnlockCharacter(const std::string& characterId, CharacterQuestsCallback success, RequestErrorCallback fail);
    // "completeCharacterQuest" {"characterId", "questId"} -> "characterQuests".
    void CompleteCharacterQuest(const std::string& characterId, const std::string& questId,
                                CharacterQuestsCallback success, RequestErrorCallback fail);
    // The whole story model as the "storyQuests" document, copied now.
    void UpdateStoryQuests(const ::Models::IStoryQuestsProgressDataModel& model, SuccessCallback success = {},
                           RequestErrorCallback fail = {});
};

namespace QuestsExtensions {
// A copy of the story model in document form.
Models::StoryQuestsClientModel Convert(const ::Models::IStoryQuestsProgressDataModel& model);
}  // namespace QuestsExtensions

}  // namespace ClientApi
