/*
 * Drives the daily tasks client over a scripted transport and checks both directions: the function
 * and arguments that go out, and the model or error that comes back. A call goes through the
 * fixture's queue to backend_, where the test inspects it, answers it and steps the loop until a
 * callback has run. The calls share one answer format, the whole daily tasks state, so a single
 * sample answer serves them all. Arguments the client refuses fail inside the call and must leave
 * the transport untouched.
 */
#include "backend/BackendClientTestSupport.hpp"

#include "backend/dailytasks/DailyTasksClientApi.hpp"

namespace {

using namespace backendtest;
using ClientApi::DailyTasksClientApi;
using ClientApi::Models::DailyTasksClientModel;
using Services::DailyTask::DailyTaskUpdateData;

// Neighbouring entries differ in their flags and progress (4 and false against 2 and true), so a
// reader that mixed up entries or members would be noticed.
const char* kState = R"({"dailyTasksModel":{
    "nextReset":"2024-03-02T00:00:00.000Z",
    "tasks":[{"id":"merge_10","progress":4,"collected":false},{"id":"chest_2","progress":2,"collected":true}],
    "currentDay":1,
    "weeklyProgress":[{"id":"day_0","completed":true,"collected":true},{"id":"day_1","completed":false,"collected":false}]}})";

class DailyTasksClientTest : public LoopFixture {
protected:
    DailyTasksClientTest() : backend_(loop_) {
        MakeQueue(backend_);
        api_ = std::make_unique<DailyTasksClientApi>(*queue_);
    }
    // The client uses the queue and the queue uses backend_, so they are taken down in that order.
    // Left to the base class, queue_ would outlive backend_.
    ~DailyTasksClientTest() override {
        api_.reset();
        queue_.reset();
    }

    // Steps the loop until a request has reached the transport. The result refers into
    // backend_.calls, so whatever is needed after the answer must be copied first. EXPECT is used
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    const ScriptedBackend::Call& Sent() {
        EXPECT_TRUE(StepUntil([&] { return !backend_.calls.empty(); }));
        return backend_.calls.front();
    }

    // The arguments the call added, without the identification members.
    static json OwnArgs(json args) {
        // Each identification member must be present and is then erased from the local copy. What
        // remains can be compared for equality, so an unexpected extra argument fails the test as
        // surely as a missing one.
        for (const char* identification : {"sessionId", "appVersion", "platform", "requestId"}) {
            EXPECT_TRUE(args.contains(identification)) << identification;
            args.erase(identification);
        }
        return args;
    }

    ScriptedBackend backend_;
    std::unique_ptr<DailyTasksClientApi> api_;
};

