// The HTTP service against hostile local clients: deep documents, bodies without a length,
// duplicate Host headers, slow clients holding connections, documents the game cannot read.

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ServerTestSupport.hpp"
#include "server/HttpService.hpp"

namespace servertest {
namespace {

using Steady = std::chrono::steady_clock;

// A raw TCP connection to the service, for requests no well-behaved client sends.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }
    bool Send(std::string_view bytes) { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
    // Everything the server writes until it closes the connection or `wait` passes.
    std::string ReadUntilClosed(std::chrono::milliseconds wait, bool* closed = nullptr) {
        std::string out;
        const auto until = Steady::now() + wait;
        if (closed) *closed = false;
        while (Steady::now() < until) {
            pollfd fd{fd_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Steady::now());
            if (::poll(&fd, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                if (closed) *closed = true;
                break;
            }
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }

    // One answer framed by its Content-Length (or a bodiless head, such as "100 Continue"), or
    // what came until `wait` passed.
    std::string ReadAnswer(std::chrono::milliseconds wait) {
        const auto until = Steady::now() + wait;
        while (Steady::now() < until) {
            if (const auto head = pending_.find("\r\n\r\n"); head != std::string::npos) {
                std::size_t length = 0;
                if (const auto at = pending_.find("Content-Length: "); at != std::string::npos && at < head)
                    length = static_cast<std::size_t>(std::atol(pending_.c_str() + at + 16));
                if (pending_.size() >= head + 4 + length) {
                    std::string answer = pending_.substr(0, head + 4 + length);
                    pending_.erase(0, head + 4 + length);
                    return answer;
                }
            }
            pollfd fd{fd_, POLLIN, 0};
            if (::poll(&fd, 1, 10) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
        return std::exchange(pending_, std::string());
    }

private:
    int fd_;
    bool connected_ = false;
    std::string pending_;
};

int StatusOf(const std::string& response) {
    if (response.rfind("HTTP/1.1 ", 0) != 0) return 0;
    return std::atoi(response.c_str() + 9);
}

json BodyOf(const std::string& response) {
    const auto start = response.find("\r\n\r\n");
    return start == std::string::npos ? json() : json::parse(response.substr(start + 4), nullptr, false);
}

std::string Deep(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

class HttpHardeningTest : public BackendFixture {
protected:
    HttpHardeningTest() { std::signal(SIGPIPE, SIG_IGN); }
    ~HttpHardeningTest() override {
        if (service_) service_->Stop();
    }

    void Start(server::HttpService::Settings settings = {0, 1, 1024 * 1024}) {
        service_ = std::make_unique<server::HttpService>(Server(), settings);
        ASSERT_TRUE(service_->Start());
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(service_->Port()); }
    httplib::Client Client() {
        httplib::Client client("127.0.0.1", service_->Port());
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        return client;
    }
    static httplib::Headers Bearer(const std::string& ticket) { return {{"Authorization", "Bearer " + ticket}}; }
    json Args(json args = json::object()) {
        args["sessionId"] = ticket_;
        args["appVersion"] = "1.2.3";
        args["platform"] = "Linux";
        return args;
    }
    void ExpectFailure(const httplib::Result& res, int status, const char* errorName, const std::string& what) {
        ASSERT_TRUE(res) << what;
        EXPECT_EQ(res->status, status) << what << ": " << res->body;
        EXPECT_EQ(json::parse(res->body, nullptr, false).value("errorName", ""), errorName) << what;
    }
    void ExpectHealthy() {
        auto health = Client().Get("/v1/health");
        ASSERT_TRUE(health);
        EXPECT_EQ(health->status, 200);
    }

    std::unique_ptr<server::HttpService> service_;
};

TEST_F(HttpHardeningTest, DocumentsNestedTooDeepAreRefusedEverywhere) {
    Start();
    ticket_ = LoginOk().sessionTicket;
    auto client = Client();
    const std::string deep = Deep(70'000);
    const std::string deepObject = R"({"hard":)" + Deep(100) + "}";
    ExpectFailure(client.Post("/v1/login", deep, "application/json"), 400, "InvalidParams", "login body");
    ExpectFailure(client.Post("/v1/function/getUserProfile", Bearer(ticket_), deep, "application/json"), 400,
                  "InvalidParams", "function arguments");
    ExpectFailure(client.Post("/v1/userdata", Bearer(ticket_), json({{"data", {{"tutorials", deepObject}}}}).dump(),
                              "application/json"),
                  400, "InvalidParams", "user-data document");
    ExpectFailure(client.Post("/v1/userdata", Bearer(ticket_), R"({"data":{"offers":)" + Deep(70'000) + "}}",
                              "application/json"),
                  400, "InvalidParams", "user-data body");
    ExpectFailure(client.Post("/v1/function/updateDrones", Bearer(ticket_),
                              Args({{"fieldDrones", R"({"fieldDrones":[)" + Deep(70'000) + "]}"}}).dump(),
                              "application/json"),
                  400, "InvalidParams", "drones text");
    ExpectFailure(client.Post("/v1/function/updateFieldPartially", Bearer(ticket_),
                              Args({{"fieldDiff", R"({"itemDiff":)" + Deep(70'000) + "}"}}).dump(), "application/json"),
                  400, "InvalidFieldDiff", "field difference");
    // 64 levels are still a document.
    auto shallow = client.Post("/v1/function/getUserProfile", Bearer(ticket_),
                               Args({{"extra", json::parse(Deep(60))}}).dump(), "application/json");
    ASSERT_TRUE(shallow);
    EXPECT_EQ(shallow->status, 200) << shallow->body;
    ExpectHealthy();
}

TEST_F(HttpHardeningTest, BodiesBeyondTheCapAndDuplicateHostsAreRefusedUnread) {
    Start();
    struct Case {
        const char* what;
        std::string head;
        int status;
    };
    const std::string host = "Host: " + Host() + "\r\n";
    const std::vector<Case> cases = {
        {"chunked body", "POST /v1/login HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n", 411},
        {"chunked under another case", "POST /v1/login HTTP/1.1\r\n" + host + "transfer-encoding: Chunked\r\n\r\n", 411},
        {"announced 300 MB", "POST /v1/login HTTP/1.1\r\n" + host + "Content-Length: 300000000\r\n\r\n", 413},
        {"malformed length", "POST /v1/login HTTP/1.1\r\n" + host + "Content-Length: 12x\r\n\r\n", 400},
        {"two Host headers, first right", "GET /v1/health HTTP/1.1\r\n" + host + "Host: evil.example\r\n\r\n", 400},
        {"two Host headers, both right", "GET /v1/health HTTP/1.1\r\n" + host + host + "\r\n", 400},
    };
    for (const auto& c : cases) {
        RawConnection connection(service_->Port());
        ASSERT_TRUE(connection.Connected()) << c.what;
        ASSERT_TRUE(connection.Send(c.head)) << c.what;
        if (c.status == 411) {
            // The body keeps coming; the answer does not wait for it.
            const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
            for (int i = 0; i < 4; ++i) (void)connection.Send(chunk);
        }
        bool closed = false;
        const std::string response = connection.ReadUntilClosed(std::chrono::seconds(5), &closed);
        EXPECT_EQ(StatusOf(response), c.status) << c.what << ": " << response.substr(0, 200);
        EXPECT_TRUE(BodyOf(response).contains("errorName")) << c.what;
        EXPECT_TRUE(closed) << c.what << ": the connection stays open after the refusal";
    }
    ExpectHealthy();
}

TEST_F(HttpHardeningTest, SlowClientsNeitherStarveOthersNorHoldTheirConnection) {
    // Each slow client sends a header line every 400 ms and would never finish its head.
    server::HttpService::Settings settings{0, 1, 1024 * 1024};
    settings.requestSeconds = 2;
    Start(settings);
    constexpr int kSlow = 40;
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < kSlow; ++i) {
        slow.push_back(std::make_unique<RawConnection>(service_->Port()));
        ASSERT_TRUE(slow.back()->Connected());
        ASSERT_TRUE(slow.back()->Send("POST /v1/login HTTP/1.1\r\nHost: " + Host() + "\r\n"));
    }
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        for (int line = 0; !stop && line < 12; ++line) {
            for (auto& connection : slow) (void)connection->Send("X-Slow-" + std::to_string(line) + ": 1\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 3; ++i) {
        const auto start = Steady::now();
        auto client = Client();
        client.set_read_timeout(1);
        auto health = client.Get("/v1/health");
        const auto took = Steady::now() - start;
        ASSERT_TRUE(health) << "no answer while " << kSlow << " slow connections are open";
        EXPECT_EQ(health->status, 200);
        EXPECT_LT(took, std::chrono::seconds(1));
    }
    // Past the request deadline the server hangs up on every slow client.
    int closedCount = 0;
    const auto until = Steady::now() + std::chrono::seconds(4);
    for (auto& connection : slow) {
        bool closed = false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Steady::now());
        (void)connection->ReadUntilClosed(std::max(left, std::chrono::milliseconds(50)), &closed);
        closedCount += closed ? 1 : 0;
    }
    stop = true;
    trickle.join();
    EXPECT_EQ(closedCount, kSlow);
    ExpectHealthy();
}

// The game keeps one connection for its whole run; answers are held until complete, so a client
// that waits for "100 Continue" before its body still gets it.
TEST_F(HttpHardeningTest, OneConnectionServesAWholeRunAndAnswersAContinue) {
    Start();
    RawConnection raw(service_->Port());
    ASSERT_TRUE(raw.Connected());
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(raw.Send("GET /v1/health HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n"));
        const std::string answer = raw.ReadAnswer(std::chrono::seconds(5));
        ASSERT_EQ(StatusOf(answer), 200) << "request " << i << ": " << answer;
        ASSERT_EQ(answer.find("Connection: close"), std::string::npos) << "request " << i;
    }
    const std::string body = R"({"customId":"continue-player","createAccount":true})";
    ASSERT_TRUE(raw.Send("POST /v1/login HTTP/1.1\r\nHost: " + Host() +
                         "\r\nContent-Type: application/json\r\nExpect: 100-continue\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n"));
    EXPECT_EQ(StatusOf(raw.ReadAnswer(std::chrono::seconds(5))), 100);
    ASSERT_TRUE(raw.Send(body));
    const std::string answer = raw.ReadAnswer(std::chrono::seconds(5));
    EXPECT_EQ(StatusOf(answer), 200) << answer;
    EXPECT_TRUE(BodyOf(answer).value("sessionTicket", json()).is_string()) << answer;
}

TEST_F(HttpHardeningTest, ConnectionsBeyondTheCapAreAnsweredBusy) {
    server::HttpService::Settings settings{0, 5, 1024 * 1024};
    settings.maxConnections = 2;
    Start(settings);
    RawConnection first(service_->Port()), second(service_->Port());
    ASSERT_TRUE(first.Send("GET /v1/health HTTP/1.1\r\nHost: " + Host() + "\r\n"));
    ASSERT_TRUE(second.Send("GET /v1/health HTTP/1.1\r\nHost: " + Host() + "\r\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RawConnection third(service_->Port());
    ASSERT_TRUE(third.Connected());
    bool closed = false;
    const std::string busy = third.ReadUntilClosed(std::chrono::seconds(3), &closed);
    EXPECT_EQ(StatusOf(busy), 503) << busy;
    EXPECT_TRUE(closed);
    // The two held connections still complete.
    ASSERT_TRUE(first.Send("\r\n"));
    EXPECT_EQ(StatusOf(first.ReadUntilClosed(std::chrono::milliseconds(500))), 200);
}

// Documents of the six keys that the game could not read back are refused whole; nothing of
// the update is stored.
TEST_F(HttpHardeningTest, UserDataTheGameCannotReadIsRefused) {
    Start();
    ticket_ = LoginOk().sessionTicket;
    auto client = Client();
    struct Case {
        const char* key;
        json document;
        const char* path;  // the member named in the refusal
    };
    const std::vector<Case> cases = {
        {"tutorials", {{"hard", "0,1"}}, "tutorials.hard"},
        {"tutorials", {{"hard", {0, 9}}}, "tutorials.hard[1]"},
        {"tutorials", {{"soft", {{{"id", 4}}}}}, "tutorials.soft[0].id"},
        {"tutorials", {{"soft", {{{"id", "a"}, {"progress", -1}}}}}, "tutorials.soft[0].progress"},
        {"tutorials", {{"soft", {{{"id", "a"}, {"complete", "yes"}}}}}, "tutorials.soft[0].complete"},
        {"locations", {{"unlockedLocations", {"1", nullptr}}}, "locations.unlockedLocations[1]"},
        {"offers", {{"activeOffers", {{"o1", "tomorrow"}}}}, "offers.activeOffers.o1"},
        {"offers", {{"deniedOffers", {{"o1", 1}}}}, "offers.deniedOffers"},
        {"workers", {{"works", {{{"ItemRuntimeId", "r1"}, {"EndDate", "2024-13-40T00:00:00Z"}}}}}, "workers.works[0].EndDate"},
        {"workers", {{"specialWorkers", {{{"WorkerId", "w"}, {"LeftTime", 1.5}}}}}, "workers.specialWorkers[0].LeftTime"},
        {"workers", {{"extraWorkerExpirationDate", 12}}, "workers.extraWorkerExpirationDate"},
        {"storyQuests", {{"ActiveQuests", {1, 2}}}, "storyQuests.activeQuests[0]"},
        {"storyQuests", {{"questConditionsProgress", {{"q_1", 5000000000LL}}}}, "storyQuests.questConditionsProgress.q_1"},
        {"field", {{"field", {{"cells", {{{"x", 40}, {"y", 0}, {"r", "a"}}}}}}, {"items", {{"elements", {{{"d", "50001"}, {"r", "a"}}}}}}},
         "outside the field"},
        {"field", {{"field", {{"cells", json::array()}}}, {"items", {{"elements", {{{"d", "50001"}, {"r", "a"}}}}}}},
         "stands on no cell"},
        {"field", {{"items", {{"chests", {{{"d", "60001"}, {"r", "a"}, {"il", "x"}}}}}}}, "malformed \"il\""},
    };
    const json before = Profile();
    for (const auto& c : cases) {
        // A sound document beside the bad one is not stored either.
        const bool locations = std::string_view(c.key) == "locations";
        const json body = {{"data",
                            {{locations ? "tutorials" : "locations",
                              locations ? R"({"hard":[1]})" : R"({"unlockedLocations":["1","2"]})"},
                             {c.key, c.document.dump()}}}};
        auto res = client.Post("/v1/userdata", Bearer(ticket_), body.dump(), "application/json");
        ASSERT_TRUE(res) << c.key;
        EXPECT_EQ(res->status, 400) << c.document.dump();
        const json failure = json::parse(res->body, nullptr, false);
        EXPECT_EQ(failure.value("errorName", ""), "InvalidParams") << c.document.dump();
        EXPECT_NE(failure.value("errorMessage", "").find(c.path), std::string::npos)
            << c.document.dump() << " -> " << failure.value("errorMessage", "");
    }
    EXPECT_EQ(Profile(), before);

    // The same keys with documents of the right shape are stored; a field comes back normalized.
    const json field = {{"field", {{"cells", {{{"x", 1}, {"y", 0}, {"r", "b"}}, {{"x", 0}, {"y", 0}, {"r", "a"}}}}}},
                        {"items", {{"elements", {{{"d", "50001"}, {"r", "a"}}, {{"d", "50002"}, {"r", "b"}}}}}}};
    const json good = {{"data",
                        {{"tutorials", R"({"hard":[0,7],"soft":[{"id":"s","progress":2,"complete":true}]})"},
                         {"workers", R"({"works":[{"ItemRuntimeId":"a","EndDate":"2024-03-01T10:00:00Z"}],"specialWorkers":[]})"},
                         {"field", field.dump()}}}};
    auto stored = client.Post("/v1/userdata", Bearer(ticket_), good.dump(), "application/json");
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->status, 200) << stored->body;
    const json profile = Profile();
    EXPECT_EQ(profile["tutorials"]["hard"], json::array({0, 7}));
    EXPECT_EQ(profile["field"]["field"]["cells"][0]["x"], 0);
    EXPECT_EQ(profile["field"]["field"]["left"], -2);
}

// A parse error is logged and answered by its kind and byte offset only: the text around it may
// hold the session ticket, the custom id or bytes that are no UTF-8.
TEST_F(HttpHardeningTest, MalformedBodiesAreRefusedWithoutTheirText) {
    Start();
    ticket_ = LoginOk().sessionTicket;
    const std::string secretId = "device-secret-4711";
    struct Case {
        const char* what;
        std::string path;
        std::string body;
        const char* errorName;
    };
    const std::string t = ticket_;
    const std::vector<Case> cases = {
        {"arguments cut after the ticket", "/v1/function/getUserProfile", R"({"sessionId":")" + t + R"("x)", "InvalidParams"},
        {"ticket in a broken literal", "/v1/function/getUserProfile", R"({"a":)" + t + "}", "InvalidParams"},
        {"ticket then no UTF-8", "/v1/function/getUserProfile", R"({"sessionId":")" + t + "\xff\xfe\"}", "InvalidParams"},
        {"a number too large", "/v1/function/addCurrency", R"({"sessionId":")" + t + R"(","amount":1e999})", "InvalidParams"},
        {"custom id then garbage", "/v1/login", R"({"customId":")" + secretId + R"(" ])", "InvalidParams"},
        {"custom id no UTF-8", "/v1/login", R"({"customId":")" + secretId + "\xc3\x28\"}", "InvalidParams"},
        {"document no UTF-8", "/v1/userdata", R"({"data":{"tutorials":"{\"hard\":[\")" + std::string("\xff") + t + R"(\"]}"}})", "InvalidParams"},
        {"document text broken", "/v1/userdata", R"({"data":{"tutorials":"{\"hard\":)" + t + R"(}"}})", "InvalidParams"},
        {"difference text broken", "/v1/function/updateFieldPartially",
         json({{"sessionId", t}, {"appVersion", "1.2.3"}, {"fieldDiff", "{\"itemDiff\":" + t + "}"}}).dump(), "InvalidFieldDiff"},
    };
    for (const auto& c : cases) {
        BackendLogCapture log;
        RawConnection connection(service_->Port());
        ASSERT_TRUE(connection.Connected()) << c.what;
        ASSERT_TRUE(connection.Send("POST " + c.path + " HTTP/1.1\r\nHost: " + Host() + "\r\nAuthorization: Bearer " + t +
                                    "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(c.body.size()) +
                                    "\r\n\r\n" + c.body));
        const std::string response = connection.ReadAnswer(std::chrono::seconds(5));
        EXPECT_EQ(StatusOf(response), 400) << c.what << ": " << response.substr(0, 300);
        const json failure = BodyOf(response);
        EXPECT_EQ(failure.value("errorName", ""), c.errorName) << c.what << ": " << response.substr(0, 300);
        const std::string body = response.substr(std::min(response.size(), response.find("\r\n\r\n")));
        EXPECT_EQ(body.find(t), std::string::npos) << c.what << ": the answer quotes the ticket";
        EXPECT_EQ(body.find(secretId), std::string::npos) << c.what << ": the answer quotes the custom id";
        EXPECT_NE(failure.value("errorMessage", "").find("at byte"), std::string::npos) << c.what << ": " << body;
        for (const std::string& line : log.Lines()) {
            EXPECT_EQ(line.find(t), std::string::npos) << c.what << ": logged " << line;
            EXPECT_EQ(line.find(secretId), std::string::npos) << c.what << ": logged " << line;
            EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
                << c.what << ": logged raw bytes: " << line;
        }
    }
    ExpectHealthy();
}

// Heads that two readers could frame differently are refused, and the connection closed.
TEST_F(HttpHardeningTest, HeadsThatReadTwoWaysAreRefused) {
    Start();
    const std::string host = "Host: " + Host() + "\r\n";
    const std::string login = R"({"customId":"x"})";
    struct Case {
        const char* what;
        std::string request;
    };
    const std::vector<Case> cases = {
        {"two different lengths", "POST /v1/login HTTP/1.1\r\n" + host + "Content-Length: 16\r\nContent-Length: 5\r\n\r\n" + login},
        {"two equal lengths", "POST /v1/login HTTP/1.1\r\n" + host + "Content-Length: 16\r\nContent-Length: 16\r\n\r\n" + login},
        {"space before the colon", "POST /v1/login HTTP/1.1\r\n" + host + "Content-Length : 16\r\n\r\n" + login},
        {"tab before the colon", "GET /v1/health HTTP/1.1\r\n" + host + "X-Test\t: 1\r\n\r\n"},
        {"space inside the name", "GET /v1/health HTTP/1.1\r\n" + host + "X Test: 1\r\n\r\n"},
        {"host name with a space", "GET /v1/health HTTP/1.1\r\nHost : " + Host() + "\r\n\r\n"},
    };
    for (const auto& c : cases) {
        RawConnection connection(service_->Port());
        ASSERT_TRUE(connection.Connected()) << c.what;
        ASSERT_TRUE(connection.Send(c.request)) << c.what;
        bool closed = false;
        const std::string response = connection.ReadUntilClosed(std::chrono::seconds(5), &closed);
        EXPECT_EQ(StatusOf(response), 400) << c.what << ": " << response.substr(0, 200);
        EXPECT_EQ(BodyOf(response).value("errorName", ""), "InvalidParams") << c.what;
        EXPECT_TRUE(closed) << c.what;
    }
    ExpectHealthy();
}

// The field the backend keeps must be one the game's reader takes: runtime ids as texts, 32-bit
// whole numbers, real dates. Each is refused as a difference and as a whole field document.
TEST_F(HttpHardeningTest, FieldValuesTheGameCannotReadAreRefused) {
    Start();
    ticket_ = LoginOk().sessionTicket;
    auto client = Client();
    const json before = Profile()["field"];
    struct Case {
        const char* what;
        const char* kind;
        json item;  // set on a free cell (0, 0)
    };
    const json big = json::parse("1099511627776");  // 2^40
    const std::vector<Case> cases = {
        {"seed of 2^40", "chests", {{"d", "60001"}, {"r", "n"}, {"gs", big}}},
        {"seed below int", "chests", {{"d", "60001"}, {"r", "n"}, {"gs", -2147483649LL}}},
        {"items left a fraction", "chests", {{"d", "60001"}, {"r", "n"}, {"il", 1.5}}},
        {"state 3e38", "obstacles", {{"d", "80001"}, {"r", "n"}, {"s", 3e38}}},
        {"state 2^31", "mines", {{"d", "81001"}, {"r", "n"}, {"s", 2147483648LL}}},
        {"runtime id a number", "elements", {{"d", "50002"}, {"r", 11}}},
        {"design id a number", "elements", {{"d", 50002}, {"r", "n"}}},
        {"30 February", "buildings", {{"d", "20104"}, {"r", "n"}, {"lgt", "2024-02-30T00:00:00Z"}}},
        {"29 February of a common year", "buildings", {{"d", "20104"}, {"r", "n"}, {"lgt", "2023-02-29T00:00:00Z"}}},
        {"year 0", "houses", {{"d", "90001"}, {"r", "n"}, {"ngt", "0000-06-01T00:00:00Z"}}},
        {"a leap second", "houses", {{"d", "90001"}, {"r", "n"}, {"ngt", "2024-06-30T23:59:60Z"}}},
        {"a zone beyond a day", "houses", {{"d", "90001"}, {"r", "n"}, {"ngt", "2024-06-01T00:00:00+24:00"}}},
        {"before year 1 by its zone", "buildings", {{"d", "20104"}, {"r", "n"}, {"lgt", "0001-01-01T00:00:00+01:00"}}},
    };
    for (const auto& c : cases) {
        const json cell = {{"x", 0}, {"y", 0}, {"r", c.item["r"]}};
        const json diff = {{"fieldDiff", {{"cells", {{"set", {cell}}}}}}, {"itemDiff", {{c.kind, {{"set", {c.item}}}}}}};
        ExpectFailure(client.Post("/v1/function/updateFieldPartially", Bearer(ticket_), Args({{"fieldDiff", diff.dump()}}).dump(),
                                  "application/json"),
                      400, "InvalidFieldDiff", c.what);
        json whole = before;
        whole["field"]["cells"].push_back(cell);
        whole["items"][c.kind].push_back(c.item);
        ExpectFailure(client.Post("/v1/userdata", Bearer(ticket_), json({{"data", {{"field", whole.dump()}}}}).dump(),
                                  "application/json"),
                      400, "InvalidParams", c.what);
    }
    EXPECT_EQ(Profile()["field"], before);
    // The same entries with values the game reads are kept.
    const json sound = {{"d", "60001"}, {"r", "n"}, {"gs", 2147483647}, {"il", -5}};
    const json diff = {{"fieldDiff", {{"cells", {{"set", {{{"x", 0}, {"y", 0}, {"r", "n"}}}}}}}},
                       {"itemDiff", {{"chests", {{"set", {sound}}}}}}};
    auto kept = client.Post("/v1/function/updateFieldPartially", Bearer(ticket_), Args({{"fieldDiff", diff.dump()}}).dump(),
                            "application/json");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->status, 200) << kept->body;
    EXPECT_EQ(Profile()["field"]["items"]["chests"].back(), sound);
}

// A difference with more entries in one list than the map has cells is refused before it is
// applied; the service answers others meanwhile.
TEST_F(HttpHardeningTest, ADifferenceLargerThanTheMapIsRefusedAtOnce) {
    Start();
    ticket_ = LoginOk().sessionTicket;
    json cells = json::array();
    for (int i = 0; i < 17; ++i) cells.push_back({{"x", 0}, {"y", 0}, {"r", "r" + std::to_string(i)}});
    const json diff = {{"fieldDiff", {{"cells", {{"rem", cells}}}}}};
    auto client = Client();
    auto res = client.Post("/v1/function/updateFieldPartially", Bearer(ticket_), Args({{"fieldDiff", diff.dump()}}).dump(),
                           "application/json");
    ExpectFailure(res, 400, "InvalidFieldDiff", "17 removals on a map of 16 cells");
    EXPECT_NE(json::parse(res->body).value("errorMessage", "").find("more than the map's 16 cells"), std::string::npos) << res->body;
}

// The start field every new player gets passes the same check as a field the game sends.
TEST_F(HttpHardeningTest, AStartFieldTheGameCannotReadStopsTheBackend) {
    const std::vector<std::pair<std::string, const char*>> cases = {
        {R"({"cells":[{"x":1,"y":2,"r":7}],"items":{"chests":[{"d":"60001","r":7,"gs":1099511627776}]}})", "malformed \"gs\""},
        {R"({"cells":[{"x":1,"y":2,"r":7}],"items":{"houses":[{"d":"90001","r":7,"ngt":"2024-02-31T00:00:00Z"}]}})",
         "malformed \"ngt\""},
    };
    for (const auto& [text, reason] : cases) {
        testsupport::WriteFile(design_.Path() / "Server/StartField.json", text);
        try {
            Reopen(options_);
            ADD_FAILURE() << "the backend started with " << text;
        } catch (const std::exception& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("Server/StartField.json"), std::string::npos) << message;
            EXPECT_NE(message.find(reason), std::string::npos) << message;
        }
    }
}

// Connections still sending their head hold no worker: with 70 (more than the workers and the
// old thread cap) and with 1,000 of them trickling a header line at a time, health checks and a
// login are answered at once, and each slow one is closed at its head deadline.
class SlowHeads : public HttpHardeningTest, public ::testing::WithParamInterface<int> {};

TEST_P(SlowHeads, HoldUpNeitherHealthChecksNorALogin) {
    Start();
    const int count = GetParam();
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < count; ++i) {
        slow.push_back(std::make_unique<RawConnection>(service_->Port()));
        ASSERT_TRUE(slow.back()->Connected()) << i;
        ASSERT_TRUE(slow.back()->Send("POST /v1/login HTTP/1.1\r\nHost: " + Host() + "\r\n")) << i;
    }
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        for (int line = 0; !stop && line < 8; ++line) {
            for (auto& connection : slow) (void)connection->Send("X-Slow-" + std::to_string(line) + ": 1\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 0; i < 3; ++i) {
        const auto start = Steady::now();
        auto client = Client();
        client.set_read_timeout(2);
        auto health = client.Get("/v1/health");
        ASSERT_TRUE(health) << "no health answer beside " << count << " slow connections";
        EXPECT_EQ(health->status, 200);
        EXPECT_LT(Steady::now() - start, std::chrono::seconds(1));
    }
    {
        const auto start = Steady::now();
        auto client = Client();
        client.set_read_timeout(2);
        auto login = client.Post("/v1/login", json({{"customId", "beside-the-slow-ones"}}).dump(), "application/json");
        ASSERT_TRUE(login) << "no login answer beside " << count << " slow connections";
        EXPECT_EQ(login->status, 200) << login->body;
        EXPECT_TRUE(json::parse(login->body).value("sessionTicket", json()).is_string());
        EXPECT_LT(Steady::now() - start, std::chrono::seconds(1));
    }
    // Past the head deadline every slow connection is closed.
    int closedCount = 0;
    const auto until = Steady::now() + std::chrono::seconds(5);
    for (auto& connection : slow) {
        bool closed = false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Steady::now());
        (void)connection->ReadUntilClosed(std::max(left, std::chrono::milliseconds(20)), &closed);
        closedCount += closed ? 1 : 0;
    }
    stop = true;
    trickle.join();
    EXPECT_EQ(closedCount, count);
    ExpectHealthy();
}

INSTANTIATE_TEST_SUITE_P(Connections, SlowHeads, ::testing::Values(70, 1000));

}  // namespace
}  // namespace servertest
