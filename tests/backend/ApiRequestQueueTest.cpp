// The request queue's error policy, end to end against the real backend (through the embedded
// transport and its injected faults), and against a scripted transport where the test must shape
// the failure itself.

#include "BackendClientTestSupport.hpp"

#include "backend/ApiRequestSettings.hpp"
#include "backend/LoginClientApi.hpp"
#include "backend/SystemWindowTypes.hpp"
#include "engine/core/Log.hpp"
#include "platform/backend/EmbeddedBackendClient.hpp"

namespace backendtest {
namespace {

using Core::Ui::Manager::LayerType;
using platform::backend::BackendFailure;
using platform::backend::ExecuteFunctionRequest;
using platform::backend::ExecuteFunctionResult;
using server::FaultKind;

// Without args the parameter is JSON null, and the queue turns it into an object when it adds its
// own members.
ExecuteFunctionRequest Request(std::string name, json args = nullptr) {
    ExecuteFunctionRequest request;
    request.FunctionName = std::move(name);
    request.FunctionParameter = std::move(args);
    return request;
}

// Every call's outcome, by request label.
struct Outcomes {
    std::vector<std::string> order;  // "label:ok", "label:fail", "label:dropped"
    // Results and failures are stored in order of arrival, without a label. With one "ok" and one
    // "fail" each list has a single entry, so an index here is not an index into the order list.
    std::vector<ExecuteFunctionResult> results;
    std::vector<BackendFailure> failures;

    // The label is copied into the callback, but this object is held by address, so it has to be
    // alive whenever a callback runs.
    ClientApi::FunctionResultCallback Ok(const std::string& label) {
        return [this, label](const ExecuteFunctionResult& r) {
            order.push_back(label + ":ok");
            results.push_back(r);
        };
    }
    ClientApi::RequestFailureCallback Fail(const std::string& label) {
        return [this, label](const BackendFailure& f) {
            order.push_back(label + ":fail");
            failures.push_back(f);
        };
    }
    ClientApi::RequestDroppedCallback Dropped(const std::string& label) {
        return [this, label] { order.push_back(label + ":dropped"); };
    }
};

// The real backend on a temporary folder, signed in, behind the embedded transport.
class EmbeddedQueueTest : public LoopFixture {
protected:
    // The design goes to disk before the server opens that folder, and the queue needs the backend
    // before login can use both. Answers arrive only while the loop is stepped, hence the wait at
    // the end. A constructor returns no value, so GoogleTest's ASSERT macros cannot be used here
    // and EXPECT stands in.
    EmbeddedQueueTest() {
        WriteDesign(design_.Path());
        server_ = OpenServer(data_.Path(), design_.Path());
        backend_ = std::make_unique<platform::backend::EmbeddedBackendClient>(loop_, server_);
        MakeQueue(*backend_);
        login_ = std::make_unique<ClientApi::LoginClientApi>(*queue_, *backend_);
        bool done = false;
        login_->Login("device/id+1", [&](const std::string&, const ClientApi::LoginClientModel&) { done = true; },
                      [&](const ClientApi::RequestError&) { ADD_FAILURE() << "login failed"; });
        EXPECT_TRUE(StepUntil([&] { return done; }));
    }
    // The queue belongs to the base class and would by default be destroyed after this class's
    // members, leaving it with a dead backend for a while. Resetting by hand takes the users down
    // before what they use: login, queue, backend.
    ~EmbeddedQueueTest() override {
        login_.reset();
        queue_.reset();
        backend_.reset();
    }

    // Asks through the same queue, so the answer reflects each request queued earlier, and the
    // call itself steps the loop. If no answer comes, the test is marked failed and -1 is
    // returned.
    int Balance(const std::string& currency) {
        std::optional<int> balance;
        queue_->ExecuteCloudScript(
            Request("getUserProfile"),
            [&](const ExecuteFunctionResult& r) {
                balance = (*r.FunctionResult)["profile"]["currency"]["VirtualCurrency"][currency].get<int>();
            },
            [&](const BackendFailure& f) { ADD_FAILURE() << f.errorMessage; });
        EXPECT_TRUE(StepUntil([&] { return balance.has_value(); }));
        return balance.value_or(-1);
    }
    // The tests' sums start from a balance of 100: three calls with 1 give 103, and one call with
    // 25 gives 125.
    static json AddSc(int amount) { return {{"currencyId", "SC"}, {"amount", amount}}; }

