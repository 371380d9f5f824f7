#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <thread>

#include "ServerTestSupport.hpp"
#include "server/HttpService.hpp"

namespace servertest {
namespace {

class HttpServiceTest : public BackendFixture {
protected:
    HttpServiceTest() {
        std::signal(SIGPIPE, SIG_IGN);
        service_ = std::make_unique<server::HttpService>(Server(), server::HttpService::Settings{0, 1, 1024 * 1024});
        EXPECT_TRUE(service_->Start());
    }
    ~HttpServiceTest() override { service_->Stop(); }

    httplib::Client Client() {
        httplib::Client client("127.0.0.1", service_->Port());
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        return client;
    }
    std::string LoginOverHttp(const std::string& customId) {
        auto client = Client();
        auto res = client.Post("/v1/login", json({{"customId", customId}, {"createAccount", true}}).dump(),
                               "application/json");
        EXPECT_TRUE(res);
        if (!res) return {};
        EXPECT_EQ(res->status, 200) << res->body;
        return json::parse(res->body)["sessionTicket"].get<std::string>();
    }
    static httplib::Headers Bearer(const std::string& ticket) { return {{"Authorization", "Bearer " + ticket}}; }
    static json Args(const std::string& ticket, json args = json::object()) {
        args["sessionId"] = ticket;
        args["appVersion"] = "1.2.3";
        args["platform"] = "Linux";
        return args;
    }

