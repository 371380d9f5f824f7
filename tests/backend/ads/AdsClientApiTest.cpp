// The ad-placement and fireflies clients against a scripted transport.

#include "backend/BackendClientTestSupport.hpp"

#include "backend/ads/AdsClientApi.hpp"
#include "backend/ads/FirefliesClientApi.hpp"
#include "engine/core/Log.hpp"

namespace backendtest {
namespace {

using ClientApi::RequestError;
using engine::log::Level;

// Unwraps the parse result directly, so it suits only literals known to be valid dates.
Core::DateTime Date(const char* text) { return Core::DateTime::Parse(text).value(); }

// Both clients share the fixture's one queue over the scripted transport, so a request of either
// client is answered through the same backend_.
class AdsClientsTest : public LoopFixture {
protected:
    AdsClientsTest() : backend_(loop_) {
        MakeQueue(backend_);
        ads_ = std::make_unique<ClientApi::AdsClientApi>(*queue_);
        fireflies_ = std::make_unique<ClientApi::FirefliesClientApi>(*queue_);
    }
    // The clients were built on a reference to the queue and go first. queue_ belongs to the base
    // class and would otherwise be destroyed after backend_, a member of this class, so it is
    // reset here while the transport it was made with still exists.
    ~AdsClientsTest() override {
        ads_.reset();
        fireflies_.reset();
        queue_.reset();
    }

    // Plays one round trip: a frame for the queue to hand its request to the transport, the
    // scripted answer, then two frames for the answer to reach the callbacks. The ASSERT leaves
    // only this helper, not the test that called it.
    void Answer(json functionResult) {
        Step();
        ASSERT_FALSE(backend_.calls.empty());
        backend_.Succeed(std::move(functionResult));
        Step(2);
    }

    // Failure callback for calls that must succeed. ADD_FAILURE records the error and lets the
    // test go on, so the later expectations still report.
    static void NoFail(const RequestError& e) { ADD_FAILURE() << e.Name << ": " << e.Message; }

    ScriptedBackend backend_;
    std::unique_ptr<ClientApi::AdsClientApi> ads_;
    std::unique_ptr<ClientApi::FirefliesClientApi> fireflies_;
};

TEST_F(AdsClientsTest, GetAdsPlacementSendsThePlacementAndReadsItsAvailability) {
    // Has to exist before the calls, as the debug lines counted at the end are written while the
    // answers arrive.
    engine::log::LogCapture capture;
    std::vector<ClientApi::Models::AdsPlacementClientModel> placements;
    auto keep = [&](const ClientApi::Models::AdsPlacementClientModel& m) { placements.push_back(m); };
    ads_->GetAdsPlacement("timeSkip", keep, NoFail);
    Answer({{"placement", {{"totalCount", 4}, {"nextAvailable", "2024-05-01T10:00:00.000Z"}}}});
    // A placement without "totalCount" reads as 0.
    ads_->GetAdsPlacement("fireflies", keep, NoFail);
    // 11:00 at offset +01:00 is 10:00 UTC, so this answer must give the same NextAvailable as the
    // first one, which shows that the offset is applied and not dropped.
    Answer({{"placement", {{"nextAvailable", "2024-05-01T11:00:00+01:00"}}}});

    // sent keeps requests that were already answered, while calls holds those still open. The size
    // is asserted before the elements are indexed.
    ASSERT_EQ(backend_.sent.size(), 2u);
    EXPECT_EQ(backend_.sent[0].FunctionName, "getAdsPlacement");
    EXPECT_EQ(backend_.sent[0].FunctionParameter.value("placement", ""), "timeSkip");
    EXPECT_EQ(backend_.sent[1].FunctionParameter.value("placement", ""), "fireflies");
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0].TotalCount, 4);
    EXPECT_EQ(placements[0].NextAvailable, Date("2024-05-01T10:00:00Z"));
    EXPECT_EQ(placements[1].TotalCount, 0);
    EXPECT_EQ(placements[1].NextAvailable, Date("2024-05-01T10:00:00Z"));
    // The searched text stops at the opening brace of the logged answer, so one count covers both
    // answers although their contents differ.
    EXPECT_EQ(capture.Count(Level::Debug, "[Backend] Get ads placement success: {"), 2);
}

