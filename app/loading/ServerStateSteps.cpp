/*
 * Fetches three pieces of server state, each with a step of the same shape. A step asks its API
 * and passes two callbacks: success writes the answer into the models and completes the step,
 * failure logs the message and spawns a delayed task that asks again. The retries have no limit,
 * so a step stays pending until an answer is accepted. The quest step also reads the tutorial
 * state from the shared profile model, which therefore has to be filled before it runs.
 */
#include "app/loading/ServerStateSteps.hpp"

#include "backend/dailytasks/DailyTasksClientApi.hpp"
#include "backend/quests/QuestsClientApi.hpp"
#include "backend/store/StoreClientApi.hpp"
#include "data/profile/UserProfileModel.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "goals/dailytasks/DailyTasksDataWriter.hpp"
#include "shop/store/StoreDataWriter.hpp"

namespace Core::Loading {

// ---- quests -------------------------------------------------------------------------------------

LoadQuestsStep::LoadQuestsStep(ClientApi::QuestsClientApi& questsClientApi, Models::UserProfileModel& userProfileModel,
                               float progress)
    : LoadingStep(progress), questsClientApi_(questsClientApi), userProfileModel_(userProfileModel) {}

void LoadQuestsStep::GetQuestsModel() {
    questsClientApi_.GetQuests([this](const ClientApi::Models::QuestsClientModel& model) { OnGetQuestsModelSuccess(model); },
                               [this](const ClientApi::RequestError& error) { OnGetQuestsModelFail(error); });
}

// Both parts are written before Complete, so the next step finds the quest progress whole. Story
// quests may be left out on purpose, and the step still completes.
void LoadQuestsStep::OnGetQuestsModelSuccess(const ClientApi::Models::QuestsClientModel& model) {
    InitializeCharacterQuests(model.CharacterQuestsModel);
    InitializeStoryQuests(model.StoryQuestsModel);
    Complete();
}

// Adds to the progress model without clearing it first, so whatever it already holds stays. The
// character id and sequence index are plain values and replace the old ones.
void LoadQuestsStep::InitializeCharacterQuests(const ClientApi::Models::CharacterQuestsClientModel& model) {
    auto& progress = userProfileModel_.CharactersQuestsProgressDataModel;
    for (const auto& id : model.CompletedQuests) progress.AddCompletedQuest(id);
    for (const auto& id : model.ActiveQuests) progress.AddActiveQuest(id);
    progress.SetActiveCharacterProgressionId(model.CharacterId);
    progress.SetActiveCharacterSequenceIndex(model.CharacterSequenceIndex);
}

// Has two outcomes. With the start-up tutorial complete, all four parts of the answer are taken
// over. Otherwise only the completed ids are kept, in their separate place, and the active quests,
// unlocked quests and condition progress are ignored.
void LoadQuestsStep::InitializeStoryQuests(const ClientApi::Models::StoryQuestsClientModel& model) {
    auto& progress = userProfileModel_.StoryQuestsProgressDataModel;
    // Story quests begin only once the start-up tutorial is done: a tutorial that did not end
    // runs again from its start, its quest too. What an earlier run of it completed was paid
    // then; it is kept apart so that it is not paid again.
    if (!userProfileModel_.TutorialModel.IsHardTutorialStepComplete(Models::Tutorials::HardTutorialType::Startup)) {
        if (!model.CompletedQuests.empty()) {
            engine::log::Info("LoadQuestsStep: {} story quest(s) completed in an earlier run of the start-up tutorial",
                              model.CompletedQuests.size());
            progress.KeepEarlierCompletedQuests(model.CompletedQuests);
        }
        return;
    }
    for (const auto& id : model.ActiveQuests) progress.AddActiveQuest(id);
    for (const auto& id : model.CompletedQuests) progress.AddCompletedQuest(id);
    // Quests the server lists as unlocked are entered as pending unlocks, not as active ones.
    for (const auto& id : model.UnlockedQuests) progress.AddPendingUnlockQuest(id);
    // Merges key by key: a key already present takes the server's value, and a key the answer
    // lacks keeps its old one. With {a: 1, b: 2} in memory and {b: 5} in the answer, the result is
    // {a: 1, b: 5}.
    for (const auto& [key, value] : model.QuestConditionsProgress) progress.QuestConditionsProgress()[key] = value;
}

// The new request is made from a spawned task and not from inside this callback, so the failed
// request can finish first.
void LoadQuestsStep::OnGetQuestsModelFail(const ClientApi::RequestError& error) {
    engine::log::Error("Could not get quests model: {}", error.Message);
    Scope().Spawn(AskAgainLater());
}

// With a wait of 0.1 s, a request that fails at once is repeated at most about ten times a second.
engine::Task<void> LoadQuestsStep::AskAgainLater() {
    co_await engine::Delay(RetryDelaySeconds, Scope().Token(), true);
    GetQuestsModel();
}

// ---- store --------------------------------------------------------------------------------------

LoadStoreStep::LoadStoreStep(ClientApi::StoreClientApi& storeClientApi,
                             ::Services::Store::IStoreDataWriter& storeDataWriter, float progress)
    : LoadingStep(progress), storeClientApi_(storeClientApi), storeDataWriter_(storeDataWriter) {}

void LoadStoreStep::GetStoreModel() {
    storeClientApi_.GetStoreModel(
        [this](const ClientApi::Models::Store::StoreClientModel& model) { OnGetStoreModelSuccess(model); },
        [this](const ClientApi::RequestError& error) { OnGetStoreModelFail(error); });
}

// Each store has its own update call, and the step completes only after the last of them. Nothing
// is written on a failure, so the store models keep what they had.
void LoadStoreStep::OnGetStoreModelSuccess(const ClientApi::Models::Store::StoreClientModel& model) {
    storeDataWriter_.UpdateEnergyStore(model.EnergyStoreModel);
    storeDataWriter_.UpdateSoftStore(model.SoftStoreModel);
    storeDataWriter_.UpdateHardStore(model.HardStoreModel);
    storeDataWriter_.UpdateMarket(model.MarketStoreModel);
    Complete();
}

void LoadStoreStep::OnGetStoreModelFail(const ClientApi::RequestError& error) {
    engine::log::Error("Could not get store model: {}", error.Message);
    Scope().Spawn(AskAgainLater());
}

// The wait uses the token of the step's scope, which ties the pending retry to the step.
engine::Task<void> LoadStoreStep::AskAgainLater() {
    co_await engine::Delay(RetryDelaySeconds, Scope().Token(), true);
    GetStoreModel();
}

// ---- daily tasks --------------------------------------------------------------------------------

LoadDailyTasksStep::LoadDailyTasksStep(ClientApi::DailyTasksClientApi& dailyTasksClientApi,
                                       ::Services::DailyTask::IDailyTasksDataWriter& dailyTasksDataWriter, float progress)
    : LoadingStep(progress), dailyTasksClientApi_(dailyTasksClientApi), dailyTasksDataWriter_(dailyTasksDataWriter) {}

void LoadDailyTasksStep::GetDailyTasks() {
    dailyTasksClientApi_.GetDailyTasks(
        [this](const ClientApi::Models::DailyTasksClientModel& model) { OnGetDailyTasksModelSuccess(model); },
        [this](const ClientApi::RequestError& error) { OnGetDailyTasksModelFail(error); });
}

// The whole answer goes to the writer in one call; this step looks at none of its contents.
void LoadDailyTasksStep::OnGetDailyTasksModelSuccess(const ClientApi::Models::DailyTasksClientModel& dailyTasksModel) {
    dailyTasksDataWriter_.UpdateModel(dailyTasksModel);
    Complete();
}

void LoadDailyTasksStep::OnGetDailyTasksModelFail(const ClientApi::RequestError& error) {
    engine::log::Error("Could not get daily tasks model: {}", error.Message);
    Scope().Spawn(AskAgainLater());
}

// Goes back to the same request as the first attempt, so a second failure leads here again after
// another 1 s.
engine::Task<void> LoadDailyTasksStep::AskAgainLater() {
    co_await engine::Delay(RetryDelaySeconds, Scope().Token(), true);
    GetDailyTasks();
}

}  // namespace Core::Loading
