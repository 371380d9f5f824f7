// A headless run against a backend in another process (here: on a thread, over loopback HTTP,
// behind a relay that makes every round trip take real time).

#include "app/Application.hpp"
#include "backend/BackendClientTestSupport.hpp"
#include "server/HttpService.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

// Forwards every request to the backend after a real pause.
class SlowRelay {
public:
    SlowRelay(int backendPort, std::chrono::milliseconds pause) : backendPort_(backendPort), pause_(pause) {
        auto forward = [this](const httplib::Request& request, httplib::Response& response) {
            std::this_thread::sleep_for(pause_);
            httplib::Client client("127.0.0.1", backendPort_);
            httplib::Headers headers;
            for (const auto& [name, value] : request.headers) {
                if (name == "Authorization") headers.emplace(name, value);
            }
            const std::string type = request.get_header_value("Content-Type");
            auto answer = request.method == "GET"
                              ? client.Get(request.path, headers)
                              : client.Post(request.path, headers, request.body, type.empty() ? "application/json" : type);
            if (!answer) {
                response.status = 502;
                return;
            }
            response.status = answer->status;
            response.set_content(answer->body, answer->get_header_value("Content-Type"));
        };
        server_.Get(".*", forward);
        server_.Post(".*", forward);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~SlowRelay() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int Port() const { return port_; }

private:
    int backendPort_;
    std::chrono::milliseconds pause_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// The simulated clock waits for a real backend's answers, so a slow round trip does not use up
// the simulated minute that the run allows for reaching the map.
TEST(HeadlessRealBackend, TheSimulatedClockWaitsForTheBackendAndTheMapIsReached) {
    testsupport::TempDir temp;
    auto game = backendtest::OpenServer(temp.Path() / "server", testsupport::SourceDir() / "assets");
    ASSERT_TRUE(game);
    server::HttpService http(*game, {});
    ASSERT_TRUE(http.Start());
    SlowRelay relay(http.Port(), std::chrono::milliseconds(40));
    ASSERT_GT(relay.Port(), 0);

    App::LaunchOptions options;
    options.Headless = true;
    options.UntilMap = true;
    options.DataDir = temp.Path() / "data";
    options.AssetsDir = testsupport::SourceDir() / "assets";
    options.BackendUrl = "http://127.0.0.1:" + std::to_string(relay.Port());
    {
        App::Application app(options);
        ASSERT_TRUE(app.Start());
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(app.MapReachedCount(), 1);
        // The simulated time is what the loading itself waits (about its delays), not the real
        // round trips: well under the minute allowed.
        EXPECT_LT(app.Loop().Time().unscaledTime, 30.0);
    }
    http.Stop();
}

}  // namespace
