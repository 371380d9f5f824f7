/*
 * Checks how discovery unlocks and collections are gathered into batches, using a stepped clock
 * and a scripted transport. Requests wait in the client until its Tick, called once per frame,
 * sends them as one call; each kind has its own waiting period after a send. Run moves time
 * forward in small frames and answers what was sent, filling batches_ for the tests to compare.
 * Tests that need a particular answer bypass it and settle the call themselves, so those calls do
 * not appear in batches_.
 */
#include "backend/BackendClientTestSupport.hpp"

#include "backend/discoveries/DiscoveriesClientApi.hpp"
#include "engine/core/Log.hpp"

namespace {

using namespace backendtest;
using ClientApi::DiscoveriesClientApi;

// The client ticked once per frame on the loop's real time, over a scripted transport.
class DiscoveriesClientTest : public LoopFixture {
protected:
    DiscoveriesClientTest() : backend_(loop_) {
        MakeQueue(backend_);
        // The client reads the loop's unscaled time through this function, so the tests control
        // its waiting period by stepping frames.
        api_ = std::make_unique<DiscoveriesClientApi>(*queue_, [this] { return loop_.Time().unscaledTime; });
        tick_ = loop_.Add(engine::FramePhase::Update, [this](const engine::FrameTime&) { api_->Tick(); });
    }
    ~DiscoveriesClientTest() override {
        // The listener calls api_->Tick(), so it has to be removed before api_ is reset.
        loop_.Remove(tick_);
        api_.reset();
        queue_.reset();
    }

    // Answers every call that reaches the transport with {} and records the ids it carried.
    void AnswerAll() {
        // request refers into the front call, so the batch is recorded before Succeed settles that
        // call and brings the loop closer to its end.
        while (!backend_.calls.empty()) {
            const auto& request = backend_.calls.front().function;
            batches_.push_back({request.FunctionName, request.FunctionParameter.at("discoveries").get<std::vector<std::string>>(),
                                loop_.Time().unscaledTime});
            backend_.Succeed();
        }
    }
    // Steps in frames of 0.1 s, so 12 seconds are about 120 ticks. Answering after each frame
    // matters: the queue is serial, and an open call would hold back the next batch.
    void Run(double seconds) {
        const double end = clock_.NowSeconds() + seconds;
        while (clock_.NowSeconds() < end) {
            Step(1, 0.1);
            AnswerAll();
        }
    }

    struct Batch {
        std::string function;
        std::vector<std::string> ids;
        // Loop time of the frame after which AnswerAll found the call, so it can be later than the
        // real send if the test stepped without answering.
        double sentAt;
    };

