/*
 * Covers the clients that carry a player's profile, experience, currency, drones and saved
 * documents, at two levels. One fixture signs in to an embedded server on temporary folders and
 * proves that changes really arrive there by fetching the profile again. The other uses a scripted
 * transport to check exact request contents and to produce chosen failures. In both, requests pass
 * one at a time through the fixture's queue, and the loop must be stepped before an answer reaches
 * its callback. The failure tests centre on one distinction: a refusal by the backend is final,
 * while other failures leave a report held.
 */
#include "backend/BackendClientTestSupport.hpp"

#include "backend/LoginClientApi.hpp"
#include "backend/profile/ProfileClientApis.hpp"
#include "platform/backend/EmbeddedBackendClient.hpp"

namespace {

using namespace backendtest;
using Models::Tutorials::HardTutorialType;

// The real backend on a temporary folder, signed in as a new player.
class ProfileClientsTest : public LoopFixture {
protected:
    // Order matters: the design files are written before the server is opened on their folder, and
    // the queue needs the backend. The constructor then steps the loop until the login has
    // finished, so the tests start with a signed-in player.
    ProfileClientsTest() {
        WriteDesign(design_.Path());
        server_ = OpenServer(data_.Path(), design_.Path());
        backend_ = std::make_unique<platform::backend::EmbeddedBackendClient>(loop_, server_);
        MakeQueue(*backend_);
        login_ = std::make_unique<ClientApi::LoginClientApi>(*queue_, *backend_);
        bool done = false;
        login_->Login("device/profile", [&](const std::string&, const ClientApi::LoginClientModel&) { done = true; },
                      [&](const ClientApi::RequestError&) { ADD_FAILURE() << "login failed"; });
        EXPECT_TRUE(StepUntil([&] { return done; }));
    }
    // login_ refers to both the queue and the backend and goes first. queue_ is a base-class
    // member, so it is reset here, before the backend it was made with.
    ~ProfileClientsTest() override {
        login_.reset();
        queue_.reset();
        backend_.reset();
    }

    // Turns the asynchronous fetch into a plain call by stepping the loop until the profile
    // arrives. On failure the test is marked as failed and a default profile is returned, so the
    // caller can go on without an empty optional.
    ClientApi::Models::UserProfileClientModel FetchProfile(ClientApi::UserProfileClientApi& api) {
        std::optional<ClientApi::Models::UserProfileClientModel> profile;
        api.GetUserProfile([&](const auto& p) { profile = p; },
                           [](const ClientApi::RequestError& e) { ADD_FAILURE() << e.Message; });
        EXPECT_TRUE(StepUntil([&] { return profile.has_value(); }));
        return profile.value_or(ClientApi::Models::UserProfileClientModel{});
    }

