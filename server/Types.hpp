#pragma once
// Values that cross the backend's interface: the answers of its calls and the failure record.

#include "engine/core/SharedValue.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace server {

// The backend's numeric error codes; each failure also carries the code's name.
enum class ErrorCode : int {
    Success = 0,
    InternalError = 1,
    InvalidParams = 1000,
    AccountNotFound = 1001,
    NotAuthenticated = 1074,
    RequestTimeout = 1123,
    DataUpdateRateExceeded = 1199,
    InvalidFieldDiff = 1300,
    Forbidden = 1403,
    RequestTooLarge = 1413,
    NotFound = 1404,
};

const char* ErrorCodeName(ErrorCode code);

// A transport-level failure of any call.
struct Failure {
    int httpCode = 0;
    std::string httpStatus;
    int errorCode = 0;
    std::string errorName;
    std::string errorMessage;

    static Failure Make(int httpCode, std::string httpStatus, ErrorCode code, std::string message);
    nlohmann::json ToJson() const;
};

// Either a value or a failure.
template <typename T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}          // NOLINT(google-explicit-constructor)
    Result(Failure failure) : state_(std::move(failure)) {}  // NOLINT(google-explicit-constructor)
    bool ok() const { return state_.index() == 0; }
    const T& value() const { return std::get<0>(state_); }
    T& value() { return std::get<0>(state_); }
    const Failure& failure() const { return std::get<1>(state_); }

private:
    std::variant<T, Failure> state_;
};

struct Ok {};

struct LoginResult {
    std::string playerId;
    std::string sessionTicket;
    bool newlyCreated = false;
};

// The server function itself failed (unknown name, exception inside the function).
struct ScriptError {
    std::string name;
    std::string message;
};

struct FunctionAnswer {
    engine::json::SharedValue functionResult;  // shared, read-only: may be a document the backend keeps
    std::optional<ScriptError> scriptError;
};

// A game-level refusal: {"error":{"code","error","message"}}.
nlohmann::json ErrorAnswer(int code, std::string_view name, std::string_view message);

}  // namespace server
