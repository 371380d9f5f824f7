#pragma once
// The steps that fetch the rest of the player's server state before the scenes load:
//   LoadQuestsStep      "getQuests" into the character and (once the start-up tutorial is done)
//                       story quest progress; a failure is logged and asked again 100 ms later;
//   LoadStoreStep       "getStoreModel" into the store models, in the order energy, soft, hard,
//                       market;
//   LoadDailyTasksStep  "getDailyTasks" into the daily-task model.
// The store and daily-task steps ask again 1 s after a failure: a lasting error answer must not
// turn into a storm of requests, and the new request is queued after the queue has handled the
// failed one (which may have emptied the queue).

#include "app/loading/LoadingStep.hpp"
#include "backend/BackendErrors.hpp"

namespace ClientApi {
class QuestsClientApi;
class StoreClientApi;
class DailyTasksClientApi;
namespace Models {
struct QuestsClientModel;
struct CharacterQuestsClientModel;
struct StoryQuestsClientModel;
struct DailyTasksClientModel;
namespace Store {
struct StoreClientModel;
}
}  // namespace Models
}  // namespace ClientApi
namespace Models {
class UserProfileModel;
}
namespace Services::Store {
class IStoreDataWriter;
}
namespace Services::DailyTask {
class IDailyTasksDataWriter;
}

namespace Core::Loading {

class LoadQuestsStep final : public LoadingStep {
public:
    static constexpr double RetryDelaySeconds = 0.1;

    LoadQuestsStep(ClientApi::QuestsClientApi& questsClientApi, Models::UserProfileModel& userProfileModel,
                   float progress);

protected:
    void OnExecute() override { GetQuestsModel(); }

private:
    void GetQuestsModel();
    void OnGetQuestsModelSuccess(const ClientApi::Models::QuestsClientModel& model);
    void InitializeCharacterQuests(const ClientApi::Models::CharacterQuestsClientModel& model);
    void InitializeStoryQuests(const ClientApi::Models::StoryQuestsClientModel& model);
    void OnGetQuestsModelFail(const ClientApi::RequestError& error);
    engine::Task<void> AskAgainLater();

    ClientApi::QuestsClientApi& questsClientApi_;
    Models::UserProfileModel& userProfileModel_;
};

class LoadStoreStep final : public LoadingStep {
public:
    static constexpr double RetryDelaySeconds = 1.0;

    LoadStoreStep(ClientApi::StoreClientApi& storeClientApi, ::Services::Store::IStoreDataWriter& storeDataWriter,
                  float progress);

protected:
    void OnExecute() override { GetStoreModel(); }

private:
    void GetStoreModel();
    void OnGetStoreModelSuccess(const ClientApi::Models::Store::StoreClientModel& model);
    void OnGetStoreModelFail(const ClientApi::RequestError& error);
    engine::Task<void> AskAgainLater();

    ClientApi::StoreClientApi& storeClientApi_;
    ::Services::Store::IStoreDataWriter& storeDataWriter_;
};

class LoadDailyTasksStep final : public LoadingStep {
public:
    static constexpr double RetryDelaySeconds = 1.0;

    LoadDailyTasksStep(ClientApi::DailyTasksClientApi& dailyTasksClientApi,
                       ::Services::DailyTask::IDailyTasksDataWriter& dailyTasksDataWriter, float progress);

protected:
    void OnExecute() override { GetDailyTasks(); }

private:
    void GetDailyTasks();
    void OnGetDailyTasksModelSuccess(const ClientApi::Models::DailyTasksClientModel& dailyTasksModel);
    void OnGetDailyTasksModelFail(const ClientApi::RequestError& error);
    engine::Task<void> AskAgainLater();

    ClientApi::DailyTasksClientApi& dailyTasksClientApi_;
    ::Services::DailyTask::IDailyTasksDataWriter& dailyTasksDataWriter_;
};

}  // namespace Core::Loading