    // Both folders are declared before server_, and members are destroyed in reverse order, so
    // they outlast the fixture's hold on the server.
    testsupport::TempDir design_;
    testsupport::TempDir data_;
    std::shared_ptr<server::GameServer> server_;
    std::unique_ptr<platform::backend::EmbeddedBackendClient> backend_;
    std::unique_ptr<ClientApi::LoginClientApi> login_;
};

TEST_F(ProfileClientsTest, TheNewPlayersProfileReadsEveryMember) {
    ClientApi::UserProfileClientApi api(*queue_);
    const auto profile = FetchProfile(api);
    // Absent members are noted here and not reported as an error, so an empty list is the proof
    // that the whole profile was read.
    EXPECT_TRUE(profile.MissingMembers.empty());
    EXPECT_EQ(profile.Progress.Level, 1);
    EXPECT_GT(profile.Progress.NextLevelExperience, 0);
    EXPECT_EQ(profile.CurrencyModel.VirtualCurrency.count("SC"), 1u);
    // at() throws for a missing key, which also fails the test.
    EXPECT_GT(profile.CurrencyModel.VirtualCurrency.at("EN"), 0);
    ASSERT_EQ(profile.CurrencyModel.VirtualCurrencyRechargeTimes.count("EN"), 1u);
    EXPECT_TRUE(profile.CurrencyModel.VirtualCurrencyRechargeTimes.at("EN").RechargeTime.has_value());
    EXPECT_TRUE(profile.FieldModel.is_object());
    EXPECT_EQ(profile.LocationModel.UnlockedLocations, std::vector<std::string>{"1"});
    EXPECT_TRUE(profile.Drones.FieldDrones.empty());
}

TEST_F(ProfileClientsTest, ExperienceAndCurrencyReachTheBackend) {
    ClientApi::UserProfileClientApi profiles(*queue_);
    ClientApi::CurrencyClientApi currency(*queue_);
    // The starting balance is read, not assumed, so the check below holds whatever amount a new
    // player is given.
    const int soft = FetchProfile(profiles).CurrencyModel.VirtualCurrency.at("SC");

    std::optional<ClientApi::Models::UpdateExperienceClientModel> gained;
    profiles.AddUserExperience(25, [&](const auto& m) { gained = m; },
                               [](const ClientApi::RequestError& e) { ADD_FAILURE() << e.Message; });
    bool delivered = false;
    ClientApi::CurrencyReportCallbacks callbacks;
    callbacks.Delivered = [&] { delivered = true; };
    currency.AddSoftCurrency(7, callbacks);
    // The two requests are answered separately, so the wait needs both flags. The lambdas write to
    // locals of this test, which must stay alive until then.
    ASSERT_TRUE(StepUntil([&] { return gained.has_value() && delivered; }));
    // The new player starts without experience, so the total equals the 25 just gained.
    EXPECT_EQ(gained->Progress.Experience, 25);

    // A second fetch shows that the server stored the changes and did not merely echo them in its
    // answers.
    const auto after = FetchProfile(profiles);
    EXPECT_EQ(after.CurrencyModel.VirtualCurrency.at("SC"), soft + 7);
    EXPECT_EQ(after.Progress.Experience, 25);

    // A refusal (experience must be positive) reaches the failure callback.
    std::optional<ClientApi::RequestError> refused;
    profiles.AddUserExperience(0, [](const auto&) { ADD_FAILURE(); }, [&](const auto& e) { refused = e; });
    ASSERT_TRUE(StepUntil([&] { return refused.has_value(); }));
}

// A scripted transport, for the exact shapes sent and for answers the backend never gives.
class ScriptedProfileTest : public LoopFixture {
protected:
    ScriptedProfileTest() : backend_(loop_) { MakeQueue(backend_); }
    // Without this the base class would destroy queue_ only after backend_ is gone.
    ~ScriptedProfileTest() override { queue_.reset(); }
    ScriptedBackend backend_;
};

TEST_F(ScriptedProfileTest, RequestsCarryTheirArgumentsAndFlag) {
    ClientApi::UserProfileClientApi profiles(*queue_);
    ClientApi::CurrencyClientApi currency(*queue_);
    profiles.AddUserExperience(25, {}, {});
    currency.SubtractHardCurrency(10);
    // Two requests were made but only one is with the transport: the queue holds the second until
    // the first is answered.
    ASSERT_TRUE(StepUntil([&] { return backend_.calls.size() == 1; }));
    // A copy, as the call is settled below.
    auto first = backend_.calls.front().function;
    EXPECT_EQ(first.FunctionName, "addExperience");
    EXPECT_EQ(first.FunctionParameter["experience"], 25);
    for (const char* member : {"sessionId", "appVersion", "platform"}) EXPECT_TRUE(first.FunctionParameter.contains(member));
    backend_.Succeed(json::parse(R"({"model":{"progress":{"level":1,"experience":25},"rewardId":""}})"));
    // The name is checked as well as the count, because the answered addExperience call would also
    // satisfy a count of one.
    ASSERT_TRUE(StepUntil([&] { return backend_.calls.size() == 1 && backend_.calls.front().function.FunctionName == "subtractCurrency"; }));
    auto second = backend_.calls.front().function;
    // Hard currency is named "HC" on the wire, and a subtraction is sent as its own function with
    // the positive amount 10, not as a negative addition.
    EXPECT_EQ(second.FunctionParameter["currencyId"], "HC");
    EXPECT_EQ(second.FunctionParameter["amount"], 10);
    // Compared as an optional, so a flag left unset fails just like false.
    EXPECT_EQ(second.GeneratePlayStreamEvent, std::optional<bool>(true));
}

TEST_F(ScriptedProfileTest, AnswersWithAnErrorOrThatDoNotFitFail) {
    ClientApi::UserProfileClientApi profiles(*queue_);
    std::vector<std::string> outcomes;
    profiles.GetUserProfile([&](const auto&) { outcomes.push_back("profile"); },
                            [&](const ClientApi::RequestError& e) { outcomes.push_back("fail:" + e.Name); });
    ASSERT_TRUE(StepUntil([&] { return !backend_.calls.empty(); }));
    // The answer holds a profile and an error at once. The error must win, and the success
    // callback must not run.
    backend_.Succeed(json::parse(R"({"profile":{},"error":{"code":400,"error":"Boom","message":"m"}})"));
    ASSERT_TRUE(StepUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes[0], "fail:Boom");

    // A profile without "currency" is handed on, its absence noted.
    std::optional<ClientApi::Models::UserProfileClientModel> partial;
    profiles.GetUserProfile([&](const auto& p) { partial = p; }, [](const auto&) { ADD_FAILURE(); });
    ASSERT_TRUE(StepUntil([&] { return !backend_.calls.empty(); }));
    backend_.Succeed(json::parse(R"({"profile":{"progress":{"level":3}}})"));
    ASSERT_TRUE(StepUntil([&] { return partial.has_value(); }));
    // The member that is present is still read, so a partial profile keeps its level 3.
    EXPECT_EQ(partial->Progress.Level, 3);
    EXPECT_TRUE(partial->CurrencyModel.VirtualCurrency.empty());
    EXPECT_NE(std::find(partial->MissingMembers.begin(), partial->MissingMembers.end(), "currency"),
              partial->MissingMembers.end());

    // An experience answer that does not fit: only the reading error's message.
    std::optional<ClientApi::RequestError> unread;
    profiles.AddUserExperience(5, [](const auto&) { ADD_FAILURE(); }, [&](const auto& e) { unread = e; });
    ASSERT_TRUE(StepUntil([&] { return !backend_.calls.empty(); }));
    // The experience result belongs under "model", as in the answer used in the previous test;
    // without it the answer cannot be read.
    backend_.Succeed(json::parse(R"({"rewardId":"x"})"));
    ASSERT_TRUE(StepUntil([&] { return unread.has_value(); }));
    EXPECT_FALSE(unread->Message.empty());
    // Zero and an empty name tell a reading failure apart from an error the backend sent.
    EXPECT_EQ(unread->ServerError, 0);
    EXPECT_TRUE(unread->Name.empty());
}

TEST_F(ScriptedProfileTest, AFailedOrDroppedCurrencyReportIsHeldAndARefusalIsNot) {
    ClientApi::CurrencyClientApi currency(*queue_);
    std::vector<std::string> outcomes;
    // Builds callbacks that note which report ended in which way. The name is captured by value
    // since it outlives this call, the list by reference.
    auto callbacks = [&](std::string name) {
        ClientApi::CurrencyReportCallbacks c;
        c.Held = [&outcomes, name] { outcomes.push_back(name + ":held"); };
        c.Refused = [&outcomes, name](const auto&) { outcomes.push_back(name + ":refused"); };
        c.Delivered = [&outcomes, name] { outcomes.push_back(name + ":delivered"); };
        return c;
    };
    // All three are queued before the first frame, so "b" and "c" are still waiting while "a" is
    // with the transport.
    currency.AddSoftCurrency(1, callbacks("a"));
    currency.AddSoftCurrency(2, callbacks("b"));
    currency.AddSoftCurrency(3, callbacks("c"));
    ASSERT_TRUE(StepUntil([&] { return !backend_.calls.empty(); }));
    backend_.Succeed(json::parse(R"({"error":{"code":400,"error":"InvalidArgument","message":"no"}})"));
    // The refusal of "a" does not stop the queue: the next open call is "b".
    ASSERT_TRUE(StepUntil([&] { return !backend_.calls.empty(); }));
    backend_.Fail(Failure(500, "InternalError", "broken"));  // fatal: drops "c"
    ASSERT_TRUE(StepUntil([&] { return outcomes.size() == 3; }));
    // "c" never reached the transport, yet it must hear that it is held; otherwise its amount
    // would be lost when the queue is emptied.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"a:refused", "b:held", "c:held"}));
}

TEST(ProfileDocumentsTest, ConversionsGiveTheDocumentsTheirShape) {
    Models::TutorialDataModel tutorial;
    tutorial.CompleteHardTutorial(HardTutorialType::Startup);
    tutorial.CompleteHardTutorial(HardTutorialType::DailyTask);
    tutorial.CompleteHardTutorial(HardTutorialType::OpenDiscoveries);
    tutorial.SetSoftTutorialProgress("s1", 2);
    tutorial.ActivateSoftTutorial("s2");
    // Goes through the serialised text and back, so the checks see what the settings really write,
    // including which members they leave out.
    const json tutorials = json::parse(ClientApi::ToJsonText(json(ClientApi::TutorialExtensions::Convert(tutorial)),
                                                             ClientApi::kJsonSerializerSettings));
    // The hard tutorials are written as the numbers of their enum values: Startup 0, DailyTask 3,
    // OpenDiscoveries 7.
    EXPECT_EQ(tutorials["hard"], json::parse("[0,3,7]"));
    // "s2" was activated without any progress, so its "progress" member is left out and not
    // written as 0.
    EXPECT_EQ(tutorials["soft"], json::parse(R"([{"id":"s1","progress":2},{"id":"s2"}])"));
    // With no soft tutorials the member is still there, as an empty array.
    EXPECT_EQ(json(ClientApi::TutorialExtensions::Convert(Models::TutorialDataModel{}))["soft"], json::array());

    Models::Workers::WorkersDataModel workers;
    workers.AddWork("item1", Core::DateTime::FromUnixMilliseconds(0));
    const json doc = json::parse(ClientApi::ToJsonText(json(ClientApi::WorkerExtensions::Convert(workers)),
                                                       ClientApi::kJsonSerializerSettings));
    ASSERT_EQ(doc["works"].size(), 1u);
    // This work has no worker and no skip date, so those two members are omitted from the
    // document.
    EXPECT_EQ(doc["works"][0].size(), 2u);  // "ItemRuntimeId" and "EndDate" only
    EXPECT_TRUE(doc["works"][0].contains("EndDate"));
    // Empty lists and unset values are treated differently: the list is written as [], the unset
    // expiration date below is left out.
    EXPECT_EQ(doc["specialWorkers"], json::array());
    EXPECT_FALSE(doc.contains("extraWorkerExpirationDate"));

    // Written and read back, the workers document gives the same model.
    workers.AddSpecialWorker({"sw", 40});
    // This overload also names the worker and a skip date: the work ends at 1000 ms and the skip
    // date is 500 ms. The two differ so that a swap would show when read back.
    workers.AddWork("item2", "sw", Core::DateTime::FromUnixMilliseconds(1000), Core::DateTime::FromUnixMilliseconds(500));
    ClientApi::Models::WorkerClientModel back;
    // Found through the type of its second argument. The json value is read directly here, without
    // passing through text.
    from_json(json(ClientApi::WorkerExtensions::Convert(workers)), back);
    ASSERT_EQ(back.Works.size(), 2u);
    EXPECT_EQ(back.Works[1].WorkerId, "sw");
    EXPECT_EQ(back.Works[1].SkipEndDate, Core::DateTime::FromUnixMilliseconds(500));
    EXPECT_EQ(back.SpecialWorkers[0].LeftTime, 40);
}

// A drone source that returns its public members as they are. Both start empty, and a test can
// fill them to give the source drones.
class NoDrones final : public ClientApi::IDronesSource {
public:
    std::vector<Models::DroneModel> ActiveFieldDrones() const override { return drones; }
    std::optional<Models::DroneModel> CurrentUiDrone() const override { return ui; }
    std::vector<Models::DroneModel> drones;
    std::optional<Models::DroneModel> ui;
};

TEST_F(ScriptedProfileTest, DronesAndDocumentsGoThroughTheQueue) {
    ClientApi::DronesClientApi dronesApi(*queue_);
    ClientApi::LocationsClientApi locationsApi(*queue_);
    NoDrones source;
    dronesApi.UpdateDrones(source);
    Models::LocationsDataModel locations;
    locations.AddLocation("1");
    locations.AddLocation("2");
    locationsApi.UpdateLocations(locations);
    locations.AddLocation("3");  // after the write was asked for: not in it
    ASSERT_TRUE(StepUntil([&] { return !backend_.calls.empty(); }));
    // The parameter is itself JSON text inside the JSON arguments, so it is compared as a string
    // and its exact spelling matters.
    EXPECT_EQ(backend_.calls.front().function.FunctionParameter["fieldDrones"], R"({"fieldDrones":[]})");
    backend_.Succeed();
    // The locations go out as a user data write, not as a function call, so the wait looks for
    // that kind once the drones call is settled.
    ASSERT_TRUE(StepUntil([&] { return !backend_.calls.empty() && backend_.calls.front().kind == "userdata"; }));
    // Parsed before comparing, so that spacing does not matter. Only "1" and "2" are expected,
    // which shows that the model was converted when the write was requested.
    EXPECT_EQ(json::parse(backend_.calls.front().userData.Data.at("locations")),
              json::parse(R"({"unlockedLocations":["1","2"]})"));

    // source.drones is still empty, so the one entry found in "fieldDrones" below must be this UI
    // drone. 1.5 is exact in binary, which makes the comparison of a float with a double reliable.
    source.ui = Models::DroneModel{{{"m1", 0}}, {1.5f, 2.0f}};
    const json text = json::parse(ClientApi::ToJsonText(json(ClientApi::DronesExtensions::GetDronesClientModel(source)),
                                                        ClientApi::kSerializerSettings));
    // An amount of 0 must be written: these settings may not leave it out as a default value.
    EXPECT_EQ(text["fieldDrones"][0]["RewardList"][0]["Amount"], 0);
    EXPECT_EQ(text["fieldDrones"][0]["Position"]["x"], 1.5);
}

}  // namespace

