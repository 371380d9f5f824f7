/*
 * Drives the quests client through a request queue against a scripted transport and checks what it
 * sends and what its callbacks receive. A test makes a call, steps the loop until the request
 * arrives at backend_, answers with success or failure, and steps again until a callback has run.
 * Character calls and quest reads travel as named functions, while the story quests go out as a
 * user data write. Refused arguments are the exception: they fail inside the call, with no
 * stepping.
 */
#include "backend/BackendClientTestSupport.hpp"

#include "backend/quests/QuestsClientApi.hpp"
#include "engine/core/Log.hpp"

namespace {

using namespace backendtest;
using ClientApi::Models::CharacterQuestsClientModel;
using ClientApi::Models::QuestsClientModel;

// The answer to all three character calls; its lists differ in length and content, so a mix-up of
// completed and active quests shows.
const char* kCharacterState =
    R"({"characterQuests":{"completedQuests":["c1"],"activeQuests":["c2","c3"],"characterId":"Chain_Bear","characterSequenceIndex":2}})";

class QuestsClientTest : public LoopFixture {
protected:
    QuestsClientTest() : backend_(loop_) {
        MakeQueue(backend_);
        api_ = std::make_unique<ClientApi::QuestsClientApi>(*queue_);
    }
    ~QuestsClientTest() override {
        // api_ was built on *queue_, so it is released first. queue_ is inherited and would
        // otherwise outlive backend_, since a derived class's members are destroyed before its
        // base.
        api_.reset();
        queue_.reset();
    }

    // The oldest call once it has reached the transport.
    const ScriptedBackend::Call& Sent() {
        EXPECT_TRUE(StepUntil([&] { return !backend_.calls.empty(); }));
        // The reference points into the list of calls, so tests copy what they need before
        // answering, which takes the call off the list.
        return backend_.calls.front();
    }

