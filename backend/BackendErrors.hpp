#pragma once
// The error values of the backend clients: the "error" member of a server-function answer, the
// base of every answer class, and the one error value that every client hands to its callers.
//
// The backend clients, the request queue and their wire models live in namespace ClientApi, which
// also holds the client base class ClientApi::ClientApi: inside the namespace, name the models
// as Models::X rather than ClientApi::Models::X.

#include "platform/backend/IBackendClient.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace ClientApi {

// The "error" member of a server-function answer: {"code", "error", "message"}.
struct CloudScriptError {
    int Code = 0;
    std::string Error;    // the error's name, e.g. "ExpiredSessionIdException"
    std::string Message;
};

// The base of every server-function answer class.
struct BackendResponse {
    std::optional<CloudScriptError> Error;  // JSON "error"; absent when the function succeeded
    bool HasError() const { return Error.has_value(); }
};

// Reads "error" when it is an object; a malformed "error" member is taken as a CloudScriptError
// with the members that could be read. Never throws.
void ReadBackendResponse(const nlohmann::json& answer, BackendResponse& response);
// The same, as the reader of a response class that has nothing but "error".
inline void from_json(const nlohmann::json& answer, BackendResponse& response) { ReadBackendResponse(answer, response); }

// The ServerError of a failed server function (a script-execution error).
inline constexpr int kScriptErrorCode = 7777;
// The ServerError (with Name "InvalidResponse") of an answer that could not be read.
inline constexpr int kUnreadableAnswerCode = 0;

struct RequestError {
    int HttpCode = 0;           // of a transport failure; 0 otherwise
    std::string HttpStatus;     // of a transport failure; empty otherwise
    int ServerError = 0;        // the backend's error code, the "code" of "error", or 7777
    std::string Name;
    std::string Message;
    // True only for an answer whose "error" member refused the call; transport failures,
    // unreadable answers and script errors are not refusals.
    bool Refusal = false;
};

namespace BackendErrorExtensions {
RequestError GetRequestError(const platform::backend::BackendFailure& failure);
RequestError GetRequestError(const platform::backend::ScriptExecutionError& error);
RequestError GetRequestError(const CloudScriptError& error);
}  // namespace BackendErrorExtensions

}  // namespace ClientApi
