#pragma once
// Shared pieces of the backend tests: a small design folder, a hand-moved clock, a log capture
// on the backend's logger, and a helper that calls a function as the client's queue does.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/base_sink.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/GameServer.hpp"
#include "server/Log.hpp"
#include "support/TestSupport.hpp"

namespace servertest {

using nlohmann::json;

// Levels begin at 0, 10, 30 and 60 experience; energy: max 10, +2 every 60 s.
void WriteDesign(const std::filesystem::path& dir);

class ManualClock {
public:
    ManualClock() : now_(std::make_shared<server::TimePoint>(server::ParseDate("2024-03-01T10:00:00Z").value())) {}
    server::Clock AsClock() const {
        auto now = now_;
        return [now] { return *now; };
    }
    server::TimePoint Now() const { return *now_; }
    void Advance(std::chrono::seconds by) { *now_ += by; }

private:
    std::shared_ptr<server::TimePoint> now_;
};

// Every line the backend logs while it lives, at every level.
class BackendLogCapture {
public:
    BackendLogCapture();
    ~BackendLogCapture();
    std::vector<std::string> Lines() const;
    int Count(spdlog::level::level_enum level, const std::string& needle) const;

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

// A design folder, a data folder, a clock and one backend over them.
class BackendFixture : public ::testing::Test {
protected:
    BackendFixture();
    server::GameServer& Server() { return *server_; }
    void Reopen(std::optional<server::ServerOptions> options = std::nullopt);
    server::LoginResult LoginOk(const std::string& customId = "device-id/with+chars==");
    // Calls `name` with the identification members the client's queue adds.
    server::Result<server::FunctionAnswer> Call(const std::string& name, json args = json::object(),
                                                const std::string& ticket = {});
    // The function result of a call that must succeed at transport level.
    json CallOk(const std::string& name, json args = json::object());
    json Profile();

    testsupport::TempDir design_;
    testsupport::TempDir data_;
    ManualClock clock_;
    server::ServerOptions options_;
    std::unique_ptr<server::GameServer> server_;
    std::string ticket_;
};

}  // namespace servertest