TEST_F(DailyTasksClientTest, EachCallSendsItsFunctionAndArgumentsAndReadsTheWholeState) {
    struct Case {
        std::string function;
        json args;
        std::function<void(DailyTasksClientApi&, DailyTasksClientApi::DailyTasksCallback,
                           ClientApi::RequestErrorCallback)>
            call;
    };
    // A json argument such as {{"id", "chest_2"}} becomes the object {"id":"chest_2"}. The two raw
    // strings of the batch case are joined into one text before parsing.
    const std::vector<Case> cases = {
        {"getDailyTasks", json::object(), [](auto& api, auto ok, auto fail) { api.GetDailyTasks(ok, fail); }},
        {"setBatchedDailyTasksProgress",
         json::parse(R"({"taskUpdates":[{"taskId":"merge_10","progress":5,"completed":false},)"
                     R"({"taskId":"chest_2","progress":2,"completed":true}]})"),
         [](auto& api, auto ok, auto fail) {
             api.SetBatchedDailyTasksProgress({{"merge_10", 5, false}, {"chest_2", 2, true}}, ok, fail);
         }},
        {"collectDailyTaskReward", {{"id", "chest_2"}},
         [](auto& api, auto ok, auto fail) { api.CollectDailyTasksReward("chest_2", ok, fail); }},
        {"collectDailyReward", {{"dayIndex", 0}},
         [](auto& api, auto ok, auto fail) { api.CollectDailyReward(0, ok, fail); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        std::optional<DailyTasksClientModel> state;
        c.call(*api_, [&](const DailyTasksClientModel& m) { state = m; },
               [](const ClientApi::RequestError& e) { ADD_FAILURE() << e.Message; });
        // Copied, because the arguments are compared as a value apart from the call that Succeed
        // is about to settle.
        const auto request = Sent().function;
        EXPECT_EQ(request.FunctionName, c.function);
        EXPECT_EQ(OwnArgs(request.FunctionParameter), c.args);
        backend_.Succeed(json::parse(kState));
        ASSERT_TRUE(StepUntil([&] { return state.has_value(); }));
        // FromParts with only a date means midnight, matching "2024-03-02T00:00:00.000Z" in the
        // sample.
        EXPECT_EQ(state->NextReset, *Core::DateTime::FromParts(2024, 3, 2));
        ASSERT_EQ(state->Tasks.size(), 2u);
        EXPECT_EQ(state->Tasks[0].Id, "merge_10");
        EXPECT_EQ(state->Tasks[0].Progress, 4);
        EXPECT_FALSE(state->Tasks[0].Collected);
        EXPECT_TRUE(state->Tasks[1].Collected);
        EXPECT_EQ(state->CurrentDay, 1);
        ASSERT_EQ(state->WeeklyProgress.size(), 2u);
        EXPECT_EQ(state->WeeklyProgress[0].RewardId, "day_0");
        EXPECT_TRUE(state->WeeklyProgress[0].Completed);
        EXPECT_TRUE(state->WeeklyProgress[0].Collected);
        EXPECT_FALSE(state->WeeklyProgress[1].Completed);
    }
}

TEST_F(DailyTasksClientTest, AnswersThatFailOrDoNotFitReachOnlyTheFailureCallback) {
    struct Case {
        const char* name;
        const char* answer;
        // Empty for answers that could not be read: only an "error" member supplies a name.
        std::string expectedName;
        // For unreadable answers this is the path to the offending member, with its array index,
        // as in tasks[0].progress.
        std::string messageContains;
    };
    const std::vector<Case> cases = {
        {"error member", R"({"error":{"code":409,"error":"NotCompleted","message":"not done"}})", "NotCompleted",
         "not done"},
        {"no model", R"({})", "", "getDailyTasks: dailyTasksModel: required member is missing"},
        {"no next reset", R"({"dailyTasksModel":{"tasks":[]}})", "", "dailyTasksModel.nextReset"},
        {"bad date", R"({"dailyTasksModel":{"nextReset":"tomorrow"}})", "", "dailyTasksModel.nextReset"},
        {"task without id", R"({"dailyTasksModel":{"nextReset":"2024-03-02T00:00:00Z","tasks":[{"progress":1}]}})", "",
         "dailyTasksModel.tasks[0].id"},
        {"progress as text",
         R"({"dailyTasksModel":{"nextReset":"2024-03-02T00:00:00Z","tasks":[{"id":"a","progress":"1"}]}})", "",
         "dailyTasksModel.tasks[0].progress: expected a number"},
        {"flag as number",
         R"({"dailyTasksModel":{"nextReset":"2024-03-02T00:00:00Z","weeklyProgress":[{"id":"d","completed":1}]}})", "",
         "weeklyProgress[0].completed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ClientApi::RequestError> failures;
        bool succeeded = false;
        api_->GetDailyTasks([&](const auto&) { succeeded = true; },
                            [&](const ClientApi::RequestError& e) { failures.push_back(e); });
        // The returned call is not needed; this only waits until there is one to answer.
        Sent();
        backend_.Succeed(json::parse(c.answer));
        ASSERT_TRUE(StepUntil([&] { return !failures.empty(); }));
        // The first failure has arrived. Three more frames would reveal a second failure or a late
        // success.
        Step(3);
        EXPECT_FALSE(succeeded);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].Name, c.expectedName);
        EXPECT_NE(failures[0].Message.find(c.messageContains), std::string::npos) << failures[0].Message;
    }
}

TEST_F(DailyTasksClientTest, RefusedArgumentsSendNothingAndFailAtOnce) {
    std::vector<std::string> names;
    auto fail = [&](const ClientApi::RequestError& e) { names.push_back(e.Name); };
    auto ok = [](const DailyTasksClientModel&) { ADD_FAILURE(); };
    api_->CollectDailyReward(-1, ok, fail);
    api_->CollectDailyTasksReward("", ok, fail);
    // The first update is valid, but the empty id in the second refuses the whole batch, so
    // nothing is sent for "merge_10" either.
    api_->SetBatchedDailyTasksProgress({{"merge_10", 5, false}, {"", 1, false}}, ok, fail);
    // Compared before the loop is stepped: the three failures must have been reported during the
    // calls, in order.
    EXPECT_EQ(names, std::vector<std::string>(3, "InvalidArgument"));
    Step(3);
    EXPECT_TRUE(backend_.calls.empty());
}

TEST_F(DailyTasksClientTest, ATransportFailureReachesTheFailureCallback) {
    std::optional<ClientApi::RequestError> failure;
    api_->CollectDailyReward(2, [](const auto&) { ADD_FAILURE(); },
                             [&](const ClientApi::RequestError& e) { failure = e; });
    Sent();
    backend_.Fail(Failure(500, "InternalServerError", "broken"));
    ASSERT_TRUE(StepUntil([&] { return failure.has_value(); }));
    // The HTTP code given to the transport failure must come through to the caller unchanged.
    EXPECT_EQ(failure->HttpCode, 500);
}

}  // namespace
