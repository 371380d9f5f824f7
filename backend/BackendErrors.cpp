/*
 * Brings three kinds of failure into the one RequestError: a transport failure, a failed script
 * and an answer's "error" member. The JSON reader fills the response's Error, which the last
 * overload then converts.
 */
#include "backend/BackendErrors.hpp"

namespace ClientApi {

void ReadBackendResponse(const nlohmann::json& answer, BackendResponse& response) {
    // Cleared first, so a response object that already holds an Error ends with only what this
    // answer says.
    response.Error.reset();
    if (!answer.is_object()) return;
    const auto it = answer.find("error");
    if (it == answer.end() || !it->is_object()) return;
    CloudScriptError error;
    // A member of the wrong type keeps its default: {"code": "5", "error": "X"} gives Code 0 and
    // Error "X".
    if (auto code = it->find("code"); code != it->end() && code->is_number_integer()) error.Code = code->get<int>();
    if (auto name = it->find("error"); name != it->end() && name->is_string()) error.Error = name->get<std::string>();
    if (auto text = it->find("message"); text != it->end() && text->is_string()) {
        error.Message = text->get<std::string>();
    }
    response.Error = std::move(error);
}

namespace BackendErrorExtensions {

RequestError GetRequestError(const platform::backend::BackendFailure& failure) {
    return RequestError{failure.httpCode, failure.httpStatus, failure.errorCode, failure.errorName,
                        failure.errorMessage};
}

RequestError GetRequestError(const platform::backend::ScriptExecutionError& error) {
    return RequestError{0, {}, kScriptErrorCode, error.Error, error.Message};
}

RequestError GetRequestError(const CloudScriptError& error) {
    return RequestError{0, {}, error.Code, error.Error, error.Message, true};
}

}  // namespace BackendErrorExtensions
}  // namespace ClientApi