    testsupport::TempDir design_;
    testsupport::TempDir data_;
    std::shared_ptr<server::GameServer> server_;
    std::unique_ptr<platform::backend::EmbeddedBackendClient> backend_;
    std::unique_ptr<ClientApi::LoginClientApi> login_;
};

TEST_F(EmbeddedQueueTest, RunsOneRequestAtATimeInOrderEachStartingInALaterLatePass) {
    Outcomes out;
    for (const char* label : {"a", "b", "c"}) {
        queue_->ExecuteCloudScript(Request("addCurrency", AddSc(1)), out.Ok(label), out.Fail(label));
    }
    // Queuing sends nothing by itself, so this frame is the zero point for all three requests.
    const std::uint64_t base = loop_.Time().frameCount;
    std::vector<std::uint64_t> finishedInFrame;
    std::size_t seen = 0;
    // The frame limit ends the loop if the queue stalls; the comparison of the order below then
    // reports it.
    while (out.order.size() < 3 && loop_.Time().frameCount < base + 100) {
        Step();
        EXPECT_LE(backend_->PendingCount(), 1u);
        // Noted once per frame, so two answers in the same frame would leave only two entries and
        // fail the comparison with {2, 3, 4}.
        if (out.order.size() != seen) {
            seen = out.order.size();
            finishedInFrame.push_back(loop_.Time().frameCount - base);
        }
    }
    EXPECT_EQ(out.order, (std::vector<std::string>{"a:ok", "b:ok", "c:ok"}));
    // Started in frame 1's late pass, answered in frame 2; the next starts in frame 2's late pass.
    EXPECT_EQ(finishedInFrame, (std::vector<std::uint64_t>{2, 3, 4}));
    EXPECT_EQ(Balance("SC"), 103);
}

TEST_F(EmbeddedQueueTest, ARequestQueuedFromACallbackRunsAfterTheWaitingOnes) {
    Outcomes out;
    queue_->ExecuteCloudScript(
        Request("addCurrency", AddSc(1)),
        [&](const ExecuteFunctionResult&) {
            out.order.push_back("first:ok");
            // Queued while "second" is already waiting, so it goes to the tail and is neither run
            // at once nor put ahead.
            queue_->ExecuteCloudScript(Request("addCurrency", AddSc(1)), out.Ok("fromCallback"), out.Fail("x"));
        },
        out.Fail("first"));
    queue_->ExecuteCloudScript(Request("addCurrency", AddSc(1)), out.Ok("second"), out.Fail("second"));
    ASSERT_TRUE(StepUntil([&] { return out.order.size() == 3; }));
    EXPECT_EQ(out.order, (std::vector<std::string>{"first:ok", "second:ok", "fromCallback:ok"}));
}

TEST_F(EmbeddedQueueTest, TimeoutsAndThrottlingAreRepeatedAfterOneSecondWithoutCallingBack) {
    for (FaultKind kind : {FaultKind::Timeout, FaultKind::Throttle}) {
        // A fresh capture in each round starts the counts at zero, so the second kind is not
        // judged by the first kind's log lines.
        engine::log::LogCapture capture;
        Outcomes out;
        // Two faults hit the first send and the first repeat; the second repeat succeeds. "next"
        // meets none, because it waits behind "add" until that one is done.
        server_->Faults().Push(kind, 2);
        const double start = clock_.NowSeconds();
        queue_->ExecuteCloudScript(Request("addCurrency", AddSc(5)), out.Ok("add"), out.Fail("add"));
        queue_->ExecuteCloudScript(Request("getUserProfile"), out.Ok("next"), out.Fail("next"));
        ASSERT_TRUE(StepUntil([&] { return out.order.size() == 2; }));
        EXPECT_EQ(out.order, (std::vector<std::string>{"add:ok", "next:ok"}));
        // Two failures, each waited out for a second before the repeat.
        EXPECT_GE(clock_.NowSeconds() - start, 2.0);
        // The half second above the two waits leaves room for the frames in which requests are
        // sent and answered.
        EXPECT_LT(clock_.NowSeconds() - start, 2.5);
        EXPECT_EQ(capture.Count(engine::log::Level::Info, "Repeating current request..."), 2);
        EXPECT_EQ(capture.Count(engine::log::Level::Warning, "OnRequestError["), 2);
        EXPECT_TRUE(windows_.empty());
    }
}

TEST_F(EmbeddedQueueTest, ARepeatedCallIsAppliedOnceWhenTheFirstAnswerWasLost) {
    Outcomes out;
    // The backend carries out the call, but the answer is lost as a time-out.
    server_->Faults().Push(FaultKind::Timeout, 1, /*runCall=*/true);
    // The first run already adds 25. The repeat carries the same request id, so the backend does
    // not add it again and the balance is 125, not 150.
    queue_->ExecuteCloudScript(Request("addCurrency", AddSc(25)), out.Ok("add"), out.Fail("add"));
    ASSERT_TRUE(StepUntil([&] { return !out.order.empty(); }));
    EXPECT_EQ(out.order, (std::vector<std::string>{"add:ok"}));
    EXPECT_EQ(Balance("SC"), 125);
}

TEST_F(EmbeddedQueueTest, AFatalFailureReachesOnlyItsCallerDropsTheWaitingAndAsksForTheErrorWindow) {
    Outcomes out;
    engine::log::LogCapture capture;
    server_->Faults().Push(FaultKind::Fatal);
    // A dropped callback is given as well, to show that a caller who gets the failure does not
    // also get the dropped notice.
    queue_->ExecuteCloudScript(Request("addCurrency", AddSc(1)), out.Ok("failing"), out.Fail("failing"),
                               {}, {}, out.Dropped("failing"));
    for (int i = 0; i < 4; ++i) {
        const std::string label = "waiting" + std::to_string(i);
        // Two of the waiting requests ask to hear when they are dropped.
        queue_->ExecuteCloudScript(Request("addCurrency", AddSc(1)), out.Ok(label), out.Fail(label), {}, {},
                                   i % 2 == 0 ? out.Dropped(label) : nullptr);
    }
    Step(30);
    // The failing caller hears first, then the waiting ones in queue order. waiting1 and waiting3
    // gave no dropped callback and vanish without a word, so code that must know the fate of its
    // request has to pass one.
    EXPECT_EQ(out.order, (std::vector<std::string>{"failing:fail", "waiting0:dropped", "waiting2:dropped"}));
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_EQ(out.failures[0].httpCode, 500);
    EXPECT_FALSE(queue_->HasCurrentRequest());
    EXPECT_EQ(queue_->WaitingCount(), 0u);
    ASSERT_EQ(windows_.size(), 1u);
    EXPECT_EQ(windows_[0].WindowType, ClientApi::SystemWindows::NetworkErrorWindow());
    EXPECT_EQ(windows_[0].LayerType, LayerType::Debug);
    EXPECT_FALSE(windows_[0].OpenImmediate);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "OnRequestError["), 1);
    // The queue works again afterwards.
    EXPECT_EQ(Balance("SC"), 100);
}

