// The client base (answers to typed models, failures to RequestError), the JSON text settings,
// the session start's revision settings and the login client.

#include "BackendClientTestSupport.hpp"

#include "backend/ApiRequestSettings.hpp"
#include "backend/ClientApi.hpp"
#include "backend/JsonTextSettings.hpp"
#include "backend/LoginClientApi.hpp"
#include "backend/StartPlayerSession.hpp"
#include "engine/core/Log.hpp"

namespace backendtest {
namespace {

using ClientApi::RequestError;
using platform::backend::ExecuteFunctionResult;

struct QuestsResponse : ClientApi::BackendResponse {
    int Count = 0;
};
// The JSON library finds this function through the namespace of QuestsResponse, so it must stay
// beside that type. at() throws on a missing member and get<int>() on a value that is not a
// number; the "missing member" and "wrong kind" cases below count on those throws ending in the
// failure callback.
void from_json(const json& j, QuestsResponse& r) { r.Count = j.at("questModel").at("count").get<int>(); }

// A small client in the pattern every feature client follows.
class QuestsClient : public ClientApi::ClientApi {
public:
    using ClientApi::ClientApi;
    // Both callbacks may be null. The session start test passes two nulls when it only needs a
    // request to be sent.
    void GetQuests(std::function<void(int)> success, ClientApi::RequestErrorCallback fail) {
        CallFunction<QuestsResponse>("Get quests", MakeRequest("getQuests"),
                                     [success](QuestsResponse& r) { if (success) success(r.Count); }, std::move(fail));
    }
    // The document leaves as JSON text under the key "tutorials" of the user data request, with
    // its null and default members removed.
    void SaveTutorials(const json& document, std::function<void()> success, ClientApi::RequestErrorCallback fail) {
        UpdateUserDocument("Save tutorials", "tutorials", document, std::move(success), std::move(fail));
    }
};

class ClientApiTest : public LoopFixture {
protected:
    // The order is fixed by what each part is built on: the backend needs the loop, the queue
    // needs the backend and the client needs the queue.
    ClientApiTest() : backend_(loop_) {
        MakeQueue(backend_);
        client_ = std::make_unique<QuestsClient>(*queue_);
    }
    // backend_ belongs to this class and is destroyed before the base destructor runs, but queue_
    // lives in the base and was built over that backend. It has to be reset here, while the
    // backend still exists, and after the client that uses it.
    ~ClientApiTest() override {
        client_.reset();
        queue_.reset();
    }

    // Runs GetQuests against one scripted answer; returns the count or the error.
    std::pair<std::optional<int>, std::optional<RequestError>> Answer(ExecuteFunctionResult result) {
        // The callbacks write to these locals by reference, so the answer must arrive before the
        // function returns. If both come back empty, neither callback ran.
        std::optional<int> count;
        std::optional<RequestError> error;
        client_->GetQuests([&](int c) { count = c; }, [&](const RequestError& e) { error = e; });
        // The queue sends the request during a frame. Without this step the backend would have no
        // call to answer and TakeOldest would report a test failure.
        Step();
        backend_.SucceedWith(std::move(result));
        Step(2);
        return {count, error};
    }
    static ExecuteFunctionResult Result(json functionResult) {
        ExecuteFunctionResult result;
        result.FunctionResult = std::move(functionResult);
        return result;
    }