    ScriptedBackend backend_;
    std::unique_ptr<ClientApi::QuestsClientApi> api_;
};

TEST_F(QuestsClientTest, EachCharacterCallSendsItsFunctionAndArgumentsAndReadsTheState) {
    struct Case {
        std::string function;
        json args;  // the members the call adds besides the identification
        // Type-erased so that one table can hold calls with different parameters; the generic
        // lambdas below fit this signature.
        std::function<void(ClientApi::QuestsClientApi&, ClientApi::QuestsClientApi::CharacterQuestsCallback,
                           ClientApi::RequestErrorCallback)>
            call;
    };
    const std::vector<Case> cases = {
        {"updateCharacter", {{"characterSequenceIndex", 3}},
         [](auto& api, auto ok, auto fail) { api.UpdateCharacter(3, ok, fail); }},
        {"unlockCharacter", {{"characterId", "Chain_Bear"}},
         [](auto& api, auto ok, auto fail) { api.UnlockCharacter("Chain_Bear", ok, fail); }},
        {"completeCharacterQuest", {{"characterId", "Chain_Bear"}, {"questId", "c2"}},
         [](auto& api, auto ok, auto fail) { api.CompleteCharacterQuest("Chain_Bear", "c2", ok, fail); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        std::optional<CharacterQuestsClientModel> state;
        c.call(*api_, [&](const CharacterQuestsClientModel& m) { state = m; },
               [](const ClientApi::RequestError& e) { ADD_FAILURE() << e.Message; });
        const auto request = Sent().function;
        EXPECT_EQ(request.FunctionName, c.function);
        json args = request.FunctionParameter;
        for (const char* identification : {"sessionId", "appVersion", "platform", "requestId"}) {
            EXPECT_TRUE(args.contains(identification)) << identification;
            // With the identification removed, the comparison below is exact: UpdateCharacter(3)
            // must leave just {"characterSequenceIndex":3}, and an extra or missing argument
            // fails.
            args.erase(identification);
        }
        EXPECT_EQ(args, c.args);
        backend_.Succeed(json::parse(kCharacterState));
        // The state stays empty until the success callback runs. The test must stop here if it
        // never does, as the lines below dereference the optional.
        ASSERT_TRUE(StepUntil([&] { return state.has_value(); }));
        EXPECT_EQ(state->CompletedQuests, std::vector<std::string>{"c1"});
        EXPECT_EQ(state->ActiveQuests, (std::vector<std::string>{"c2", "c3"}));
        EXPECT_EQ(state->CharacterId, std::optional<std::string>("Chain_Bear"));
        EXPECT_EQ(state->CharacterSequenceIndex, 2);
    }
}

// The answer leaves out unlockedQuests and characterId: the missing list must read as empty and
// the missing id as no value, without failing the call.
TEST_F(QuestsClientTest, GetQuestsReadsBothLinesAndLeavesAbsentListsEmpty) {
    std::optional<QuestsClientModel> quests;
    api_->GetQuests([&](const QuestsClientModel& m) { quests = m; },
                    [](const ClientApi::RequestError& e) { ADD_FAILURE() << e.Message; });
    const auto request = Sent().function;
    EXPECT_EQ(request.FunctionName, "getQuests");
    backend_.Succeed(json::parse(R"({"questModel":{
        "characterQuests":{"completedQuests":[],"activeQuests":["c1"],"characterSequenceIndex":0},
        "storyQuests":{"activeQuests":["10003"],"completedQuests":["10001"],
                       "questConditionsProgress":{"10003_0":4,"10003_1":0}}}})"));
    ASSERT_TRUE(StepUntil([&] { return quests.has_value(); }));
    const auto& story = quests->StoryQuestsModel;
    EXPECT_TRUE(story.UnlockedQuests.empty());
    EXPECT_EQ(story.ActiveQuests, std::vector<std::string>{"10003"});
    EXPECT_EQ(story.CompletedQuests, std::vector<std::string>{"10001"});
    // A key joins the quest id and the condition index, so 10003_1 is condition 1 of quest 10003;
    // its progress of 0 is kept as an entry, not dropped.
    EXPECT_EQ(story.QuestConditionsProgress, (std::map<std::string, int>{{"10003_0", 4}, {"10003_1", 0}}));
    EXPECT_EQ(quests->CharacterQuestsModel.ActiveQuests, std::vector<std::string>{"c1"});
    EXPECT_FALSE(quests->CharacterQuestsModel.CharacterId.has_value());
}

TEST_F(QuestsClientTest, AnswersThatFailOrDoNotFitReachOnlyTheFailureCallback) {
    struct Case {
        const char* name;
        platform::backend::ExecuteFunctionResult result;
        std::string expectedName;     // of the RequestError
        std::string messageContains;  // of the RequestError
    };
    auto answer = [](const char* text) {
        platform::backend::ExecuteFunctionResult r;
        // Error stays unset here, so even the answer with an "error" member is, to the transport,
        // a function that ran.
        r.FunctionResult = json::parse(text);
        return r;
    };
    platform::backend::ExecuteFunctionResult scriptError;
    scriptError.Error = platform::backend::ScriptExecutionError{"JavascriptException", "boom"};
    // The first answer carries a readable characterQuests beside its error member, and the error
    // must win. For unreadable answers the message leads to the place: activeQuests [7] gives the
    // function's name, then characterQuests.activeQuests[0], the element that is not a string.
    const std::vector<Case> cases = {
        {"error member", answer(R"({"error":{"code":409,"error":"QuestNotActive","message":"not active"},)"
                                R"("characterQuests":{"activeQuests":[]}})"),
         "QuestNotActive", "not active"},
        {"failed function", scriptError, "JavascriptException", "boom"},
        {"no model member", answer(R"({"questModel":{}})"), "", "characterQuests: required member is missing"},
        {"wrong member kind", answer(R"({"characterQuests":{"activeQuests":[7]}})"), "",
         "completeCharacterQuest: characterQuests.activeQuests[0]: expected a string"},
        {"index not a number", answer(R"({"characterQuests":{"characterSequenceIndex":"2"}})"), "",
         "characterQuests.characterSequenceIndex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ClientApi::RequestError> failures;
        bool succeeded = false;
        api_->CompleteCharacterQuest("Chain_Bear", "c2", [&](const auto&) { succeeded = true; },
                                     [&](const ClientApi::RequestError& e) { failures.push_back(e); });
        // Called for its wait alone: the transport must hold the call before it can be answered.
        Sent();
        backend_.SucceedWith(c.result);
        ASSERT_TRUE(StepUntil([&] { return !failures.empty(); }));
        // Three more steps give a late success or a second failure the chance to show before the
        // checks below.
        Step(3);
        EXPECT_FALSE(succeeded);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].Name, c.expectedName);
        EXPECT_NE(failures[0].Message.find(c.messageContains), std::string::npos) << failures[0].Message;
    }
}

TEST_F(QuestsClientTest, ATransportFailureReachesTheFailureCallback) {
    std::optional<ClientApi::RequestError> failure;
    api_->GetQuests([](const auto&) { ADD_FAILURE(); }, [&](const ClientApi::RequestError& e) { failure = e; });
    Sent();
    backend_.Fail(Failure(500, "InternalServerError", "broken"));
    ASSERT_TRUE(StepUntil([&] { return failure.has_value(); }));
    // The status and the message given to Fail come through unchanged.
    EXPECT_EQ(failure->HttpCode, 500);
    EXPECT_EQ(failure->Message, "broken");
}

TEST_F(QuestsClientTest, RefusedArgumentsSendNothingAndFailAtOnce) {
    engine::log::LogCapture capture;
    std::vector<std::string> names;
    auto fail = [&](const ClientApi::RequestError& e) { names.push_back(e.Name); };
    auto ok = [](const CharacterQuestsClientModel&) { ADD_FAILURE(); };
    api_->UnlockCharacter("", ok, fail);
    api_->CompleteCharacterQuest("Chain_Bear", "", ok, fail);
    api_->CompleteCharacterQuest("", "c1", ok, fail);
    api_->UpdateCharacter(-1, ok, fail);
    // Checked before the loop is stepped, so the failure callback must have run inside each call.
    // The parentheses build four copies of the name, one per refused call.
    EXPECT_EQ(names, std::vector<std::string>(4, "InvalidArgument"));
    Step(3);
    EXPECT_TRUE(backend_.calls.empty());
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "nothing sent"), 4);
}