// Unlike a fatal failure, an expired session or app version is not reported to the failure
// callback of the request that met it. That request gets the dropped notice, and the window goes
// to the Extra layer instead of Debug.
TEST_F(EmbeddedQueueTest, ExpiryAnswersAskForTheirWindowOnTheExtraLayerAndCallNobody) {
    struct Case {
        FaultKind kind;
        std::type_index window;
    };
    for (const Case& c : {Case{FaultKind::ExpiredSession, ClientApi::SystemWindows::NetworkErrorWindow()},
                          Case{FaultKind::ExpiredAppVersion, ClientApi::SystemWindows::UpdateRequiredWindow()}}) {
        // Both rounds share the fixture, so the window of the first must go before the second
        // counts its own.
        windows_.clear();
        Outcomes out;
        server_->Faults().Push(c.kind);
        queue_->ExecuteCloudScript(Request("addCurrency", AddSc(1)), out.Ok("expired"), out.Fail("expired"), {}, {},
                                   out.Dropped("expired"));
        // No dropped callback is passed here, so this request leaves no entry in the order
        // although the queue throws it away.
        queue_->ExecuteCloudScript(Request("addCurrency", AddSc(1)), out.Ok("waiting"), out.Fail("waiting"));
        Step(30);
        // Neither caller is answered; the answered request's dropped notice tells its owner.
        EXPECT_EQ(out.order, (std::vector<std::string>{"expired:dropped"}));
        ASSERT_EQ(windows_.size(), 1u);
        EXPECT_EQ(windows_[0].WindowType, c.window);
        EXPECT_EQ(windows_[0].LayerType, LayerType::Extra);
        EXPECT_EQ(queue_->WaitingCount(), 0u);
        EXPECT_FALSE(queue_->HasCurrentRequest());
    }
}