TEST_F(AdsClientsTest, WatchAdsReportsThePlacementAndReadsTheNextAvailability) {
    // Starts empty, so a success callback that never runs cannot compare equal to the expected
    // date.
    std::optional<Core::DateTime> next;
    ads_->WatchAds("shop_ad-1", [&](const Core::DateTime& d) { next = d; }, NoFail);
    Answer({{"nextAvailable", "2024-05-01T10:05:00.000Z"}});
    ASSERT_EQ(backend_.sent.size(), 1u);
    EXPECT_EQ(backend_.sent[0].FunctionName, "watchAd");
    EXPECT_EQ(backend_.sent[0].FunctionParameter.value("placement", ""), "shop_ad-1");
    EXPECT_EQ(next, Date("2024-05-01T10:05:00Z"));
}

TEST_F(AdsClientsTest, FirefliesCallsSendTheirFunctionsAndReadTheRewards) {
    int collected = 0;
    std::vector<std::string> rewards;
    fireflies_->CollectFireflies([&] { ++collected; }, NoFail);
    fireflies_->CollectFireflies();  // no callbacks at all
    fireflies_->GetAdsFirefliesRewards([&](const std::vector<std::string>& r) { rewards = r; }, NoFail);
    // The three requests were queued together and are answered in the order they were made: the
    // first two answers settle the CollectFireflies calls, the third the rewards.
    Answer(json::object());
    Answer(nullptr);  // any answer without an error counts
    Answer({{"rewards", {"reward_a", "reward_b", "reward_c"}}});

    ASSERT_EQ(backend_.sent.size(), 3u);
    EXPECT_EQ(backend_.sent[0].FunctionName, "collectFireflies");
    EXPECT_EQ(backend_.sent[1].FunctionName, "collectFireflies");
    EXPECT_EQ(backend_.sent[2].FunctionName, "getAdsFirefliesReward");
    // Two collect requests were answered, but the second had no callback to count it.
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(rewards, (std::vector<std::string>{"reward_a", "reward_b", "reward_c"}));
}