TEST_F(QuestsClientTest, TheStoryDocumentIsWrittenWholeAsItWasWhenAsked) {
    Models::StoryQuestsProgressDataModel model;
    bool saved = false;
    // Both writes are queued before the loop runs, and the model changes in between. The first
    // must send the empty document and the second the filled one; a client that kept a reference
    // to the model would send its latest state both times.
    api_->UpdateStoryQuests(model, [&] { saved = true; });
    model.AddPendingUnlockQuest("10004");
    model.AddActiveQuest("10003");
    model.SetQuestProgress("10003", 0, 4);
    model.SetQuestProgress("10003", 1, 0);
    api_->UpdateStoryQuests(model);
    model.AddCompletedQuest("10003");  // changes after the call do not reach the queued document

    const auto first = Sent();
    EXPECT_EQ(first.kind, "userdata");
    ASSERT_EQ(first.userData.Data.size(), 1u);
    // The document travels as JSON text under a single key; parsing both sides makes the
    // comparison independent of member order and spacing.
    EXPECT_EQ(json::parse(first.userData.Data.at("storyQuests")),
              json::parse(R"({"unlockedQuests":[],"activeQuests":[],"completedQuests":[],"questConditionsProgress":{}})"));
    backend_.Succeed();
    ASSERT_TRUE(StepUntil([&] { return saved; }));

    // The first write has been answered by now, so the oldest call is the second one.
    const auto second = Sent();
    EXPECT_EQ(json::parse(second.userData.Data.at("storyQuests")),
              json::parse(R"({"unlockedQuests":["10004"],"activeQuests":["10003"],"completedQuests":[],)"
                          R"("questConditionsProgress":{"10003_0":4,"10003_1":0}})"));
}

TEST_F(QuestsClientTest, AFailedStoryWriteReachesTheFailureCallback) {
    Models::StoryQuestsProgressDataModel model;
    std::optional<ClientApi::RequestError> failure;
    api_->UpdateStoryQuests(model, [] { ADD_FAILURE(); }, [&](const ClientApi::RequestError& e) { failure = e; });
    Sent();
    backend_.Fail(Failure(400, "InvalidParams", "too large"));
    ASSERT_TRUE(StepUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(failure->HttpCode, 400);
}

}  // namespace