// A refusal by the game code comes back through the success callback, so callers have to look for
// the "error" member themselves. The queue does not clear itself, and the next request runs.
TEST_F(EmbeddedQueueTest, OtherGameErrorsReachTheCallerAsAnswersAndTheQueueGoesOn) {
    Outcomes out;
    // Experience must be positive: the backend refuses with an "error" member.
    queue_->ExecuteCloudScript(Request("addExperience", {{"experience", -3}}), out.Ok("refused"), out.Fail("refused"));
    queue_->ExecuteCloudScript(Request("getUserProfile"), out.Ok("next"), out.Fail("next"));
    ASSERT_TRUE(StepUntil([&] { return out.order.size() == 2; }));
    EXPECT_EQ(out.order, (std::vector<std::string>{"refused:ok", "next:ok"}));
    // The outer "error" is the member that marks the refusal, the inner one its code. Entry 0
    // belongs to "refused" because results are kept in order of arrival.
    EXPECT_EQ((*out.results[0].FunctionResult)["error"]["error"], "InvalidArgument");
    EXPECT_TRUE(windows_.empty());
}

TEST_F(EmbeddedQueueTest, ARequestThatKeepsTimingOutIsGivenUpAfterThirtyRepeats) {
    Outcomes out;
    engine::log::LogCapture capture;
    // More faults than the queue can use up, so that its own limit ends the request and not a lack
    // of faults.
    server_->Faults().Push(FaultKind::Timeout, 40);
    queue_->ExecuteCloudScript(Request("addCurrency", AddSc(1)), out.Ok("stuck"), out.Fail("stuck"));
    queue_->ExecuteCloudScript(Request("addCurrency", AddSc(1)), out.Ok("behind"), out.Fail("behind"));
    // Thirty repeats with a wait of one second before each need more than 30 s on the test's
    // clock, so this wait passes larger figures than the others.
    ASSERT_TRUE(StepUntil([&] { return !out.order.empty(); }, 60.0, 0.1));
    // "behind" was dropped with the rest of the queue and leaves no entry, as it passed no dropped
    // callback.
    EXPECT_EQ(out.order, (std::vector<std::string>{"stuck:fail"}));
    EXPECT_EQ(capture.Count(engine::log::Level::Info, "Repeating current request..."), 30);
    // The first send and 30 repeats take 31 faults and leave 9. A smaller remainder would mean
    // that "behind" had been sent as well.
    EXPECT_EQ(server_->Faults().Pending(), 40u - 31u);
    ASSERT_EQ(windows_.size(), 1u);
    EXPECT_EQ(windows_[0].LayerType, LayerType::Debug);
    EXPECT_EQ(queue_->WaitingCount(), 0u);
}

