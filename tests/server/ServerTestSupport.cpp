/*
 * Sets up and drives a real backend for the tests. The fixture writes a small design, opens a
 * GameServer over temporary folders and a hand-moved clock, and keeps the ticket of the last login
 * for later calls. Function calls go through Call, which fills in the client's members, and
 * CallOk, which unwraps the result. Reopen swaps the backend while folders and clock stay, so
 * stored state can be checked across a restart. The log capture adds its own sink to the backend's
 * logger for as long as it lives.
 */
#include "ServerTestSupport.hpp"

namespace servertest {

void WriteDesign(const std::filesystem::path& dir) {
    testsupport::WriteSmallDesign(dir, R"({
        "cells":[{"x":1,"y":2,"r":7},{"x":-2,"y":0,"r":5},{"x":-2,"y":-1,"r":5}],
        "items":{"elements":[{"d":"50001","r":5}],"chests":[{"d":"60001","r":7,"il":0,"gs":0}]}})",
                                  "1.2.0");
}

class BackendLogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Returns a copy made under the mutex that base_sink holds while it calls sink_it_, so a line
    // logged meanwhile cannot disturb the reader.
    std::vector<std::pair<spdlog::level::level_enum, std::string>> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The payload is only a view into the message being logged, so its text is copied.
        lines_.emplace_back(msg.level, std::string(msg.payload.data(), msg.payload.size()));
    }
    void flush_() override {}

private:
    std::vector<std::pair<spdlog::level::level_enum, std::string>> lines_;
};

BackendLogCapture::BackendLogCapture() : sink_(std::make_shared<Sink>()) {
    server::log::SetLevel(spdlog::level::debug);
    server::log::AddSink(sink_);
}

BackendLogCapture::~BackendLogCapture() {
    server::log::RemoveSink(sink_);
    server::log::SetLevel(spdlog::level::info);
}

std::vector<std::string> BackendLogCapture::Lines() const {
    std::vector<std::string> out;
    for (auto& [level, text] : sink_->Lines()) out.push_back(text);
    return out;
}

int BackendLogCapture::Count(spdlog::level::level_enum level, const std::string& needle) const {
    int count = 0;
    for (auto& [l, text] : sink_->Lines()) count += (l == level && text.find(needle) != std::string::npos) ? 1 : 0;
    return count;
}

BackendFixture::BackendFixture() {
    WriteDesign(design_.Path());
    options_.minimalAppVersion = "1.2.0";
    Reopen(options_);
}

// The old backend is destroyed before the new one is built, so the two never have the data folder
// open together.
void BackendFixture::Reopen(std::optional<server::ServerOptions> options) {
    server_.reset();
    server::GameServer::Config config;
    config.dataDir = data_.Path();
    config.designDir = design_.Path();
    config.options = options;
    config.clock = clock_.AsClock();
    server_ = std::make_unique<server::GameServer>(std::move(config));
}

server::LoginResult BackendFixture::LoginOk(const std::string& customId) {
    auto result = server_->Login(customId, true);
    EXPECT_TRUE(result.ok());
    // ASSERT_ macros need a void function, so a failed login is recorded above and an empty result
    // returned; ticket_ then keeps its old value.
    if (!result.ok()) return {};
    ticket_ = result.value().sessionTicket;
    return result.value();
}

server::Result<server::FunctionAnswer> BackendFixture::Call(const std::string& name, json args,
                                                            const std::string& ticket) {
    const std::string t = ticket.empty() ? ticket_ : ticket;
    // A sessionId or appVersion given by the test is kept, so a test can send a wrong one;
    // "platform" is always overwritten.
    if (!args.contains("sessionId")) args["sessionId"] = t;
    if (!args.contains("appVersion")) args["appVersion"] = "1.2.3";
    args["platform"] = "Linux";
    return server_->ExecuteFunction(t, name, args.dump());
}

json BackendFixture::CallOk(const std::string& name, json args) {
    auto result = Call(name, std::move(args));
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.failure().errorMessage);
    if (!result.ok()) return nullptr;
    // A script error fails the test, but a refusal inside the function result does not: it is
    // returned for the caller to check.
    EXPECT_FALSE(result.value().scriptError.has_value());
    return result.value().functionResult.value_or(nullptr);
}

json BackendFixture::Profile() { return CallOk("getUserProfile")["profile"]; }

}  // namespace servertest