namespace {

// What happens to a report decides whether the amount is kept: only an "error" answer refuses it.
// A script error, an update-required answer (which empties the queue) and a transport failure of
// any kind hold it, so that it goes out again; before, the update-required answer lost it.
TEST_F(ScriptedProfileTest, OnlyAnErrorAnswerRefusesAReportEveryOtherOutcomeHoldsIt) {
    struct Case {
        const char* what;
        std::function<void(ScriptedBackend&)> answer;
        const char* outcome;
    };
    // The transport call itself succeeds here; the failure lies in the Error of the function's
    // result, which is why SucceedWith is used and not Fail.
    platform::backend::ExecuteFunctionResult scriptError;
    scriptError.Error = platform::backend::ScriptExecutionError{"JavascriptException", "boom"};
    // The script error case captures scriptError by reference, so that object must stay alive
    // until the loop below is done. Codes 400 and 426 arrive in the same form, but only the first
    // counts as a refusal.
    const Case cases[] = {
        {"error answer", [](ScriptedBackend& b) { b.Succeed(json::parse(R"({"error":{"code":400,"error":"InvalidArgument","message":"no"}})")); }, "refused"},
        {"script error", [&](ScriptedBackend& b) { b.SucceedWith(scriptError); }, "held"},
        {"update required", [](ScriptedBackend& b) { b.Succeed(json::parse(R"({"error":{"code":426,"error":"ExpiredAppVersionException","message":"old"}})")); }, "held"},
        {"connection refused", [](ScriptedBackend& b) { b.Fail(Failure(0, "ConnectionRefused", "refused")); }, "held"},
        {"delivered", [](ScriptedBackend& b) { b.Succeed(json::parse(R"({"balance":5})")); }, "delivered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new client on the same queue, so the queue must also be usable again
        // after the failures of the earlier cases.
        ClientApi::CurrencyClientApi currency(*queue_);
        std::vector<std::string> outcomes;
        ClientApi::CurrencyReportCallbacks callbacks;
        callbacks.Held = [&] { outcomes.push_back("held"); };
        callbacks.Refused = [&](const auto&) { outcomes.push_back("refused"); };
        callbacks.Delivered = [&] { outcomes.push_back("delivered"); };
        currency.AddSoftCurrency(4, callbacks);
        ASSERT_TRUE(StepUntil([&] { return !backend_.calls.empty(); }));
        c.answer(backend_);
        ASSERT_TRUE(StepUntil([&] { return !outcomes.empty(); }));
        // The condition is never true, so this simply steps for its limit of 0.2 seconds to let a
        // second outcome show itself.
        StepUntil([] { return false; }, 0.2);
        // Comparing the whole list demands exactly one outcome for a report, not just the right
        // one among several.
        EXPECT_EQ(outcomes, std::vector<std::string>{c.outcome});
        // Drops any call still open, so the next case waits for its own request and does not
        // answer a leftover.
        backend_.calls.clear();
    }
}

// An experience gain whose answer was not read is no refusal (it is held); an "error" answer is.
TEST_F(ScriptedProfileTest, AnExperienceFailureIsARefusalOnlyForAnErrorAnswer) {
    struct Case {
        const char* what;
        std::function<void(ScriptedBackend&)> answer;
        // Expected value of RequestError::Refusal, by which a caller can tell a gain the backend
        // turned down from one whose fate is unknown.
        bool refusal;
    };
    const Case cases[] = {
        {"connection refused", [](ScriptedBackend& b) { b.Fail(Failure(0, "ConnectionRefused", "refused")); }, false},
        {"unreadable answer", [](ScriptedBackend& b) { b.Succeed(json::parse(R"({"rewardId":"x"})")); }, false},
        {"error answer", [](ScriptedBackend& b) { b.Succeed(json::parse(R"({"error":{"code":400,"error":"InvalidArgument","message":"no"}})")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClientApi::UserProfileClientApi profiles(*queue_);
        std::optional<ClientApi::RequestError> failed;
        // The three cases all end in the failure callback, so the callback alone cannot tell them
        // apart; only the flag does.
        profiles.AddUserExperience(5, [](const auto&) { ADD_FAILURE(); }, [&](const auto& e) { failed = e; });
        ASSERT_TRUE(StepUntil([&] { return !backend_.calls.empty(); }));
        c.answer(backend_);
        ASSERT_TRUE(StepUntil([&] { return failed.has_value(); }));
        // The unreadable answer may belong to a gain the backend has already applied, so it must
        // not be flagged as refused.
        EXPECT_EQ(failed->Refusal, c.refusal);
        backend_.calls.clear();
    }
}

}  // namespace