TEST_F(EmbeddedQueueTest, UserDataUpdatesGoThroughTheQueueWithTheirWarning) {
    engine::log::LogCapture capture;
    bool saved = false;
    platform::backend::UpdateUserDataRequest request;
    // The value is sent as JSON text, but the profile read back below holds it parsed, with "hard"
    // as an array.
    request.Data["tutorials"] = R"({"hard":[0,1]})";
    queue_->UpdateUserData(request, [&] { saved = true; }, [&](const BackendFailure& f) { ADD_FAILURE() << f.errorMessage; });
    ASSERT_TRUE(StepUntil([&] { return saved; }));
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "UpdateUserData request doesn't pass through sessionId validation!"), 1);

    std::optional<json> profile;
    // A missing result becomes JSON null instead of an empty optional, so the wait still ends and
    // the comparison below reports the problem.
    queue_->ExecuteCloudScript(Request("getUserProfile"), [&](const ExecuteFunctionResult& r) { profile = r.FunctionResult.value_or(nullptr); },
                               [](const BackendFailure&) {});
    ASSERT_TRUE(StepUntil([&] { return profile.has_value(); }));
    EXPECT_EQ((*profile)["profile"]["tutorials"]["hard"], json::array({0, 1}));
}

// The direct update shares the backend with the queue but not its rules: a time-out ends it
// quietly, and a fatal failure reaches its own callback and opens the window without dropping what
// waits.
TEST_F(EmbeddedQueueTest, AnIgnoreQueueUpdateRunsBesideTheQueueAndNeverClearsIt) {
    platform::backend::UpdateUserDataRequest request;
    request.Data["field"] = R"({"field":{}})";

    // A time-out: no callback, no window, no repeat.
    int calls = 0;
    server_->Faults().Push(FaultKind::Timeout);
    queue_->UpdateUserDataIgnoreQueue(request, [&] { ++calls; }, [&](const BackendFailure&) { ++calls; });
    // At 60 steps a second this is 2 s, longer than the one-second wait of the queue, so a repeat
    // would have shown up by now.
    Step(120);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(windows_.empty());
    EXPECT_EQ(backend_->PendingCount(), 0u);

    // A fatal failure: its own failure callback and the window; the waiting request still runs.
    Outcomes out;
    // Only placed in the queue at this point; it is sent in a later step.
    queue_->ExecuteCloudScript(Request("getUserProfile"), out.Ok("queued"), out.Fail("queued"));
    server_->Faults().Push(FaultKind::Fatal);
    // This call goes out at once and so takes the fatal fault pushed just before. Were the loop
    // stepped in between, the queued request would meet the fault instead.
    queue_->UpdateUserDataIgnoreQueue(request, [&] { ++calls; },
                                      [&](const BackendFailure&) { out.order.push_back("ignoreQueue:fail"); });
    ASSERT_TRUE(StepUntil([&] { return out.order.size() == 2; }));
    EXPECT_EQ(out.order, (std::vector<std::string>{"ignoreQueue:fail", "queued:ok"}));
    ASSERT_EQ(windows_.size(), 1u);
    EXPECT_EQ(windows_[0].LayerType, LayerType::Debug);
}

// --- what the queue sends, and failures shaped by hand -------------------------------------------

class ScriptedQueueTest : public LoopFixture {
protected:
    // The base class is built first, so the loop exists when the backend receives it. No login
    // runs here, which is why the session id is set by hand.
    ScriptedQueueTest() : backend_(loop_) {
        ClientApi::ApiRequestQueue::Settings settings;
        settings.AppVersion = "1.2.3";
        MakeQueue(backend_, settings);
        queue_->SetSessionId("session-ticket");
    }
    // The backend is a member of this class and dies before the base's queue would, so the queue
    // has to go first.
    ~ScriptedQueueTest() override { queue_.reset(); }
    ScriptedBackend backend_;
};