    ScriptedBackend backend_;
    std::unique_ptr<DiscoveriesClientApi> api_;
    engine::FrameLoop::ListenerId tick_ = 0;
    std::vector<Batch> batches_;
};

TEST_F(DiscoveriesClientTest, TheFirstOfAQuietPeriodLeavesAtOnceAndTheRestTogetherTenSecondsLater) {
    Run(60.0);  // a quiet minute
    api_->UnlockDiscovery("item_0");
    // Stepped without AnswerAll, so the call with item_0 stays open and is recorded only in the
    // later Run.
    Step(1, 0.1);
    EXPECT_TRUE(api_->PendingUnlocks().empty());
    const double firstSent = loop_.Time().unscaledTime;
    for (int i = 1; i < 10; ++i) {
        api_->UnlockDiscovery("item_" + std::to_string(i));
        Step(1, 0.1);
    }
    // The nine further ids took nine frames, about 0.9 s, well inside the ten-second period, so
    // none has left yet.
    EXPECT_EQ(api_->PendingUnlocks().size(), 9u);
    Run(12.0);

    ASSERT_EQ(batches_.size(), 2u);
    EXPECT_EQ(batches_[0].function, "unlockDiscoveries");
    EXPECT_EQ(batches_[0].ids, std::vector<std::string>{"item_0"});
    EXPECT_EQ(batches_[1].ids.size(), 9u);
    EXPECT_EQ(batches_[1].ids.front(), "item_1");
    EXPECT_EQ(batches_[1].ids.back(), "item_9");
    // The small margin absorbs rounding in the summed frame times. The upper bound below leaves
    // half a second, about five frames, for the batch to be sent and seen.
    EXPECT_GE(batches_[1].sentAt, firstSent + DiscoveriesClientApi::RequestWaitTime - 1e-6);
    EXPECT_LT(batches_[1].sentAt, firstSent + DiscoveriesClientApi::RequestWaitTime + 0.5);
}

TEST_F(DiscoveriesClientTest, UnlocksAndCollectionsKeepTheirOwnPeriods) {
    api_->UnlockDiscovery("a");
    api_->CollectDiscoveryReward("b");
    Step(1, 0.1);
    // Both left in the same frame: one runs, one waits in the serial queue.
    EXPECT_TRUE(api_->PendingUnlocks().empty());
    EXPECT_TRUE(api_->PendingCollections().empty());
    // Counts the running request and the waiting ones together, since only one of the two can be
    // with the transport at a time.
    EXPECT_EQ((queue_->HasCurrentRequest() ? 1u : 0u) + queue_->WaitingCount(), 2u);
    Run(1.0);

    // A collection within the collections' period waits; an unlock within the unlocks' period too.
    api_->CollectDiscoveryReward("c");
    Run(5.0);
    // About 6.1 s after the first collection, "c" is still held. The next five seconds bring it to
    // about 11.1 s, past the period.
    EXPECT_EQ(api_->PendingCollections().size(), 1u);
    Run(5.0);
    ASSERT_EQ(batches_.size(), 3u);
    EXPECT_EQ(batches_[0].function, "unlockDiscoveries");
    EXPECT_EQ(batches_[1].function, "collectDiscoveries");
    EXPECT_EQ(batches_[1].ids, std::vector<std::string>{"b"});
    EXPECT_EQ(batches_[2].function, "collectDiscoveries");
    EXPECT_EQ(batches_[2].ids, std::vector<std::string>{"c"});
}

TEST_F(DiscoveriesClientTest, AnIdQueuedTwiceIsSentOnceAndBothRequestsAreAnswered) {
    std::vector<std::string> answered;
    api_->UnlockDiscovery("x");  // opens the period
    Run(1.0);
    api_->UnlockDiscovery("a", [&] { answered.push_back("a1"); });
    api_->UnlockDiscovery("b", [&] { answered.push_back("b"); });
    api_->UnlockDiscovery("a", [&] { answered.push_back("a2"); });
    Run(10.0);
    ASSERT_EQ(batches_.size(), 2u);
    // The repeated "a" keeps its first place and is sent once, yet its two callbacks both run, in
    // the order of the requests.
    EXPECT_EQ(batches_[1].ids, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(answered, (std::vector<std::string>{"a1", "b", "a2"}));
}

TEST_F(DiscoveriesClientTest, AFailedBatchFailsEveryRequestAndIsNotSentAgain) {
    std::vector<std::string> outcomes;
    auto request = [&](const std::string& id) {
        api_->CollectDiscoveryReward(
            id, [&outcomes, id] { outcomes.push_back(id + ":ok"); },
            [&outcomes, id](const ClientApi::RequestError& e) { outcomes.push_back(id + ":" + e.Name); });
    };
    request("a");
    request("b");
    // No frame passed between the two requests, so they leave in one batch. StepUntil leaves that
    // batch open for the test to answer.
    ASSERT_TRUE(StepUntil([&] { return !backend_.calls.empty(); }));
    backend_.Succeed(json::parse(R"({"error":{"code":400,"error":"Refused","message":"no"}})"));
    Run(1.0);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"a:Refused", "b:Refused"}));

    outcomes.clear();
    request("c");
    request("d");
    // The limit is raised to 12 seconds because "c" and "d" must first wait out the period opened
    // by the previous batch.
    ASSERT_TRUE(StepUntil([&] { return !backend_.calls.empty(); }, 12.0));
    backend_.Fail(Failure(500, "InternalServerError", "broken"));
    Step(3);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"c:InternalServerError", "d:InternalServerError"}));

    // Longer than two full periods, so a batch kept for another try would have gone out. Run would
    // record it in batches_, which the two hand-answered calls never entered.
    Run(25.0);
    EXPECT_TRUE(batches_.empty());  // neither batch went out again
    EXPECT_TRUE(backend_.sent.size() == 2u);
}

TEST_F(DiscoveriesClientTest, AnEmptyIdIsRefused) {
    engine::log::LogCapture capture;
    api_->UnlockDiscovery("");
    api_->CollectDiscoveryReward("");
    EXPECT_TRUE(api_->PendingUnlocks().empty());
    EXPECT_TRUE(api_->PendingCollections().empty());
    // Both methods log the refusal, one line each.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "empty design id"), 2);
}

// A collection asks the backend to pay, and each paying request hears what its design was paid
// (a design queued twice hears it once; amounts that are no whole positive number are dropped).
TEST_F(DiscoveriesClientTest, ACollectionAsksToBePaidAndEachRequestHearsItsDesignsAmounts) {
    // A list and not a map, so the order of the callbacks and any repeated one would show.
    std::vector<std::pair<std::string, ClientApi::IDiscoveriesClientApi::Paid>> heard;
    for (const char* id : {"a", "b", "a", "c"})
        api_->CollectAndPay(id, [&heard, id](const ClientApi::IDiscoveriesClientApi::Paid& paid) { heard.emplace_back(id, paid); },
                            {});
    // An ordinary collection in the same batch. It was queued last, so its callback is the sign
    // that the answer has been handed out.
    bool plain = false;
    api_->CollectDiscoveryReward("d", [&] { plain = true; });
    ASSERT_TRUE(StepUntil([&] { return !backend_.calls.empty(); }));
    const json sent = backend_.calls.front().function.FunctionParameter;
    // One flag covers the whole batch, although "d" did not ask to hear amounts.
    EXPECT_EQ(sent["pay"], true);
    EXPECT_EQ(sent["discoveries"], json::array({"a", "b", "c", "d"}));
    // From "b" the negative LC and the textual XX are dropped, which leaves HC 1 and SC 5. "c" has
    // no entry at all.
    backend_.Succeed(json::parse(R"({"paid":{"a":{"SC":2},"b":{"HC":1,"SC":5,"LC":-3,"XX":"1"}}})"));
    ASSERT_TRUE(StepUntil([&] { return plain; }));
    using Paid = ClientApi::IDiscoveriesClientApi::Paid;
    // The second request for "a" adds no entry, not even an empty one, while "c" is heard with an
    // empty map because nothing was paid for it.
    const std::vector<std::pair<std::string, Paid>> expected{
        {"a", {{"SC", 2}}}, {"b", {{"HC", 1}, {"SC", 5}}}, {"c", {}}};
    EXPECT_EQ(heard, expected);
}

}  // namespace