    ScriptedBackend backend_;
    std::unique_ptr<QuestsClient> client_;
};

TEST_F(ClientApiTest, ReadsTheTypedModelAndLogsTheAnswerUnderTheLabel) {
    // The capture has to exist before the request runs, since the expected line is logged while
    // the answer is handled.
    engine::log::LogCapture capture;
    auto [count, error] = Answer(Result({{"questModel", {{"count", 4}}}}));
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(error);
    EXPECT_EQ(capture.Count(engine::log::Level::Debug, R"(Get quests: {"questModel":{"count":4}})"), 1);
}

TEST_F(ClientApiTest, FailedAndUnreadableAnswersGoToTheFailureCallback) {
    // serverError tells the sources of failure apart: the game's own code (5 in the first case),
    // one constant for a script error and another for an answer that cannot be read as the model.
    struct Case {
        const char* what;
        ExecuteFunctionResult result;
        int serverError;
        std::string name;
    };
    ExecuteFunctionResult scriptError;
    scriptError.Error = platform::backend::ScriptExecutionError{"FunctionNotFound", "No server function"};
    const std::vector<Case> cases = {
        {"game error", Result({{"error", {{"code", 5}, {"error", "OutOfStock"}, {"message", "gone"}}}}), 5, "OutOfStock"},
        {"script error", scriptError, ClientApi::kScriptErrorCode, "FunctionNotFound"},
        {"missing member", Result({{"other", 1}}), ClientApi::kUnreadableAnswerCode, "InvalidResponse"},
        {"wrong kind", Result({{"questModel", {{"count", "four"}}}}), ClientApi::kUnreadableAnswerCode, "InvalidResponse"},
        {"not an object", Result(json::array({1})), ClientApi::kUnreadableAnswerCode, "InvalidResponse"},
        {"no result", ExecuteFunctionResult{}, ClientApi::kUnreadableAnswerCode, "InvalidResponse"},
    };
    for (const Case& c : cases) {
        // The cases share one client and one queue, so a failure that left its request unfinished
        // would also break the cases after it.
        auto [count, error] = Answer(c.result);
        EXPECT_FALSE(count) << c.what;
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->ServerError, c.serverError) << c.what;
        EXPECT_EQ(error->Name, c.name) << c.what;
        // None of these stops the queue.
        EXPECT_TRUE(windows_.empty()) << c.what;
    }
    // A good answer after all the failures shows that the queue still sends and delivers.
    auto [count, error] = Answer(Result({{"questModel", {{"count", 1}}}}));
    EXPECT_EQ(count, 1);
}

TEST_F(ClientApiTest, TransportFailuresBecomeRequestErrorsWithTheirHttpFields) {
    std::optional<RequestError> error;
    client_->GetQuests([](int) { ADD_FAILURE(); }, [&](const RequestError& e) { error = e; });
    Step();
    // The failure is spelled out instead of built with Failure(), which would make the status text
    // "Status 500"; each field is compared below.
    backend_.Fail(platform::backend::BackendFailure{500, "Internal Server Error", 1, "InternalError", "boom"});
    Step(2);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->HttpCode, 500);
    EXPECT_EQ(error->HttpStatus, "Internal Server Error");
    EXPECT_EQ(error->ServerError, 1);
    EXPECT_EQ(error->Name, "InternalError");
    EXPECT_EQ(error->Message, "boom");
}

TEST_F(ClientApiTest, ADestroyedClientIsNeverCalledBack) {
    int calls = 0;
    client_->GetQuests([&](int) { ++calls; }, [&](const RequestError&) { ++calls; });
    Step();
    // The client goes away between the sending and the answer. Neither callback may run then, but
    // the queue must still finish the request, or it would hold up the ones behind it.
    client_.reset();
    backend_.Succeed({{"questModel", {{"count", 1}}}});
    Step(2);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(queue_->HasCurrentRequest());
}

TEST_F(ClientApiTest, DocumentsAreWrittenWithoutNullOrDefaultMembers) {
    bool saved = false;
    client_->SaveTutorials({{"hard", json::array({0})},
                            {"soft", json::array({{{"id", "t1"}, {"progress", 0}, {"complete", false}}})},
                            {"note", nullptr},
                            {"since", "0001-01-01T00:00:00.000Z"},
                            {"name", ""}},
                           [&] { saved = true; }, nullptr);
    Step();
    ASSERT_EQ(backend_.calls.size(), 1u);
    // Object members that are null, 0, false or the earliest date are left out, while the empty
    // string stays. Array elements are kept even when they are defaults, which is why "hard" is
    // still [0]. The names come in alphabetical order because the JSON library sorts object keys.
    EXPECT_EQ(backend_.calls[0].userData.Data.at("tutorials"), R"({"hard":[0],"name":"","soft":[{"id":"t1"}]})");
    // The oldest call is a user data write, so this runs its onSaved callback and the function
    // result goes unused.
    backend_.Succeed();
    Step(2);
    EXPECT_TRUE(saved);
}