TEST_F(ScriptedQueueTest, AddsTheIdentificationMembersAndKeepsTheRequestIdOnRepeats) {
    Outcomes out;
    // "platform" and "sessionId" are filled in wrongly on purpose: the queue's own values must
    // replace what the caller sent, while "amount" passes through untouched.
    queue_->ExecuteCloudScript(Request("addCurrency", {{"amount", 3}, {"platform", "Android"}, {"sessionId", "old"}}),
                               out.Ok("add"), out.Fail("add"));
    Step();
    ASSERT_EQ(backend_.sent.size(), 1u);
    // Kept as a copy, so that the first send can still be compared after the repeat has been added
    // to the list.
    const json args = backend_.sent[0].FunctionParameter;
    EXPECT_EQ(args["amount"], 3);
    EXPECT_EQ(args["sessionId"], "session-ticket");
    EXPECT_EQ(args["appVersion"], "1.2.3");
    EXPECT_EQ(args["platform"], "Linux");
    ASSERT_TRUE(args["requestId"].is_string());
    EXPECT_EQ(args["requestId"].get<std::string>().size(), 22u);

    // The repeat carries the same request id, and the session id in force at the time of the repeat.
    queue_->SetSessionId("newer-ticket");
    // The answer is a time-out, so the queue sends the request again after its one-second wait.
    // The id must stay the same for the backend to recognise the repeat, while the session id is
    // read anew.
    backend_.Fail(platform::backend::RequestTimeoutFailure());
    ASSERT_TRUE(StepUntil([&] { return backend_.sent.size() == 2; }));
    EXPECT_EQ(backend_.sent[1].FunctionParameter["requestId"], args["requestId"]);
    EXPECT_EQ(backend_.sent[1].FunctionParameter["sessionId"], "newer-ticket");

    // Another request gets its own id; a request without arguments gets an object.
    backend_.Succeed();
    queue_->ExecuteCloudScript(Request("getQuests"), out.Ok("q"), out.Fail("q"));
    ASSERT_TRUE(StepUntil([&] { return backend_.sent.size() == 3; }));
    // An id shared by two separate requests would make the second look like a repeat of the first.
    EXPECT_NE(backend_.sent[2].FunctionParameter["requestId"], args["requestId"]);
    EXPECT_EQ(backend_.sent[2].FunctionParameter["sessionId"], "newer-ticket");
}

// The decision rests on the message text alone. Rows one and three have the same code and name and
// differ only in the capital R, yet the first is repeated and the third is fatal.
TEST_F(ScriptedQueueTest, OnlyTheTwoExactMessagesAreRepeated) {
    struct Case {
        BackendFailure failure;
        bool repeated;
    };
    const std::vector<Case> cases = {
        {Failure(408, "RequestTimeout", "Request timeout"), true},
        {Failure(429, "DataUpdateRateExceeded", "DataUpdateRateExceeded"), true},
        {Failure(408, "RequestTimeout", "request timeout"), false},                  // case matters
        {Failure(429, "DataUpdateRateExceeded", "Too many writes"), false},         // the name is not looked at
        {Failure(401, "NotAuthenticated", "Session ticket invalid"), false},
    };
    for (const Case& c : cases) {
        // Windows and sent requests belong to the fixture, so each case clears them to count from
        // zero.
        windows_.clear();
        backend_.sent.clear();
        Outcomes out;
        queue_->ExecuteCloudScript(Request("getQuests"), out.Ok("r"), out.Fail("r"));
        // The request has to be sent before the scripted failure can answer it.
        Step();
        backend_.Fail(c.failure);
        Step(90);  // 1.5 s
        if (c.repeated) {
            EXPECT_EQ(backend_.sent.size(), 2u) << c.failure.errorMessage;
            EXPECT_TRUE(out.order.empty()) << c.failure.errorMessage;
            EXPECT_TRUE(windows_.empty());
            // Finishes the repeat, so that no request stays current for the next case or still
            // points to this round's outcomes.
            backend_.Succeed();
            Step();
        } else {
            EXPECT_EQ(backend_.sent.size(), 1u) << c.failure.errorMessage;
            EXPECT_EQ(out.order, (std::vector<std::string>{"r:fail"})) << c.failure.errorMessage;
            // Each failure that is not repeated opens the error window, whatever its code.
            EXPECT_EQ(windows_.size(), 1u);
        }
        EXPECT_FALSE(queue_->HasCurrentRequest());
    }
}

