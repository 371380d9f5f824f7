// The consent region lookup route answers from its setting, without a ticket.

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>

#include "ServerTestSupport.hpp"
#include "server/HttpService.hpp"

namespace servertest {
namespace {

// Uses the fixture for its folders and clock; the test replaces the backend itself, since Reopen
// takes no region.
class RegionRouteTest : public BackendFixture {};

TEST_F(RegionRouteTest, AnswersTheConfiguredCountryWithItsDialogType) {
    // On POSIX systems a write to a closed socket would otherwise end the whole test process.
    std::signal(SIGPIPE, SIG_IGN);
    struct Case {
        const char* country;
        const char* dialogType;
    } cases[] = {{"none", "none"}, {"fr", "gdpr"}, {"", "none"}};
    for (const auto& c : cases) {
        // The previous backend goes before the next one opens the same data folder.
        server_.reset();
        server::GameServer::Config config;
        config.dataDir = data_.Path();
        config.designDir = design_.Path();
        config.clock = clock_.AsClock();
        config.region = server::RegionSetting::ForCountry(c.country);
        server_ = std::make_unique<server::GameServer>(std::move(config));
        server::HttpService service(Server(), server::HttpService::Settings{0, 1, 1024 * 1024});
        ASSERT_TRUE(service.Start());
        httplib::Client client("127.0.0.1", service.Port());
        client.set_read_timeout(10);
        const auto res = client.Get("/v1/region");
        // httplib gives an empty result when the request fails, so this must hold before res is
        // dereferenced.
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        const auto body = json::parse(res->body);
        EXPECT_EQ(body["country"], std::string(c.country).empty() ? "none" : c.country);
        EXPECT_EQ(body["dialogType"], c.dialogType);
        EXPECT_EQ(body["minAge"], 16);
        // The service works on the backend that the next turn destroys, so it is stopped first.
        service.Stop();
    }
}

}  // namespace
}  // namespace servertest
