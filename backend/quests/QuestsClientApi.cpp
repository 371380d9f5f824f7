/*
 * Sends the quest calls of the client. The character calls check their arguments, then pass a
 * request and a pointer to the wanted answer member to CallForModel, which reads the answer and
 * picks the callback. Story quests go the other way: the progress model is converted to a
 * document, turned into text and saved as user data.
 */
#include "backend/quests/QuestsClientApi.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"

namespace ClientApi {

using nlohmann::json;

void QuestsClientApi::GetQuests(QuestsCallback success, RequestErrorCallback fail) {
    CallForModel("Get quests", MakeRequest("getQuests"), &Models::GetQuestsResponse::QuestsModel, std::move(success),
                 std::move(fail));
}

void QuestsClientApi::UpdateCharacter(int characterSequenceIndex, CharacterQuestsCallback success,
                                      RequestErrorCallback fail) {
    const std::string label = "Update character";
    // Index 0 is valid; -1 is refused inside the call. RefuseArgument only reports, so the return
    // is what keeps the request from being sent and a second outcome from following.
    if (characterSequenceIndex < 0) {
        RefuseArgument(label, "a negative character sequence index " + std::to_string(characterSequenceIndex), fail);
        return;
    }
    // CharacterQuestsModel is inherited, so this member pointer belongs to
    // CharacterQuestsResponse, and CallForModel deduces that base as the class to read. The same
    // holds for the other two character calls, so a field added to just one derived response would
    // not be read.
    CallForModel(label, MakeRequest("updateCharacter", json{{"characterSequenceIndex", characterSequenceIndex}}),
                 &Models::UpdateCharacterResponse::CharacterQuestsModel, std::move(success), std::move(fail));
}

void QuestsClientApi::UnlockCharacter(const std::string& characterId, CharacterQuestsCallback success,
                                      RequestErrorCallback fail) {
    const std::string label = "Unlock character";
    if (characterId.empty()) {
        RefuseArgument(label, "an empty character id", fail);
        return;
    }
    CallForModel(label, MakeRequest("unlockCharacter", json{{"characterId", characterId}}),
                 &Models::UnlockCharacterResponse::CharacterQuestsModel, std::move(success), std::move(fail));
}

void QuestsClientApi::CompleteCharacterQuest(const std::string& characterId, const std::string& questId,
                                             CharacterQuestsCallback success, RequestErrorCallback fail) {
    const std::string label = "Complete character quests";
    if (characterId.empty() || questId.empty()) {
        // When both ids are empty, the message names only the character id.
        RefuseArgument(label, characterId.empty() ? "an empty character id" : "an empty quest id", fail);
        return;
    }
    CallForModel(label, MakeRequest("completeCharacterQuest", json{{"characterId", characterId}, {"questId", questId}}),
                 &Models::CompleteCharacterQuestResponse::CharacterQuestsModel, std::move(success), std::move(fail));
}

void QuestsClientApi::UpdateStoryQuests(const ::Models::IStoryQuestsProgressDataModel& model, SuccessCallback success,
                                        RequestErrorCallback fail) {
    const std::string label = "Update story quests";
    // The document holds no null member and no scalar member at its default, so the document
    // settings leave it whole; progress entries are written whatever their value (a 0 included),
    // which pruning by those settings would not do.
    platform::backend::UpdateUserDataRequest request;
    // The model is converted and dumped to text here, so later changes to it do not affect the
    // queued request.
    request.Data["storyQuests"] = json(QuestsExtensions::Convert(model)).dump();
    RequestFailureCallback onFailure = FailureHandler(label, fail, AliveToken());
    ApiRequestQueue().UpdateUserData(
        std::move(request),
        [alive = AliveToken(), label, success = std::move(success)] {
            // If the client is gone when the save completes, neither the log line nor the callback
            // runs.
            if (alive.expired()) return;
            engine::log::Info("{}: saved", label);
            if (success) success();
        },
        std::move(onFailure));
}

namespace QuestsExtensions {
// Builds the document from copies of the model's lists. Earlier completed quests are appended only
// if not already listed: completed [a, b] with earlier [b, c] gives [a, b, c]. The search covers
// the growing list, so a repeat among the earlier ones is added once.
Models::StoryQuestsClientModel Convert(const ::Models::IStoryQuestsProgressDataModel& model) {
    Models::StoryQuestsClientModel document;
    document.UnlockedQuests = model.UnlockedQuests();
    document.ActiveQuests = model.ActiveQuests();
    document.CompletedQuests = model.CompletedQuests();
    // Completed in an earlier run, and paid: kept in the document while the start-up tutorial
    // runs its quest again, so that a later start still knows they were paid.
    for (const auto& id : model.EarlierCompletedQuests())
        if (std::find(document.CompletedQuests.begin(), document.CompletedQuests.end(), id) == document.CompletedQuests.end())
            document.CompletedQuests.push_back(id);
    document.QuestConditionsProgress = model.QuestConditionsProgress();
    return document;
}
}  // namespace QuestsExtensions

}  // namespace ClientApi
