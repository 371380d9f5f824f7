// The two transports behind one interface: the same scenario over each, answers always in a
// later frame, injected faults passed through, and the HTTP transport's refusals.

#include "BackendClientTestSupport.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include "backend/ClientApi.hpp"
#include "backend/LoginClientApi.hpp"
#include "engine/core/Log.hpp"
#include "platform/backend/EmbeddedBackendClient.hpp"
#include "platform/backend/HttpBackendClient.hpp"
#include "server/HttpService.hpp"

namespace backendtest {
namespace {

using platform::backend::BackendFailure;
using platform::backend::ExecuteFunctionResult;

// The answer of getUserProfile, with the profile kept as raw JSON so that a test can look up
// single fields.
struct ProfileResponse : ClientApi::BackendResponse {
    json Profile;
};
// at() throws when the key is missing, so an answer without a profile can't pass as an empty one.
void from_json(const json& j, ProfileResponse& r) { r.Profile = j.at("profile"); }

// A small client that sends its calls through the request queue. An error that reaches its
// handlers fails the test, so a fault the queue is meant to repeat must never surface here.
class ProfileClient : public ClientApi::ClientApi {
public:
    using ClientApi::ClientApi;
    void AddCurrency(const std::string& id, int amount, std::function<void()> done) {
        CallFunction<ClientApi::BackendResponse>(
            "Add currency", MakeRequest("addCurrency", {{"currencyId", id}, {"amount", amount}}, true),
            [done](ClientApi::BackendResponse&) { done(); }, [](const ClientApi::RequestError& e) { ADD_FAILURE() << e.Message; });
    }
    void GetUserProfile(std::function<void(const json&)> done) {
        CallFunction<ProfileResponse>("Get user profile", MakeRequest("getUserProfile"),
                                      [done](ProfileResponse& r) { done(r.Profile); },
                                      [](const ClientApi::RequestError& e) { ADD_FAILURE() << e.Message; });
    }
};

enum class Transport { Embedded, Http };

// Runs each scenario once per transport against the same kind of server. Embedded calls the
// GameServer directly, while Http puts an HttpService in front of it and talks to that over
// loopback.
class TransportTest : public LoopFixture, public ::testing::WithParamInterface<Transport> {
protected:
    TransportTest() {
        WriteDesign(design_.Path());
        // The design files must be written before this, as the server is opened on their folder.
        server_ = OpenServer(data_.Path(), design_.Path());
        if (GetParam() == Transport::Embedded) {
            backend_ = std::make_unique<platform::backend::EmbeddedBackendClient>(loop_, server_);
        } else {
            // Writing to a socket whose other end has closed raises SIGPIPE, which by default
            // would end the whole test process.
            std::signal(SIGPIPE, SIG_IGN);
            service_ = std::make_unique<server::HttpService>(*server_, server::HttpService::Settings{0, 1, 1024 * 1024});
            EXPECT_TRUE(service_->Start());
            platform::backend::HttpBackendClient::Settings settings;
            // The port is asked of the running service, so this has to follow Start().
            settings.url = "http://127.0.0.1:" + std::to_string(service_->Port());
            backend_ = platform::backend::HttpBackendClient::Create(loop_, settings);
        }
        MakeQueue(*backend_);
    }
    ~TransportTest() override {
        // Torn down from the user to the used: the queue works on the client, and the client talks
        // to the service, which stops last.
        queue_.reset();
        backend_.reset();
        if (service_) service_->Stop();
    }