TEST_F(AdsClientsTest, ErrorsAndMalformedAnswersReachOnlyFail) {
    struct Case {
        const char* what;
        // Hides which client and method is called, so that one table can mix calls whose success
        // callbacks take different arguments.
        std::function<void(std::function<void()> success, ClientApi::RequestErrorCallback fail)> call;
        json answer;
        const char* name;  // the RequestError's Name
    };
    auto& ads = *ads_;
    auto& fireflies = *fireflies_;
    // These adapters drop the payload of the success callback; the cases only need to know whether
    // it ran.
    auto watch = [&](auto success, auto fail) {
        ads.WatchAds("timeSkip", [success](const auto&) { success(); }, fail);
    };
    auto placement = [&](auto success, auto fail) {
        ads.GetAdsPlacement("timeSkip", [success](const auto&) { success(); }, fail);
    };
    auto rewards = [&](auto success, auto fail) {
        fireflies.GetAdsFirefliesRewards([success](const auto&) { success(); }, fail);
    };
    auto collect = [&](auto success, auto fail) { fireflies.CollectFireflies(success, fail); };
    // A refusal arrives as a successful transport answer with an "error" member. The inner "error"
    // string becomes the RequestError's Name, here "NotAvailableYet", and not the code 409.
    const json refusal = {{"error", {{"code", 409}, {"error", "NotAvailableYet"}, {"message", "wait"}}}};
    // The json braces follow nlohmann's rule: a list made up of pairs that start with a string
    // becomes an object, other lists become arrays. So {{"rewards", {"a", 3}}} is an object whose
    // "rewards" is the array ["a", 3], and one bad element fails the whole answer.
    const std::vector<Case> cases = {
        {"watchAd refused", watch, refusal, "NotAvailableYet"},
        {"collectFireflies refused", collect, refusal, "NotAvailableYet"},
        {"watchAd without nextAvailable", watch, json::object(), "InvalidResponse"},
        {"placement without its member", placement, {{"totalCount", 1}}, "InvalidResponse"},
        {"placement with a bad date", placement, {{"placement", {{"nextAvailable", "soon"}}}}, "InvalidResponse"},
        {"rewards missing", rewards, json::object(), "InvalidResponse"},
        {"rewards holding a number", rewards, {{"rewards", {"a", 3}}}, "InvalidResponse"},
        {"an empty reward id", rewards, {{"rewards", {"a", ""}}}, "InvalidResponse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool succeeded = false;
        std::optional<RequestError> error;
        c.call([&] { succeeded = true; }, [&](const RequestError& e) { error = e; });
        Answer(c.answer);
        EXPECT_FALSE(succeeded);
        // Stops before the empty optional would be dereferenced.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->Name, c.name);
    }
}

TEST_F(AdsClientsTest, TransportFailuresAreLoggedInEachClientsForm) {
    engine::log::LogCapture capture;
    std::vector<RequestError> errors;
    ads_->WatchAds("timeSkip", [](const auto&) { ADD_FAILURE(); }, [&](const RequestError& e) { errors.push_back(e); });
    Step();
    auto failure = Failure(500, "InternalError", "broken");
    // Set apart from the HTTP code 500, so the log line below shows which of the two numbers is
    // written.
    failure.errorCode = 1123;
    backend_.Fail(failure);
    Step(2);
    // The ads client logs the HTTP status text followed by the error code, whereas the fireflies
    // client below logs only the number 500.
    EXPECT_EQ(capture.Count(Level::Error, "[Backend] Watch ads fail: " + failure.httpStatus + " - 1123"), 1);

    // The failure cleared the queue; a new call goes out on its own.
    fireflies_->GetAdsFirefliesRewards([](const auto&) { ADD_FAILURE(); },
                                       [&](const RequestError& e) { errors.push_back(e); });
    Step();
    backend_.Fail(Failure(500, "InternalError", "still broken"));
    Step(2);
    EXPECT_EQ(capture.Count(Level::Error, "[Backend] Get ads fireflies reward fail: 500"), 1);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].Message, "still broken");
}

TEST_F(AdsClientsTest, PlacementIdsTheBackendWouldRefuseAreNotSent) {
    // One id for each rule: empty, a space, a slash, 65 characters, and letters outside ASCII.
    // With the 64-character id accepted at the end, this pins the length limit from both sides.
    const std::vector<std::string> bad = {"", "has space", "slash/es", std::string(65, 'a'), "ünï"};
    for (const std::string& id : bad) {
        SCOPED_TRACE(id);
        int failures = 0;
        ads_->GetAdsPlacement(id, [](const auto&) { ADD_FAILURE(); }, [&](const RequestError& e) {
            EXPECT_EQ(e.Name, "InvalidArgument");
            ++failures;
        });
        ads_->WatchAds(id, [](const auto&) { ADD_FAILURE(); }, [&](const RequestError&) { ++failures; });
        // No frame has been stepped yet, so both failures must have come from inside the calls
        // themselves.
        EXPECT_EQ(failures, 2);
    }
    // Three frames give a wrongly queued request time to reach the transport before sent is
    // checked.
    Step(3);
    EXPECT_TRUE(backend_.sent.empty());
    EXPECT_TRUE(ClientApi::AdsClientApi::IsValidPlacementId(std::string(64, 'z')));
}

}  // namespace
}  // namespace backendtest
