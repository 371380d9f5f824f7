/*
 * Signs in with two backend calls in a row, the custom-id login and then the server time, and
 * reports success only after both. The callbacks and the partial result wait in members between
 * the steps, so there is room for one login at a time: a second Login replaces the callbacks of
 * the first.
 */
#include "backend/LoginClientApi.hpp"

#include "engine/core/Log.hpp"

namespace ClientApi {

LoginClientApi::LoginClientApi(::ClientApi::ApiRequestQueue& queue, platform::backend::IBackendClient& backend)
    : ClientApi(queue), backend_(backend) {}

void LoginClientApi::Login(const std::string& userId, SuccessCallback success, RequestErrorCallback fail) {
    success_ = std::move(success);
    fail_ = std::move(fail);
    auto alive = AliveToken();
    backend_.LoginWithCustomId(
        userId, true,
        [this, alive](const platform::backend::LoginResult& result) {
            // The token is tested before `this` is used, since the backend may answer after this
            // client is gone.
            if (!alive.expired()) OnLoginSuccess(result);
        },
        [this, alive](const platform::backend::BackendFailure& failure) {
            if (!alive.expired()) OnFailure("sign-in", failure);
        });
}

void LoginClientApi::Reset() {
    success_ = nullptr;
    fail_ = nullptr;
}

void LoginClientApi::OnLoginSuccess(const platform::backend::LoginResult& result) {
    engine::log::Info("Login: signed in as player {} (new account: {})", result.playerId, result.newlyCreated);
    // The backend keeps only the newest session, so the queue follows every sign-in.
    ApiRequestQueue().SetSessionId(result.sessionTicket);
    // Reports an earlier run left unanswered go out first (the profile that follows holds them).
    ApiRequestQueue().OnSignedIn(result.playerId);
    // The queue has its new ticket by now, even if no login is pending; only the server-time step
    // is skipped.
    if (!IsPending()) return;
    model_.NewUser = result.newlyCreated;
    playerId_ = result.playerId;
    auto alive = AliveToken();
    backend_.GetServerTime(
        [this, alive](platform::backend::UtcTime time) {
            if (!alive.expired()) OnServerTime(time);
        },
        [this, alive](const platform::backend::BackendFailure& failure) {
            if (!alive.expired()) OnFailure("server time", failure);
        });
}

void LoginClientApi::OnServerTime(platform::backend::UtcTime time) {
    model_.ServerTime = Core::DateTime::FromUnixMilliseconds(time.time_since_epoch().count());
    engine::log::Info("Get Server Time: {}", model_.ServerTime.ToIsoString());
    // The callback is moved out and the members are cleared before it runs, so it can start
    // another Login without Reset wiping the new callbacks.
    SuccessCallback success = std::move(success_);
    Reset();
    if (success) success(playerId_, model_);
}

void LoginClientApi::OnFailure(const char* what, const platform::backend::BackendFailure& failure) {
    engine::log::Error("Login: {} failed: {} (error {} {})", what, failure.httpStatus, failure.errorCode,
                       failure.errorName);
    // A failed server-time request also ends here, after the queue has taken the new session
    // ticket. The callback is detached first for the same reason as on success.
    RequestErrorCallback fail = std::move(fail_);
    Reset();
    if (fail) fail(BackendErrorExtensions::GetRequestError(failure));
}

}  // namespace ClientApi
