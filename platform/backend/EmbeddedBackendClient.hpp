#pragma once
// The default transport: the game's backend runs in-process on the main thread. A call is carried
// out by the pump in a later frame (after the latency setting, in real seconds) and answered
// there, as from a real network. The backend's fault queue is reachable for tests.

#include "platform/backend/AnswerPump.hpp"
#include "platform/backend/IBackendClient.hpp"

#include <memory>
#include <string>

namespace server {
class FaultQueue;
class GameServer;
}  // namespace server

namespace platform::backend {

struct EmbeddedBackendSettings {
    double latencySeconds = 0.0;
};

class EmbeddedBackendClient final : public IBackendClient {
public:
    using Settings = EmbeddedBackendSettings;

    // Uses a backend that the caller shares (tests keep it to look inside).
    EmbeddedBackendClient(engine::FrameLoop& loop, std::shared_ptr<server::GameServer> server, Settings settings = {});
    ~EmbeddedBackendClient() override;

    void LoginWithCustomId(const std::string& customId, bool createAccount,
                           std::function<void(const LoginResult&)> success, FailureCallback failure) override;
    void GetServerTime(std::function<void(UtcTime)> success, FailureCallback failure) override;
    void ExecuteFunction(const ExecuteFunctionRequest& request,
                         std::function<void(const ExecuteFunctionResult&)> success, FailureCallback failure,
                         const ExtraHeaders& extraHeaders = {}) override;
    void UpdateUserData(const UpdateUserDataRequest& request, std::function<void()> success,
                        FailureCallback failure, const ExtraHeaders& extraHeaders = {}) override;
    void LookupRegion(double timeoutSeconds, std::function<void(int status, std::string body)> done) override;
    void ProbeHealth(double timeoutSeconds, std::function<void(bool reached)> done) override;
    std::size_t PendingCount() const override { return pump_.Pending(); }

    // Answers are held back this many seconds of real time (negative or non-finite: 0).
    void SetLatency(double seconds);
    double Latency() const { return latencySeconds_; }
    // The backend's injected faults: the next calls answer with them.
    server::FaultQueue& Faults();
    server::GameServer& Server() { return *server_; }

private:
    void Schedule(std::function<void()> work);

    std::shared_ptr<server::GameServer> server_;
    AnswerPump pump_;
    double latencySeconds_ = 0.0;
    std::string ticket_;  // of the last sign-in; never logged
};

}  // namespace platform::backend