    // Real-time waits for the HTTP worker: frames of 1/60 s, each after a short real sleep.
    // Over HTTP a frame waits a millisecond: up to 20 s for an answer, which a loaded machine's
    // disk flushes can take.
    bool Await(const std::function<bool()>& done, int frames = 20000) {
        for (int i = 0; i < frames && !done(); ++i) {
            if (GetParam() == Transport::Http) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
        // Asked once more because the last frame may have brought the answer after the loop's
        // final check.
        return done();
    }
    void Login(const std::string& customId) {
        ClientApi::LoginClientApi login(*queue_, *backend_);
        bool done = false;
        login.Login(customId, [&](const std::string&, const ClientApi::LoginClientModel& m) {
            newUser_ = m.NewUser;
            done = true;
        }, [](const ClientApi::RequestError& e) { ADD_FAILURE() << e.Message; });
        // Waiting here also keeps login and done alive until the answer arrives, since the
        // callbacks refer to this function's locals.
        ASSERT_TRUE(Await([&] { return done; }));
    }

    testsupport::TempDir design_;
    testsupport::TempDir data_;
    std::shared_ptr<server::GameServer> server_;
    std::unique_ptr<server::HttpService> service_;
    std::unique_ptr<platform::backend::IBackendClient> backend_;
    bool newUser_ = false;
};

TEST_P(TransportTest, LoginAddCurrencyAndProfileWithNoSecretInTheLog) {
    // Capturing starts before the sign-in, so the lines logged while the ticket is handed out are
    // searched too.
    engine::log::LogCapture capture;
    const std::string customId = "device/Id+Secret01234";
    Login(customId);
    EXPECT_TRUE(newUser_);
    // Copied now because the second login may set another ticket; the log is searched for both.
    const std::string ticket = queue_->SessionId();
    ASSERT_EQ(ticket.size(), 64u);

    ProfileClient client(*queue_);
    bool added = false;
    std::optional<json> profile;
    client.AddCurrency("SC", 25, [&] { added = true; });
    client.GetUserProfile([&](const json& p) { profile = p; });
    // Only the later call is awaited. That added is true as well shows the queue answered the
    // calls in order.
    ASSERT_TRUE(Await([&] { return profile.has_value(); }));
    EXPECT_TRUE(added);
    // The new account starts with 100 SC: 100 + 25 = 125.
    EXPECT_EQ((*profile)["currency"]["VirtualCurrency"]["SC"], 125);

    // A later start with the same id finds the account.
    Login(customId);
    EXPECT_FALSE(newUser_);

    for (const auto& line : capture.Lines()) {
        EXPECT_EQ(line.text.find(ticket), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(queue_->SessionId()), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(customId), std::string::npos) << line.text;
    }
}

TEST_P(TransportTest, InjectedTimeoutsPassThroughAndAreRepeated) {
    Login("device-2");
    ProfileClient client(*queue_);
    // With runCall set, the server carries out the call and still reports a time-out, the case in
    // which a plain repeat would book the amount twice.
    server_->Faults().Push(server::FaultKind::Timeout, 1, /*runCall=*/true);
    bool added = false;
    std::optional<json> profile;
    client.AddCurrency("SC", 7, [&] { added = true; });
    client.GetUserProfile([&](const json& p) { profile = p; });
    ASSERT_TRUE(Await([&] { return profile.has_value(); }, 24000));
    EXPECT_TRUE(added);
    // 100 + 7 = 107. Had the repeated call been applied again it would be 114, and had it been
    // lost, 100.
    EXPECT_EQ((*profile)["currency"]["VirtualCurrency"]["SC"], 107);
}

TEST_P(TransportTest, AnswersArriveInALaterFrameNeverInsideTheCall) {
    Login("device-3");
    // A call made inside a frame (from its late pass) is answered in a following frame.
    std::uint64_t calledIn = 0;
    std::uint64_t answeredIn = 0;
    // Starts as true so that the test fails if the listener below never gets to make its call.
    bool inside = true;
    const auto id = loop_.Add(engine::FramePhase::LateUpdate, [&](const engine::FrameTime& frame) {
        // The listener runs in each late pass; a calledIn other than 0 marks the call as made, so
        // it happens once.
        if (calledIn != 0) return;
        calledIn = frame.frameCount;
        backend_->GetServerTime([&](platform::backend::UtcTime) { answeredIn = loop_.Time().frameCount; },
                                [](const BackendFailure&) {});
        backend_->ProbeHealth(5.0, [&](bool reached) { EXPECT_TRUE(reached); });
        // Read directly after the calls return: an answer delivered within them would already have
        // set answeredIn.
        inside = answeredIn != 0;
    });
    // PendingCount must reach 0 too, so that the health probe's answer is also in before the test
    // ends.
    ASSERT_TRUE(Await([&] { return answeredIn != 0 && backend_->PendingCount() == 0; }));
    loop_.Remove(id);
    EXPECT_FALSE(inside);
    EXPECT_GT(answeredIn, calledIn);
}

TEST_P(TransportTest, UserDataWritesAreTiedToTheActiveSession) {
    // Before any sign-in there is no ticket: the backend refuses, and the queue treats it as fatal.
    platform::backend::UpdateUserDataRequest request;
    request.Data["locations"] = R"({"unlockedLocations":["1"]})";
    std::optional<BackendFailure> failure;
    // Goes straight to the transport, past the queue, so that the refusal is seen as the backend
    // gave it.
    backend_->UpdateUserData(request, [] { ADD_FAILURE(); }, [&](const BackendFailure& f) { failure = f; });
    ASSERT_TRUE(Await([&] { return failure.has_value(); }));
    EXPECT_EQ(failure->httpCode, 401);
    EXPECT_EQ(failure->errorName, "NotAuthenticated");

    Login("device-4");
    bool saved = false;
    // The same request is accepted now, although the test adds no ticket to it: the sign-in gave
    // the client its session.
    backend_->UpdateUserData(request, [&] { saved = true; }, [](const BackendFailure& f) { ADD_FAILURE() << f.errorMessage; });
    ASSERT_TRUE(Await([&] { return saved; }));
}

INSTANTIATE_TEST_SUITE_P(BothTransports, TransportTest, ::testing::Values(Transport::Embedded, Transport::Http),
                         [](const auto& info) { return info.param == Transport::Embedded ? "Embedded" : "Http"; });

// --- transport-specific ------------------------------------------------------------------------

TEST(HttpBackendClientTest, RefusesEveryAddressButLoopback) {
    engine::ManualClock clock;
    engine::FrameLoop loop(clock);
    for (const char* url : {"http://localhost:8080", "http://10.0.0.1:8080", "https://127.0.0.1:8080",
                            "http://127.0.0.1", "http://127.0.0.1:0", "http://127.0.0.1:65536",
                            "http://127.0.0.1:80/v1", "http://127.0.0.1.example.com:80", "http://127.0.0.1:8a",
                            "", "http://user@127.0.0.1:80"}) {
        // A fresh capture for each address, so the single error counted belongs to that address
        // alone.
        engine::log::LogCapture capture;
        EXPECT_EQ(platform::backend::HttpBackendClient::Create(loop, {url}), nullptr) << url;
        EXPECT_EQ(capture.Count(engine::log::Level::Error, "refused the backend address"), 1) << url;
    }
    // A lone trailing slash is accepted, unlike a path, and the result is the port.
    EXPECT_EQ(platform::backend::HttpBackendClient::ParseLoopbackUrl("http://127.0.0.1:8080/"), 8080);
}

class HttpOnlyTest : public LoopFixture {
protected:
    bool Await(const std::function<bool()>& done) {
        // Every round sleeps for a millisecond of real time, so the wait gives up after 5000
        // frames, or at least five seconds.
        for (int i = 0; i < 5000 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
        return done();
    }
};

TEST_F(HttpOnlyTest, RefusesOversizedBodiesBeforeSending) {
    platform::backend::HttpBackendClient::Settings settings;
    settings.url = "http://127.0.0.1:9";  // nothing is sent, so nothing needs to listen
    settings.maxBodyBytes = 1024;
    auto client = platform::backend::HttpBackendClient::Create(loop_, settings);
    ASSERT_NE(client, nullptr);
    platform::backend::UpdateUserDataRequest request;
    // The field alone has 2048 characters, twice the limit of 1024, whatever the JSON around it
    // adds.
    request.Data["field"] = std::string(2048, 'x');
    std::optional<BackendFailure> failure;
    client->UpdateUserData(request, [] { ADD_FAILURE(); }, [&](const BackendFailure& f) { failure = f; });
    // Even a refusal made on the device isn't reported inside the call; it comes in a later frame
    // like any other answer.
    EXPECT_FALSE(failure);
    ASSERT_TRUE(Await([&] { return failure.has_value(); }));
    EXPECT_EQ(failure->httpCode, 413);
    EXPECT_EQ(failure->errorName, "RequestTooLarge");
}

// A socket bound to a free loopback port (-1 when none could be had), and that port.
int BindLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    // Zeroed, so the port is 0, which asks the system to choose a free one; getsockname then tells
    // which it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    // The port is stored in network byte order. The socket stays open, and closing it is up to the
    // caller.
    port = ntohs(address.sin_port);
    return fd;
}

// An HTTP client for a backend on the loopback `port`, the other settings as given.
std::unique_ptr<platform::backend::HttpBackendClient> ClientOn(engine::FrameLoop& loop, int port,
                                                               platform::backend::HttpBackendClient::Settings settings) {
    settings.url = "http://127.0.0.1:" + std::to_string(port);
    return platform::backend::HttpBackendClient::Create(loop, settings);
}

TEST_F(HttpOnlyTest, AnUnreachableBackendIsAFatalFailureAndAFailedProbe) {
    // A port that was free a moment ago: nothing listens there.
    int port = 0;
    // Binding finds the free port; the socket is closed again at once so that connecting to it is
    // refused.
    const int fd = BindLoopback(port);
    ASSERT_GE(fd, 0);
    ::close(fd);
    platform::backend::HttpBackendClient::Settings settings;
    settings.connectTimeoutSeconds = 2.0;
    auto client = ClientOn(loop_, port, settings);
    ASSERT_NE(client, nullptr);
    std::optional<BackendFailure> failure;
    std::optional<bool> probe;
    client->GetServerTime([](platform::backend::UtcTime) { ADD_FAILURE(); }, [&](const BackendFailure& f) { failure = f; });
    client->ProbeHealth(2.0, [&](bool reached) { probe = reached; });
    ASSERT_TRUE(Await([&] { return failure.has_value() && probe.has_value(); }));
    EXPECT_EQ(failure->errorName, "ConnectionError");
    // The time-out text is what the queue repeats on, so a refused connection must not carry it.
    EXPECT_NE(failure->errorMessage, "Request timeout");
    EXPECT_EQ(probe, false);
}

// A backend that takes the connection and never answers: the call fails with the time-out the
// request queue repeats, the frames go on meanwhile (each waits only a moment), and a call made
// after it gets its own full time instead of inheriting the spent one.
TEST_F(HttpOnlyTest, ACallWithoutAnAnswerTimesOutWhileTheFramesGoOn) {
    int port = 0;
    const int listener = BindLoopback(port);
    ASSERT_GE(listener, 0);
    // Nobody calls accept(), but the system completes the connection for a listening socket. The
    // client therefore connects, sends its request and waits in vain.
    ASSERT_EQ(::listen(listener, 4), 0);

    platform::backend::HttpBackendClient::Settings settings;
    settings.requestTimeoutSeconds = 0.3;
    auto client = ClientOn(loop_, port, settings);
    ASSERT_NE(client, nullptr);
    std::vector<BackendFailure> failures;
    const auto started = std::chrono::steady_clock::now();
    client->GetServerTime([](platform::backend::UtcTime) { ADD_FAILURE(); },
                          [&](const BackendFailure& f) { failures.push_back(f); });
    // Made while the first is still out, so it spends that call's whole time waiting for its turn.
    client->GetServerTime([](platform::backend::UtcTime) { ADD_FAILURE(); },
                          [&](const BackendFailure& f) { failures.push_back(f); });
    int frames = 0;
    // The ten seconds only keep a hanging client from blocking the test; normally the second
    // failure ends the loop.
    while (failures.size() < 2 && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
        Step();
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ::close(listener);
    ASSERT_EQ(failures.size(), 2u);
    for (const auto& failure : failures) EXPECT_EQ(failure.errorMessage, "Request timeout");
    // One after the other, each with its own 0.3 s; a frame waits at most a few milliseconds.
    EXPECT_GE(seconds, 0.55);
    // The two time-outs take about 0.6 s together. If a frame blocked until its call had failed,
    // only a handful would fit into that time.
    EXPECT_GT(frames, 50);
    EXPECT_EQ(client->PendingCount(), 0u);
}

TEST_F(LoopFixture, EmbeddedLatencyHoldsAnswersForThatMuchRealTime) {
    testsupport::TempDir design, data;
    WriteDesign(design.Path());
    platform::backend::EmbeddedBackendClient client(loop_, OpenServer(data.Path(), design.Path()), {2.0});
    const double start = clock_.NowSeconds();
    std::optional<double> answeredAt;
    client.GetServerTime([&](platform::backend::UtcTime) { answeredAt = clock_.NowSeconds(); }, nullptr);
    ASSERT_TRUE(StepUntil([&] { return answeredAt.has_value(); }, 5.0, 0.1));
    // The clock moves in steps of 0.1 s, so the answer may come slightly after the 2 s; the limit
    // of 2.2 leaves two steps for that.
    EXPECT_GE(*answeredAt - start, 2.0);
    EXPECT_LT(*answeredAt - start, 2.2);

    engine::log::LogCapture capture;
    // A negative latency is replaced by 0 and logged once, rather than kept or thrown on.
    client.SetLatency(-1.0);
    EXPECT_EQ(client.Latency(), 0.0);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "invalid latency"), 1);
}

// An answer on its way from another thread is awaited by the next frame instead of being picked
// up after many empty ones; an answer that never comes costs each frame at most the wait.
TEST_F(LoopFixture, AFrameWaitsForAnAnswerOnItsWay) {
    // The longest wait allowed here outlasts the worker's 20 ms, so the frame is still waiting
    // when the answer is posted.
    platform::backend::AnswerPump pump(loop_, 30.0);
    // Announces an answer to come. It counts as pending from here on, which is what makes the next
    // frame wait.
    pump.Begin();
    const std::uint64_t madeIn = loop_.Time().frameCount;
    std::optional<std::uint64_t> deliveredIn;
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Called on the worker thread, but the function it hands over runs in the frame that
        // delivers it.
        pump.Post(madeIn, 0.0, [&] { deliveredIn = loop_.Time().frameCount; });
    });
    // Exactly one frame: without the wait it would be over before the worker wakes, and nothing
    // would be delivered.
    Step();
    worker.join();
    ASSERT_TRUE(deliveredIn.has_value());
    EXPECT_EQ(*deliveredIn, madeIn + 1);
    EXPECT_EQ(pump.Pending(), 0u);

    platform::backend::AnswerPump shortWait(loop_, 0.001);
    shortWait.Begin();
    Step(3);
    // Running out of the wait doesn't drop the answer; after three frames it is still expected.
    EXPECT_EQ(shortWait.Pending(), 1u);
}

}  // namespace
}  // namespace backendtest