    std::unique_ptr<server::HttpService> service_;
};

TEST_F(HttpServiceTest, LoginAddCurrencyAndProfile) {
    auto client = Client();
    auto login = client.Post("/v1/login", R"({"customId":"http/user+1"})", "application/json");
    ASSERT_TRUE(login);
    ASSERT_EQ(login->status, 200);
    const json body = json::parse(login->body);
    EXPECT_TRUE(body["newlyCreated"].get<bool>());
    EXPECT_FALSE(body["playerId"].get<std::string>().empty());
    const std::string ticket = body["sessionTicket"];

    auto add = client.Post("/v1/function/addCurrency?generateEvent=true", Bearer(ticket),
                           Args(ticket, {{"currencyId", "SC"}, {"amount", 25}}).dump(), "application/json");
    ASSERT_TRUE(add);
    ASSERT_EQ(add->status, 200) << add->body;
    EXPECT_EQ(json::parse(add->body), json({{"functionResult", {{"balance", 125}}}, {"scriptError", nullptr}}));

    auto profile = client.Post("/v1/function/getUserProfile", Bearer(ticket), Args(ticket).dump(), "application/json");
    ASSERT_TRUE(profile);
    ASSERT_EQ(profile->status, 200);
    EXPECT_EQ(json::parse(profile->body)["functionResult"]["profile"]["currency"]["VirtualCurrency"]["SC"], 125);

    auto unknown = client.Post("/v1/function/nothingHere", Bearer(ticket), Args(ticket).dump(), "application/json");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(json::parse(unknown->body)["scriptError"]["name"], "FunctionNotFound");

    auto write = client.Post("/v1/userdata", Bearer(ticket),
                             json({{"data", {{"tutorials", R"({"hard":[0]})"}, {"locations", {{"unlockedLocations", {"1"}}}}}}}).dump(),
                             "application/json");
    ASSERT_TRUE(write);
    EXPECT_EQ(write->status, 200) << write->body;
    ticket_ = ticket;
    EXPECT_EQ(Profile()["tutorials"]["hard"], json::array({0}));

    auto time = client.Get("/v1/time");
    ASSERT_TRUE(time);
    EXPECT_EQ(json::parse(time->body)["serverTime"], server::FormatDate(clock_.Now()));
    auto health = client.Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

TEST_F(HttpServiceTest, FailuresCarryTheFailureRecord) {
    const std::string ticket = LoginOverHttp("http/user+2");
    auto client = Client();
    struct Case {
        const char* what;
        std::function<httplib::Result()> send;
        int status;
        const char* errorName;
    };
    const std::string big(1024 * 1024 + 16, ' ');
    const std::vector<Case> cases = {
        {"no ticket", [&] { return client.Post("/v1/function/getUserProfile", Args(ticket).dump(), "application/json"); },
         401, "NotAuthenticated"},
        {"unknown ticket",
         [&] { return client.Post("/v1/function/getUserProfile", Bearer("00ff"), Args(ticket).dump(), "application/json"); },
         401, "NotAuthenticated"},
        {"user data without ticket", [&] { return client.Post("/v1/userdata", R"({"data":{}})", "application/json"); },
         401, "NotAuthenticated"},
        {"unknown user-data key",
         [&] { return client.Post("/v1/userdata", Bearer(ticket), R"({"data":{"progress":"{}"}})", "application/json"); },
         400, "InvalidParams"},
        {"malformed login", [&] { return client.Post("/v1/login", "{oops", "application/json"); }, 400, "InvalidParams"},
        {"malformed arguments",
         [&] { return client.Post("/v1/function/getUserProfile", Bearer(ticket), "[1]", "application/json"); }, 400,
         "InvalidParams"},
        {"origin header",
         [&] { return client.Get("/v1/health", httplib::Headers{{"Origin", "http://evil.example"}}); }, 403, "Forbidden"},
        {"other host", [&] { return client.Get("/v1/health", httplib::Headers{{"Host", "localhost"}}); }, 403, "Forbidden"},
        {"body over 1 MB",
         [&] { return client.Post("/v1/function/getUserProfile", Bearer(ticket), big, "application/json"); }, 413,
         "RequestTooLarge"},
        {"unknown route", [&] { return client.Get("/v1/other"); }, 404, "NotFound"},
    };
    for (const auto& c : cases) {
        auto res = c.send();
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        const json body = json::parse(res->body, nullptr, false);
        ASSERT_TRUE(body.is_object()) << c.what << ": " << res->body;
        EXPECT_EQ(body["httpCode"], c.status) << c.what;
        EXPECT_EQ(body["errorName"], c.errorName) << c.what;
        EXPECT_TRUE(body["errorCode"].is_number_integer()) << c.what;
        EXPECT_TRUE(body["errorMessage"].is_string()) << c.what;
    }

    Server().Faults().Push(server::FaultKind::Timeout);
    auto timedOut = client.Post("/v1/function/getUserProfile", Bearer(ticket), Args(ticket).dump(), "application/json");
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(timedOut->status, 408);
    EXPECT_EQ(json::parse(timedOut->body)["errorMessage"], "Request timeout");
}

TEST_F(HttpServiceTest, ConcurrentRequestsAreServedOneAtATime) {
    const std::string ticket = LoginOverHttp("http/user+3");
    constexpr int kThreads = 4;
    constexpr int kCalls = 15;
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto client = Client();
            for (int i = 0; i < kCalls; ++i) {
                const json args = Args(ticket, {{"currencyId", "HC"}, {"amount", 1}, {"requestId", fmt::format("{}-{}", t, i)}});
                auto res = client.Post("/v1/function/addCurrency", Bearer(ticket), args.dump(), "application/json");
                if (res && res->status == 200) ++ok;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ok.load(), kThreads * kCalls);
    auto client = Client();
    auto res = client.Post("/v1/function/getUserProfile", Bearer(ticket), Args(ticket).dump(), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(json::parse(res->body)["functionResult"]["profile"]["currency"]["VirtualCurrency"]["HC"], 10 + kThreads * kCalls);
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

TEST_F(BackendFixture, StoppingABoundServiceThatNeverRanReleasesItsPort) {
    server::HttpService first(Server(), server::HttpService::Settings{0, 1, 1024 * 1024});
    ASSERT_TRUE(first.Bind());
    const int port = first.Port();
    first.Stop();
    // The port is free again: a new service binds it, and nothing hangs on the old socket.
    server::HttpService second(Server(), server::HttpService::Settings{port, 1, 1024 * 1024});
    EXPECT_TRUE(second.Bind());
    second.Stop();
}

}  // namespace
}  // namespace servertest