TEST(JsonTextSettingsTest, ArgumentTextsKeepDefaultsAndDropNulls) {
    const json value = {{"a", 0}, {"b", false}, {"c", nullptr}, {"d", {{"e", nullptr}, {"f", 1.5}}}, {"g", json::array({nullptr})}};
    // The first settings drop only null members; the second also drop defaults, so "a" and "b"
    // vanish as well. Both keep the null inside the array, where leaving it out would change the
    // array's length.
    EXPECT_EQ(ClientApi::ToJsonText(value, ClientApi::kSerializerSettings), R"({"a":0,"b":false,"d":{"f":1.5},"g":[null]})");
    EXPECT_EQ(ClientApi::ToJsonText(value, ClientApi::kJsonSerializerSettings), R"({"d":{"f":1.5},"g":[null]})");
}

// --- the session start's revision settings -------------------------------------------------------

TEST_F(ClientApiTest, SessionStartInstallsItsRevisionSettingsForLaterCalls) {
    struct Case {
        json answer;
        std::optional<platform::backend::RevisionSelection> selection;
        std::optional<int> revision;
    };
    // Each row pairs an answer with what the next request must carry. Selection 2 with revision 14
    // is passed on as Specific and 14. An answer without apiSettings clears the Live choice set
    // beforehand, and so does one whose values cannot be used, such as selection 9 with a text as
    // revision.
    const std::vector<Case> cases = {
        {{{"apiSettings", {{"RevisionSelection", 2}, {"SpecificRevision", 14}}}},
         platform::backend::RevisionSelection::Specific, 14},
        {json::object(), std::nullopt, std::nullopt},
        {{{"apiSettings", {{"RevisionSelection", 1}}}}, platform::backend::RevisionSelection::Latest, std::nullopt},
        {{{"apiSettings", {{"RevisionSelection", 9}, {"SpecificRevision", "x"}}}}, std::nullopt, std::nullopt},
        // No function result at all: the settings in force stay.
        {json(nullptr), platform::backend::RevisionSelection::Live, std::nullopt},
    };
    for (const Case& c : cases) {
        // Something else in force before, so that "restores Default" is visible.
        ClientApi::ApiRequestSettings before;
        before.RevisionSelection = platform::backend::RevisionSelection::Live;
        ClientApi::ApiRequestSettings::UpdateSettings(before);

        bool applied = false;
        // The answer is applied by the callback, so applied stays false both when the callback
        // never runs and when the answer is turned down. Even the rows with missing or unusable
        // settings must give true.
        queue_->ExecuteCloudScript(
            ClientApi::MakeStartPlayerSessionRequest(),
            [&](const ExecuteFunctionResult& r) { applied = ClientApi::ApplyStartPlayerSessionAnswer(r); }, nullptr);
        Step();
        ASSERT_FALSE(backend_.sent.empty());
        EXPECT_EQ(backend_.sent.back().FunctionName, "startPlayerSession");
        EXPECT_EQ(backend_.sent.back().GeneratePlayStreamEvent, true);
        backend_.Succeed(c.answer);
        Step(2);
        EXPECT_TRUE(applied) << c.answer.dump();

        // The installed settings show only in a later request, so an ordinary one is sent and
        // becomes sent.back() in place of the session start.
        client_->GetQuests(nullptr, nullptr);
        Step();
        EXPECT_EQ(backend_.sent.back().RevisionSelection, c.selection) << c.answer.dump();
        EXPECT_EQ(backend_.sent.back().SpecificRevision, c.revision) << c.answer.dump();
        // Answering this request too leaves the queue free for the next row.
        backend_.Succeed({{"questModel", {{"count", 0}}}});
        Step(2);
    }
}

// --- login -------------------------------------------------------------------------------------

