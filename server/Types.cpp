/*
 * Gives error codes their names and turns failures and refusals into JSON. Failure::Make takes
 * number and name from one ErrorCode, so the two agree, and ToJson writes the record as it stands.
 */
#include "server/Types.hpp"

namespace server {

const char* ErrorCodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::Success: return "Success";
        // The one name that differs from its enumerator.
        case ErrorCode::InternalError: return "InternalServerError";
        case ErrorCode::InvalidParams: return "InvalidParams";
        case ErrorCode::AccountNotFound: return "AccountNotFound";
        case ErrorCode::NotAuthenticated: return "NotAuthenticated";
        case ErrorCode::RequestTimeout: return "RequestTimeout";
        case ErrorCode::DataUpdateRateExceeded: return "DataUpdateRateExceeded";
        case ErrorCode::InvalidFieldDiff: return "InvalidFieldDiff";
        case ErrorCode::Forbidden: return "Forbidden";
        case ErrorCode::RequestTooLarge: return "RequestTooLarge";
        case ErrorCode::NotFound: return "NotFound";
    }
    // Reached by a number cast to ErrorCode that matches no enumerator.
    return "Unknown";
}

Failure Failure::Make(int httpCode, std::string httpStatus, ErrorCode code, std::string message) {
    return Failure{httpCode, std::move(httpStatus), static_cast<int>(code), ErrorCodeName(code), std::move(message)};
}

nlohmann::json Failure::ToJson() const {
    return {{"httpCode", httpCode},
            {"httpStatus", httpStatus},
            {"errorCode", errorCode},
            {"errorName", errorName},
            {"errorMessage", errorMessage}};
}

nlohmann::json ErrorAnswer(int code, std::string_view name, std::string_view message) {
    // The double braces matter: the library reads a list of pairs that begin with a string as an
    // object, here one inside another.
    return {{"error", {{"code", code}, {"error", name}, {"message", message}}}};
}

}  // namespace server
