#pragma once
// The game's view of its backend: sign-in with a custom id, server time, named server functions
// with a JSON argument object, user-data documents and a health probe.
//
// Every call returns at once. Later, on the main thread and from the frame loop (never inside
// the call, and never in the frame the call was made in), exactly one of its two callbacks runs:
// the success callback with the answer, or the failure callback with the failure record. A
// client that is destroyed first drops its pending answers without calling anything.
//
// The client keeps the session ticket of its last successful sign-in and sends it with every
// server function and user-data call; it never logs the ticket or the custom id.

#include "engine/core/SharedValue.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class FrameLoop;
}

namespace platform::backend {

// UTC, millisecond precision.
using UtcTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::milliseconds>;

// A transport-level failure of any call.
struct BackendFailure {
    int httpCode = 0;
    std::string httpStatus;
    int errorCode = 0;          // the backend's numeric error code ...
    std::string errorName;      // ... and its name, e.g. "DataUpdateRateExceeded"
    std::string errorMessage;   // e.g. "Request timeout"
};

struct LoginResult {
    std::string playerId;
    std::string sessionTicket;
    bool newlyCreated = false;
};

// Which revision of the server functions runs a call.
enum class RevisionSelection { Live = 0, Latest = 1, Specific = 2 };

struct ExecuteFunctionRequest {
    std::string FunctionName;
    nlohmann::json FunctionParameter;              // a JSON object, or null for none
    std::optional<bool> GeneratePlayStreamEvent;   // ask the backend to record an event for the call
    std::optional<::platform::backend::RevisionSelection> RevisionSelection;
    std::optional<int> SpecificRevision;
};

// The server function itself failed (unknown function, exception inside it).
struct ScriptExecutionError {
    std::string Error;    // the error's name
    std::string Message;
};

struct ExecuteFunctionResult {
    engine::json::SharedValue FunctionResult;  // read-only; may be shared with the backend in this process
    std::optional<ScriptExecutionError> Error;
};

struct UpdateUserDataRequest {
    std::map<std::string, std::string> Data;   // user-data key -> JSON text of the document
    std::vector<std::string> KeysToRemove;
    std::optional<std::string> Permission;
};

// Extra request headers a caller may pass through (this game passes none).
using ExtraHeaders = std::map<std::string, std::string>;

using FailureCallback = std::function<void(const BackendFailure&)>;

class IBackendClient {
public:
    virtual ~IBackendClient() = default;

    // Signs in; on success the client keeps the answer's session ticket for later calls.
    virtual void LoginWithCustomId(const std::string& customId, bool createAccount,
                                   std::function<void(const LoginResult&)> success, FailureCallback failure) = 0;
    virtual void GetServerTime(std::function<void(UtcTime)> success, FailureCallback failure) = 0;
    virtual void ExecuteFunction(const ExecuteFunctionRequest& request,
                                 std::function<void(const ExecuteFunctionResult&)> success, FailureCallback failure,
                                 const ExtraHeaders& extraHeaders = {}) = 0;
    virtual void UpdateUserData(const UpdateUserDataRequest& request, std::function<void()> success,
                                FailureCallback failure, const ExtraHeaders& extraHeaders = {}) = 0;
    // Asks whether the backend answers at all, giving up after `timeoutSeconds`; `done` gets the
    // answer (true: reached). Never fails otherwise.
    virtual void ProbeHealth(double timeoutSeconds, std::function<void(bool reached)> done) = 0;

    // The consent region lookup (GET /v1/region): `done` gets the HTTP status (0: not reached or
    // timed out) and the body, at most kMaxRegionBodyBytes (a longer body counts as not reached).
    static constexpr std::size_t kMaxRegionBodyBytes = 16 * 1024;
    virtual void LookupRegion(double timeoutSeconds, std::function<void(int status, std::string body)> done) {
        (void)timeoutSeconds;
        if (done) done(0, {});
    }

    // Calls made whose answer has not been delivered yet.
    virtual std::size_t PendingCount() const = 0;
};

// The failure records this game's transports make themselves.
BackendFailure RequestTimeoutFailure();  // 408 "Request timeout": repeated by the request queue
BackendFailure NotSignedInFailure();     // 401 "NotAuthenticated": no sign-in yet

struct BackendClientOptions {
    // Empty: the embedded backend. Otherwise "http://127.0.0.1:<port>" of a running merge-backend
    // (any other host is refused).
    std::string url;
    // Embedded: the backend's data folder (its database) and the game's design folder (assets/).
    std::string dataDir;
    std::string designDir;
    // Embedded: answers are held back this many seconds of real time (0: the next frame).
    double latencySeconds = 0.0;
    // Embedded: the country code the consent region lookup answers ("none": no dialog).
    std::string regionCountry = "none";
    // Embedded: the backend's clock runs this many seconds ahead of the system clock.
    double clockOffsetSeconds = 0.0;
    // Embedded: the key the store front signs its receipts with (empty: no purchase is redeemed).
    std::string receiptKey;
    // HTTP: give up on a call after this many seconds ("Request timeout").
    double requestTimeoutSeconds = 10.0;
};

// The transport the options name, answering through `loop`'s frames; null (with an error
// logged) when the options are refused or the embedded backend cannot be opened.
std::unique_ptr<IBackendClient> MakeBackendClient(engine::FrameLoop& loop, const BackendClientOptions& options);

}  // namespace platform::backend
