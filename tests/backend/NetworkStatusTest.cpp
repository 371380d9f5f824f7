// The network probe: its interval (5 s, then the configured one), the announcements of the first
// result and of changes only, and no late answer after disposal.

#include "BackendClientTestSupport.hpp"

#include "app/network/NetworkStatus.hpp"
#include "platform/backend/EmbeddedBackendClient.hpp"

namespace backendtest {
namespace {

// Runs the reachability probe against a scripted backend and a clock the test moves, so five- and
// ten-second intervals pass without real waiting. Every frame of the loop ticks the service, which
// starts a probe when one is due. The test then answers it by hand through AnswerProbes, and the
// announcements collect in announced_ in their order. The service reads configured_ through a
// callback, so a test can set the interval midway. The last test swaps the script for the embedded
// backend.
class NetworkStatusTest : public LoopFixture {
protected:
    NetworkStatusTest() : backend_(loop_) {
        status_ = std::make_unique<Core::Services::NetworkStatus>(
            Core::Services::NetworkStatus::BackendProbe(backend_), [this] { return configured_; },
            [this] { return clock_.NowSeconds(); });
        tick_ = loop_.Add(engine::FramePhase::Update, [this](const engine::FrameTime&) {
            if (status_) status_->Tick();
        });
        changes_ = status_->NetworkStatusChange().Subscribe([this](bool reached) { announced_.push_back(reached); });
    }
    ~NetworkStatusTest() override {
        // The tick listener captures this fixture, so it leaves the loop before the members it
        // reaches are destroyed.
        loop_.Remove(tick_);
        status_.reset();
    }
    // Answers every probe that is out with `reached`.
    void AnswerProbes(bool reached) {
        while (!backend_.calls.empty()) reached ? backend_.Succeed() : backend_.Fail(Failure(0, "", ""));
        // One more frame runs before the caller looks at the outcome, so answers that the loop
        // delivers have arrived.
        Step();
    }

    ScriptedBackend backend_;
    std::optional<int> configured_;
    std::unique_ptr<Core::Services::NetworkStatus> status_;
    engine::FrameLoop::ListenerId tick_ = 0;
    engine::Event<bool>::Id changes_ = 0;
    std::vector<bool> announced_;
};

TEST_F(NetworkStatusTest, ProbesEveryFiveSecondsUntilTheConfiguredIntervalIsKnown) {
    status_->Initialize();
    EXPECT_FALSE(status_->Status());
    // 290 frames of 1/60 s make 4.83 s, just short of the default interval; the 30 frames after
    // them bring it to 5.33 s, past it exactly once.
    Step(290, 1.0 / 60.0);  // 4.8 s
    EXPECT_TRUE(backend_.probeTimeouts.empty());
    Step(30, 1.0 / 60.0);
    ASSERT_EQ(backend_.probeTimeouts.size(), 1u);
    EXPECT_EQ(backend_.probeTimeouts[0], 5.0);
    AnswerProbes(true);

    // The configuration arrives: the next probe starts at once, then every 10 s, strictly after.
    configured_ = 10;
    Step(2);
    ASSERT_EQ(backend_.probeTimeouts.size(), 2u);
    EXPECT_EQ(backend_.probeTimeouts[1], 10.0);
    EXPECT_EQ(status_->IntervalSeconds(), 10);
    const double started = clock_.NowSeconds();
    AnswerProbes(true);
    while (backend_.probeTimeouts.size() < 3) Step(1, 0.25);
    EXPECT_GT(clock_.NowSeconds() - started, 10.0);
    EXPECT_LE(clock_.NowSeconds() - started, 10.5);
}

TEST_F(NetworkStatusTest, AnnouncesTheFirstResultAndChangesOnly) {
    for (bool first : {true, false}) {
        announced_.clear();
        status_ = std::make_unique<Core::Services::NetworkStatus>(
            Core::Services::NetworkStatus::BackendProbe(backend_), [] { return std::optional<int>(); },
            [this] { return clock_.NowSeconds(); });
        // The fixture's subscription belonged to the object just replaced, so the new one needs
        // its own.
        status_->NetworkStatusChange().Subscribe([this](bool reached) { announced_.push_back(reached); });
        status_->CheckNetworkReachability();
        // Status() is an optional: this checks that there is no result yet, not that the result is
        // "unreachable".
        EXPECT_FALSE(status_->Status());
        Step();
        AnswerProbes(first);
        EXPECT_EQ(announced_, std::vector<bool>{first});
        EXPECT_EQ(status_->Status(), first);
    }
    // Five reachable probes announce once; an unreachable one after them announces again.
    announced_.clear();
    // The service left over from the loop above last saw "unreachable", so the first of these five
    // is a change and the other four are repeats.
    for (int i = 0; i < 5; ++i) {
        status_->CheckNetworkReachability();
        AnswerProbes(true);
    }
    status_->CheckNetworkReachability();
    AnswerProbes(false);
    EXPECT_EQ(announced_, (std::vector<bool>{true, false}));
}

TEST_F(NetworkStatusTest, AProbeAnsweredAfterDisposalAnnouncesNothing) {
    status_->CheckNetworkReachability();
    // The probe is still out at this point; its answer comes only after the disposal.
    status_->Dispose();
    AnswerProbes(true);
    EXPECT_TRUE(announced_.empty());
    EXPECT_FALSE(status_->Status());
}

TEST_F(LoopFixture, TheEmbeddedBackendAnswersTheHealthProbe) {
    testsupport::TempDir design, data;
    WriteDesign(design.Path());
    platform::backend::EmbeddedBackendClient client(loop_, OpenServer(data.Path(), design.Path()));
    Core::Services::NetworkStatus status(Core::Services::NetworkStatus::BackendProbe(client), nullptr,
                                         [this] { return clock_.NowSeconds(); });
    status.CheckNetworkReachability();
    ASSERT_TRUE(StepUntil([&] { return status.Status().has_value(); }));
    EXPECT_EQ(status.Status(), true);
}

}  // namespace
}  // namespace backendtest
