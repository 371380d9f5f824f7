/*
 * Answers backend calls from a game server in the same process, while keeping the timing of a
 * remote one. Each call is packed into a closure and handed to the answer pump by Schedule; for
 * most calls the server work itself runs at delivery, just before the callback. Login stores the
 * session ticket that later function and user-data calls present. Callbacks may be empty and are
 * tested before use.
 */
#include "platform/backend/EmbeddedBackendClient.hpp"

#include "engine/core/Log.hpp"
#include "server/GameServer.hpp"

#include <cmath>
#include <utility>

namespace platform::backend {
namespace {

BackendFailure FromServer(const server::Failure& failure) {
    return BackendFailure{failure.httpCode, failure.httpStatus, failure.errorCode, failure.errorName,
                          failure.errorMessage};
}

}  // namespace

// Built without asking the server, but with the server's own error code and name, so it reads like
// a failure the server reported.
BackendFailure RequestTimeoutFailure() {
    return BackendFailure{408, "Request Timeout", static_cast<int>(server::ErrorCode::RequestTimeout),
                          server::ErrorCodeName(server::ErrorCode::RequestTimeout), "Request timeout"};
}

BackendFailure NotSignedInFailure() {
    return BackendFailure{401, "Unauthorized", static_cast<int>(server::ErrorCode::NotAuthenticated),
                          server::ErrorCodeName(server::ErrorCode::NotAuthenticated), "Session ticket invalid"};
}

EmbeddedBackendClient::EmbeddedBackendClient(engine::FrameLoop& loop, std::shared_ptr<server::GameServer> server,
                                             Settings settings)
    : server_(std::move(server)), pump_(loop) {
    SetLatency(settings.latencySeconds);
}

EmbeddedBackendClient::~EmbeddedBackendClient() = default;

void EmbeddedBackendClient::SetLatency(double seconds) {
    // The finite test also catches NaN, which would pass the comparison with zero and then make
    // every due time NaN, so that no answer would ever be due.
    if (!std::isfinite(seconds) || seconds < 0.0) {
        engine::log::Warning("Embedded backend: invalid latency {}; answers come on the next frame.", seconds);
        seconds = 0.0;
    }
    // Applies to calls scheduled from now on; those already queued keep their due time.
    latencySeconds_ = seconds;
}

server::FaultQueue& EmbeddedBackendClient::Faults() { return server_->Faults(); }

// Begin and Post come as a pair, so the pump never sees a call on its way and does not wait. With
// a latency of 0.2, a call made at 10.0 is due at 10.2; with 0 it still waits for the next frame.
void EmbeddedBackendClient::Schedule(std::function<void()> work) {
    pump_.Begin();
    pump_.Post(pump_.CurrentFrame(), pump_.Now() + latencySeconds_, std::move(work));
}

void EmbeddedBackendClient::LoginWithCustomId(const std::string& customId, bool createAccount,
                                              std::function<void(const LoginResult&)> success,
                                              FailureCallback failure) {
    Schedule([this, customId, createAccount, success = std::move(success), failure = std::move(failure)] {
        auto result = server_->Login(customId, createAccount);
        if (!result.ok()) {
            if (failure) failure(FromServer(result.failure()));
            return;
        }
        // Stored even when there is no success callback. A failed login returns earlier and leaves
        // the previous ticket in place.
        ticket_ = result.value().sessionTicket;
        if (success) {
            success(LoginResult{result.value().playerId, result.value().sessionTicket, result.value().newlyCreated});
        }
    });
}

// The failure callback is ignored, since reading the server's clock has no failure result here.
void EmbeddedBackendClient::GetServerTime(std::function<void(UtcTime)> success, FailureCallback) {
    Schedule([this, success = std::move(success)] {
        const UtcTime now = server_->ServerTime();
        if (success) success(now);
    });
}

void EmbeddedBackendClient::ExecuteFunction(const ExecuteFunctionRequest& request,
                                            std::function<void(const ExecuteFunctionResult&)> success,
                                            FailureCallback failure, const ExtraHeaders&) {
    // Revision settings travel with the request; this backend has one revision and ignores them.
    const std::string args =
        request.FunctionParameter.is_null() ? std::string("{}") : request.FunctionParameter.dump();
    Schedule([this, name = request.FunctionName, args, event = request.GeneratePlayStreamEvent.value_or(false),
              success = std::move(success), failure = std::move(failure)] {
        // The ticket is read at delivery, not when the call is made: a function call queued right
        // after a login, at the same latency, runs after it and uses the new ticket.
        auto result = server_->ExecuteFunction(ticket_, name, args, event);
        if (!result.ok()) {
            if (failure) failure(FromServer(result.failure()));
            return;
        }
        ExecuteFunctionResult answer;
        answer.FunctionResult = std::move(result.value().functionResult);
        // A script error still counts as an answer and reaches success with Error set; failure is
        // kept for requests the server refused.
        if (result.value().scriptError) {
            answer.Error = ScriptExecutionError{result.value().scriptError->name, result.value().scriptError->message};
        }
        if (success) success(answer);
    });
}

void EmbeddedBackendClient::UpdateUserData(const UpdateUserDataRequest& request, std::function<void()> success,
                                           FailureCallback failure, const ExtraHeaders&) {
    if (!request.KeysToRemove.empty()) {
        engine::log::Warning("Embedded backend: removing user-data keys is not supported; the keys are ignored.");
    }
    // The data is copied into the closure because the request is only a reference and the work
    // runs in a later frame.
    Schedule([this, data = request.Data, success = std::move(success), failure = std::move(failure)] {
        auto result = server_->UpdateUserData(ticket_, data);
        if (!result.ok()) {
            if (failure) failure(FromServer(result.failure()));
            return;
        }
        if (success) success();
    });
}

void EmbeddedBackendClient::LookupRegion(double, std::function<void(int, std::string)> done) {
    // Unlike the other calls, the answer is taken at once and only its delivery is delayed. The
    // status is always 200 and the timeout argument is unused.
    std::string body = server_->Region().Answer().dump();
    Schedule([done = std::move(done), body = std::move(body)]() mutable {
        if (done) done(200, std::move(body));
    });
}

void EmbeddedBackendClient::ProbeHealth(double, std::function<void(bool)> done) {
    // The backend lives in this process: it is reached whenever it answers at all.
    Schedule([done = std::move(done)] {
        if (done) done(true);
    });
}

}  // namespace platform::backend
