/*
 * Stands in for the network in the backend-client tests: calls are recorded and answered only when
 * the test says so. Each transport method packs its callbacks into a Call and appends it to one
 * queue; the answering methods take the oldest entry and post its callback through a pump tied to
 * the frame loop. The fixture drives that loop from a manual clock, running the scheduler in one
 * phase and the request queue's late pass in another. A test therefore steps so that the request
 * queue sends, answers, and steps again so that the callbacks run.
 */
#include "BackendClientTestSupport.hpp"

#include "backend/ApiRequestSettings.hpp"

namespace backendtest {

void WriteDesign(const std::filesystem::path& dir) {
    testsupport::WriteSmallDesign(dir, R"({"cells":[],"items":{}})", "1.0.0");
}

std::shared_ptr<server::GameServer> OpenServer(const std::filesystem::path& dataDir,
                                               const std::filesystem::path& designDir) {
    server::GameServer::Config config;
    config.dataDir = dataDir;
    config.designDir = designDir;
    return std::make_shared<server::GameServer>(std::move(config));
}

// --- the scripted transport ---------------------------------------------------------------------

void ScriptedBackend::LoginWithCustomId(const std::string&, bool,
                                        std::function<void(const platform::backend::LoginResult&)> success,
                                        platform::backend::FailureCallback failure) {
    // Only the callbacks that fit the kind are filled. SucceedWith depends on this, as it calls
    // whichever ones are set and never looks at kind.
    Call call;
    call.kind = "login";
    call.onLogin = std::move(success);
    call.onFailure = std::move(failure);
    calls.push_back(std::move(call));
}

void ScriptedBackend::GetServerTime(std::function<void(platform::backend::UtcTime)> success,
                                    platform::backend::FailureCallback failure) {
    Call call;
    call.kind = "time";
    call.onTime = std::move(success);
    call.onFailure = std::move(failure);
    calls.push_back(std::move(call));
}

void ScriptedBackend::ExecuteFunction(const platform::backend::ExecuteFunctionRequest& request,
                                      std::function<void(const platform::backend::ExecuteFunctionResult&)> success,
                                      platform::backend::FailureCallback failure,
                                      const platform::backend::ExtraHeaders&) {
    Call call;
    call.kind = "function";
    call.function = request;
    call.onResult = std::move(success);
    call.onFailure = std::move(failure);
    // This copy outlives the answer: TakeOldest removes the Call, while a test can still read the
    // request from sent afterwards.
    sent.push_back(request);
    calls.push_back(std::move(call));
}

void ScriptedBackend::UpdateUserData(const platform::backend::UpdateUserDataRequest& request,
                                     std::function<void()> success, platform::backend::FailureCallback failure,
                                     const platform::backend::ExtraHeaders&) {
    Call call;
    call.kind = "userdata";
    call.userData = request;
    call.onSaved = std::move(success);
    call.onFailure = std::move(failure);
    calls.push_back(std::move(call));
}

void ScriptedBackend::ProbeHealth(double timeoutSeconds, std::function<void(bool)> done) {
    Call call;
    call.kind = "probe";
    call.onProbe = std::move(done);
    probeTimeouts.push_back(timeoutSeconds);
    calls.push_back(std::move(call));
}

ScriptedBackend::Call ScriptedBackend::TakeOldest() {
    // EXPECT_FALSE records the failure but lets the function go on, so the second check is needed
    // before front(), which is undefined on an empty deque. The empty Call returned instead has no
    // callbacks, so answering it calls nothing.
    EXPECT_FALSE(calls.empty()) << "no call to answer";
    if (calls.empty()) return {};
    Call call = std::move(calls.front());
    calls.pop_front();
    return call;
}

void ScriptedBackend::Succeed(json functionResult) {
    platform::backend::ExecuteFunctionResult result;
    result.FunctionResult = std::move(functionResult);
    SucceedWith(std::move(result));
}

// The result matters to function calls only. The other kinds get the fixed values below, so
// Succeed() without an argument also answers a login, time, probe or user data call.
void ScriptedBackend::SucceedWith(platform::backend::ExecuteFunctionResult result) {
    Call call = TakeOldest();
    pump_.Begin();
    // The lambda runs in a later frame, after these locals are gone, so it holds its own copies of
    // the call and the result.
    pump_.Post(pump_.CurrentFrame(), 0.0, [call, result] {
        if (call.onResult) call.onResult(result);
        if (call.onSaved) call.onSaved();
        if (call.onLogin) call.onLogin(platform::backend::LoginResult{"PLAYER1", "ticket-secret", true});
        // These milliseconds are 2023-11-14T22:13:20.000Z, the time the login test looks for in
        // the log.
        if (call.onTime) call.onTime(platform::backend::UtcTime(std::chrono::milliseconds(1'700'000'000'000)));
        if (call.onProbe) call.onProbe(true);
    });
}

void ScriptedBackend::Fail(platform::backend::BackendFailure failure) {
    Call call = TakeOldest();
    pump_.Begin();
    pump_.Post(pump_.CurrentFrame(), 0.0, [call, failure] {
        // A probe has no failure callback, so its failure is told as false through onProbe, which
        // is empty for the other kinds.
        if (call.onFailure) call.onFailure(failure);
        if (call.onProbe) call.onProbe(false);
    });
}

platform::backend::BackendFailure Failure(int httpCode, std::string errorName, std::string message) {
    // The status text is made from the code, so 503 gives "Status 503". The fixed 1 is the value
    // that clients see as ServerError.
    return platform::backend::BackendFailure{httpCode, "Status " + std::to_string(httpCode), 1, std::move(errorName),
                                             std::move(message)};
}

// --- the loop fixture ---------------------------------------------------------------------------

LoopFixture::LoopFixture() {
    bus_.DeclareSignal<Signals::UI::ShowWindowSignal>().OptionalSubscriber();
    windowConnection_ =
        bus_.Connect<Signals::UI::ShowWindowSignal>([this](const Signals::UI::ShowWindowSignal& s) { windows_.push_back(s); });
    loop_.Add(engine::FramePhase::Coroutines, [this](const engine::FrameTime& frame) { scheduler_.RunFrame(frame); });
    loop_.Add(engine::FramePhase::LateUpdate, [this](const engine::FrameTime&) {
        // The loop may run with no queue, before MakeQueue or after a test has reset it.
        if (queue_) queue_->LateTick();
    });
    // The settings are reached through a static function and so outlive a fixture. Clearing them
    // here and in the destructor keeps one test's revision choice out of the next test's requests.
    ClientApi::ApiRequestSettings::UpdateSettings(std::nullopt);
}

LoopFixture::~LoopFixture() {
    queue_.reset();
    ClientApi::ApiRequestSettings::UpdateSettings(std::nullopt);
}

void LoopFixture::MakeQueue(platform::backend::IBackendClient& backend, ClientApi::ApiRequestQueue::Settings settings) {
    // Assigning destroys any earlier queue, so clients must be made after this call and be gone
    // before another one.
    queue_ = std::make_unique<ClientApi::ApiRequestQueue>(backend, bus_, guids_, std::move(settings));
}

void LoopFixture::Step(int frames, double delta) {
    for (int i = 0; i < frames; ++i) {
        clock_.Advance(delta);
        loop_.Step();
    }
}

bool LoopFixture::StepUntil(const std::function<bool()>& done, double seconds, double delta) {
    const double end = clock_.NowSeconds() + seconds;
    // The condition is tested before the time limit, so one that turns true in the last frame
    // still counts, and one that already holds runs no frame. Time is the manual clock's: 10
    // seconds at 1/60 is about 600 frames, however fast they run. With a delta of 0 the clock
    // stands still and only the condition can end the loop.
    while (!done()) {
        if (clock_.NowSeconds() >= end) return false;
        Step(1, delta);
    }
    return true;
}

}  // namespace backendtest