TEST_F(ClientApiTest, LoginSetsTheSessionThenReadsTheServerTimeWithoutLoggingTheTicket) {
    engine::log::LogCapture capture;
    ClientApi::LoginClientApi login(*queue_, backend_);
    std::optional<std::string> player;
    ClientApi::LoginClientModel model;
    login.Login("custom/id+secret", [&](const std::string& id, const ClientApi::LoginClientModel& m) {
        player = id;
        model = m;
    }, [](const RequestError&) { ADD_FAILURE(); });
    // The login call reaches the backend at once, with no frame run in between, unlike requests
    // that go through the queue.
    ASSERT_EQ(backend_.calls.size(), 1u);
    EXPECT_EQ(backend_.calls[0].kind, "login");
    backend_.Succeed();
    Step();
    // The ticket becomes the queue's session id as soon as the sign-in is answered, before the
    // server time is known. The success callback waits for the time, so player is still empty
    // here.
    EXPECT_EQ(queue_->SessionId(), "ticket-secret");
    ASSERT_EQ(backend_.calls.size(), 1u);
    EXPECT_EQ(backend_.calls[0].kind, "time");
    EXPECT_FALSE(player);
    backend_.Succeed();
    Step();
    EXPECT_EQ(player, "PLAYER1");
    EXPECT_TRUE(model.NewUser);
    EXPECT_EQ(model.ServerTime, Core::DateTime::FromUnixMilliseconds(1'700'000'000'000));
    EXPECT_EQ(capture.Count("Get Server Time: 2023-11-14T22:13:20.000Z"), 1);
    EXPECT_EQ(capture.Count("PLAYER1"), 1);
    // The ticket and the login id must not appear in the log, while the player id may, once.
    EXPECT_EQ(capture.Count("ticket-secret"), 0);
    EXPECT_EQ(capture.Count("custom/id+secret"), 0);
}

TEST_F(ClientApiTest, LoginFailuresReachTheFailureCallbackOnce) {
    for (const char* failing : {"login", "time"}) {
        ClientApi::LoginClientApi login(*queue_, backend_);
        std::vector<RequestError> errors;
        login.Login("id", [](const std::string&, const ClientApi::LoginClientModel&) { ADD_FAILURE(); },
                    [&](const RequestError& e) { errors.push_back(e); });
        // The time request exists only after a successful sign-in, so that case answers the login
        // first and fails the second call.
        if (std::string(failing) == "time") {
            backend_.Succeed();
            Step();
        }
        backend_.Fail(Failure(503, "ServiceUnavailable", "down"));
        Step();
        // Errors are gathered in a vector so that a second run of the callback would show, which
        // an optional would hide.
        ASSERT_EQ(errors.size(), 1u) << failing;
        EXPECT_EQ(errors[0].HttpCode, 503);
        EXPECT_EQ(errors[0].Message, "down");
        EXPECT_FALSE(login.IsPending());
        EXPECT_TRUE(backend_.calls.empty());
    }
}

TEST_F(ClientApiTest, ASecondLoginReplacesTheCallbacksAndALateAnswerCallsNothing) {
    ClientApi::LoginClientApi login(*queue_, backend_);
    std::vector<std::string> calls;
    login.Login("id", [&](const std::string&, const ClientApi::LoginClientModel&) { calls.push_back("first"); },
                [&](const RequestError&) { calls.push_back("first:fail"); });
    login.Login("id", [&](const std::string&, const ClientApi::LoginClientModel&) { calls.push_back("second"); },
                [&](const RequestError&) { calls.push_back("second:fail"); });
    backend_.Succeed();  // first sign-in
    Step();
    backend_.Succeed();  // second sign-in, while the first one's time request is out
    Step();
    // Both sign-ins are answered by now. The loop answers whatever is left, without fixing how
    // many time requests there are; the first login's callbacks must stay silent and the second's
    // success must run exactly once.
    while (!backend_.calls.empty()) {
        backend_.Succeed();
        Step();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

}  // namespace
}  // namespace backendtest

#include "backend/DeviceLoginId.hpp"
#include "engine/core/Preferences.hpp"

namespace backendtest {
namespace {

TEST(DeviceLoginIdTest, MadeOnceStoredFirstAndNeverLogged) {
    testsupport::TempDir dir;
    Core::Services::GuidGenerator guids;
    engine::log::LogCapture capture;
    std::string first;
    {
        // The inner block ends this object before the same file is opened again, so the second
        // lookup has to find the id in the file.
        engine::FilePreferences prefs(dir.Path() / "prefs.json");
        prefs.SetString("UserId", "");  // an empty value counts as none
        first = ClientApi::GetOrCreateLoginId(prefs, guids);
        EXPECT_EQ(first.size(), 22u);
        EXPECT_EQ(prefs.GetString("UserId"), first);
    }
    engine::FilePreferences reopened(dir.Path() / "prefs.json");
    // The generator is free to make another id, so an equal value shows that the stored one was
    // used.
    EXPECT_EQ(ClientApi::GetOrCreateLoginId(reopened, guids), first);
    EXPECT_EQ(capture.Count(first), 0);
}

}  // namespace
}  // namespace backendtest