TEST_F(ScriptedQueueTest, CarriesTheRevisionSettingsInForceOnEveryRun) {
    ClientApi::ApiRequestSettings settings;
    settings.RevisionSelection = platform::backend::RevisionSelection::Specific;
    settings.SpecificRevision = 14;
    // The settings are set on the class and not handed to the queue, which looks them up on each
    // send. A change therefore applies to requests already queued, and to repeats.
    ClientApi::ApiRequestSettings::UpdateSettings(settings);
    Outcomes out;
    queue_->ExecuteCloudScript(Request("getQuests"), out.Ok("q"), out.Fail("q"));
    Step();
    ASSERT_EQ(backend_.sent.size(), 1u);
    EXPECT_EQ(backend_.sent[0].RevisionSelection, platform::backend::RevisionSelection::Specific);
    EXPECT_EQ(backend_.sent[0].SpecificRevision, 14);

    // Empty settings must remove both fields from the repeat, not leave the values of the first
    // send in place. This also clears the setting again at the end of the test.
    ClientApi::ApiRequestSettings::UpdateSettings(std::nullopt);
    backend_.Fail(platform::backend::RequestTimeoutFailure());
    ASSERT_TRUE(StepUntil([&] { return backend_.sent.size() == 2; }));
    EXPECT_FALSE(backend_.sent[1].RevisionSelection.has_value());
    EXPECT_FALSE(backend_.sent[1].SpecificRevision.has_value());
}

TEST_F(ScriptedQueueTest, AnAnswerForARequestTheQueueNoLongerRunsIsIgnored) {
    Outcomes out;
    queue_->ExecuteCloudScript(Request("getQuests"), out.Ok("old"), out.Fail("old"), {}, {}, out.Dropped("old"));
    Step();
    // The request is dropped on the queue's side only: the backend still holds the call and will
    // answer it later.
    queue_->Clear();
    EXPECT_EQ(out.order, (std::vector<std::string>{"old:dropped"}));
    queue_->ExecuteCloudScript(Request("getQuests"), out.Ok("new"), out.Fail("new"));
    Step();
    // The dropped call and the new one are both open, and the scripted backend answers the older
    // one first.
    ASSERT_EQ(backend_.calls.size(), 2u);
    backend_.Succeed();  // the old request's late answer
    Step(2);
    EXPECT_EQ(out.order, (std::vector<std::string>{"old:dropped"}));
    // The late answer must not be taken for the new request's. If it were, "new" would be reported
    // as done before its own answer came.
    EXPECT_TRUE(queue_->HasCurrentRequest());
    backend_.Succeed();
    Step(2);
    EXPECT_EQ(out.order, (std::vector<std::string>{"old:dropped", "new:ok"}));
}

TEST_F(ScriptedQueueTest, AnswersArrivingAfterTheQueueIsGoneCallNothing) {
    Outcomes out;
    queue_->ExecuteCloudScript(Request("getQuests"), out.Ok("q"), out.Fail("q"));
    Step();
    // The backend still holds a callback made by the queue. When it runs after this line it must
    // notice that the queue is gone and reach neither the queue nor the caller.
    queue_.reset();
    backend_.Succeed();
    Step(2);
    EXPECT_TRUE(out.order.empty());
}

TEST_F(ScriptedQueueTest, RecordsAreReusedFromThePool) {
    Outcomes out;
    // All three are queued before any is finished, so three records are in use at the same time
    // and none can serve twice.
    for (int i = 0; i < 3; ++i) queue_->ExecuteCloudScript(Request("getQuests"), out.Ok("q"), out.Fail("q"));
    for (int i = 0; i < 3; ++i) {
        Step();
        backend_.Succeed();
        Step();
    }
    EXPECT_EQ(out.order.size(), 3u);
    // Each finished request gives its record back. The next one takes a record from the pool
    // instead of making a new one, which lowers the count from 3 to 2.
    EXPECT_EQ(queue_->PooledCount(), 3u);
    queue_->ExecuteCloudScript(Request("getQuests"), out.Ok("q"), out.Fail("q"));
    EXPECT_EQ(queue_->PooledCount(), 2u);
}

}  // namespace
}  // namespace backendtest
