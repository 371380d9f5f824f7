#pragma once
// Signs the player in with the custom id this device keeps, then reads the server time. Neither
// call passes through the request queue. The sign-in answer's session ticket becomes the queue's
// SessionId. Only the player id and the new-account flag are logged, never the ticket or the
// custom id.
//
// At most one login is pending: a second Login before the first has finished replaces the
// callbacks, and the first answer to come calls the newest ones; after that they are cleared, so
// a late answer calls nothing.

#include "app/time/DateTime.hpp"
#include "backend/ClientApi.hpp"

#include <functional>
#include <string>

namespace ClientApi {

struct LoginClientModel {
    bool NewUser = false;                        // the backend created the account at this login
    Core::DateTime ServerTime = Core::DateTime::MinValue();  // the backend's clock, read after login
};

class LoginClientApi : public ClientApi {
public:
    using SuccessCallback = std::function<void(const std::string& playerId, const LoginClientModel& model)>;

    LoginClientApi(::ClientApi::ApiRequestQueue& queue, platform::backend::IBackendClient& backend);

    void Login(const std::string& userId, SuccessCallback success, RequestErrorCallback fail);
    // Forgets both pending callbacks.
    void Reset();

    const std::string& BackendPlayerId() const { return playerId_; }
    const LoginClientModel& Model() const { return model_; }
    bool IsPending() const { return static_cast<bool>(success_) || static_cast<bool>(fail_); }

private:
    void OnLoginSuccess(const platform::backend::LoginResult& result);
    void OnServerTime(platform::backend::UtcTime time);
    void OnFailure(const char* what, const platform::backend::BackendFailure& failure);

    platform::backend::IBackendClient& backend_;
    LoginClientModel model_;
    SuccessCallback success_;
    RequestErrorCallback fail_;
    std::string playerId_;
};

}  // namespace ClientApi
