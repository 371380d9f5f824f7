#pragma once
// Shared pieces of the backend-client tests: a small design folder for the real backend, a frame
// loop on a hand-moved clock with the scheduler and the request queue's late pass wired in, and a
// scripted transport whose answers the test gives by hand.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/localdata/GuidGenerator.hpp"
#include "app/signals/UiSignals.hpp"
#include "backend/ApiRequestQueue.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "platform/backend/AnswerPump.hpp"
#include "platform/backend/IBackendClient.hpp"
#include "server/GameServer.hpp"
#include "support/TestSupport.hpp"

namespace backendtest {

using nlohmann::json;

// The design files the backend needs: a 4x4 map, four levels, energy and a start field.
void WriteDesign(const std::filesystem::path& dir);

std::shared_ptr<server::GameServer> OpenServer(const std::filesystem::path& dataDir,
                                               const std::filesystem::path& designDir);

// A transport that records each call and answers only when the test says so, on a later frame.
class ScriptedBackend final : public platform::backend::IBackendClient {
public:
    struct Call {
        std::string kind;  // "function", "userdata", "login", "time", "probe"
        platform::backend::ExecuteFunctionRequest function;
        platform::backend::UpdateUserDataRequest userData;
        std::function<void(const platform::backend::ExecuteFunctionResult&)> onResult;
        std::function<void()> onSaved;
        std::function<void(const platform::backend::LoginResult&)> onLogin;
        std::function<void(platform::backend::UtcTime)> onTime;
        std::function<void(bool)> onProbe;
        platform::backend::FailureCallback onFailure;
    };

    explicit ScriptedBackend(engine::FrameLoop& loop) : pump_(loop) {}

    void LoginWithCustomId(const std::string&, bool, std::function<void(const platform::backend::LoginResult&)> success,
                           platform::backend::FailureCallback failure) override;
    void GetServerTime(std::function<void(platform::backend::UtcTime)> success,
                       platform::backend::FailureCallback failure) override;
    void ExecuteFunction(const platform::backend::ExecuteFunctionRequest& request,
                         std::function<void(const platform::backend::ExecuteFunctionResult&)> success,
                         platform::backend::FailureCallback failure,
                         const platform::backend::ExtraHeaders& = {}) override;
    void UpdateUserData(const platform::backend::UpdateUserDataRequest& request, std::function<void()> success,
                        platform::backend::FailureCallback failure,
                        const platform::backend::ExtraHeaders& = {}) override;
    void ProbeHealth(double timeoutSeconds, std::function<void(bool)> done) override;
    std::size_t PendingCount() const override { return calls.size(); }

    // Answers the oldest call (in the next frame).
    void Succeed(json functionResult = json::object());
    void SucceedWith(platform::backend::ExecuteFunctionResult result);
    void Fail(platform::backend::BackendFailure failure);
    Call TakeOldest();

    std::deque<Call> calls;
    std::vector<platform::backend::ExecuteFunctionRequest> sent;  // every function request, in order
    std::vector<double> probeTimeouts;

private:
    platform::backend::AnswerPump pump_;
};

platform::backend::BackendFailure Failure(int httpCode, std::string errorName, std::string message);

// A frame loop on a manual clock, the scheduler, a signal bus that records window requests, and
// a request queue over the transport the test sets.
class LoopFixture : public ::testing::Test {
protected:
    LoopFixture();
    ~LoopFixture() override;

    // Makes the queue over `backend`.
    void MakeQueue(platform::backend::IBackendClient& backend, ClientApi::ApiRequestQueue::Settings settings = {});
    // Runs `frames` frames of `delta` seconds each.
    void Step(int frames = 1, double delta = 1.0 / 60.0);
    // Runs frames until `done` or `seconds` of time have passed; true when done.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10.0, double delta = 1.0 / 60.0);

    engine::ManualClock clock_;
    engine::FrameLoop loop_{clock_};
    engine::Scheduler scheduler_;
    engine::Scheduler::ScopedCurrent current_{scheduler_};
    engine::SignalBus bus_;
    Core::Services::GuidGenerator guids_;
    std::vector<Signals::UI::ShowWindowSignal> windows_;
    std::unique_ptr<ClientApi::ApiRequestQueue> queue_;

private:
    engine::ScopedConnection windowConnection_;
};

}  // namespace backendtest
