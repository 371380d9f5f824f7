/*
 * Handles the outcomes of backend calls: it logs them in the client's log style and turns refused
 * arguments, script errors, unreadable answers and transport failures into a RequestError for the
 * failure callback. An empty callback drops the report but not the log line.
 */
#include "backend/store/ReadingClientApi.hpp"

namespace ClientApi {

namespace {

const char* SuccessSeparator(ReadingClientApi::LogStyle style) {
    return style == ReadingClientApi::LogStyle::Plain ? ": " : " success: ";
}

const char* FailSeparator(ReadingClientApi::LogStyle style) {
    return style == ReadingClientApi::LogStyle::Plain ? ": " : " fail: ";
}

// Gives text such as "400 BadRequest (7 SomeName): details".
std::string ErrorReport(const platform::backend::BackendFailure& failure) {
    return fmt::format("{} {} ({} {}): {}", failure.httpCode, failure.httpStatus, failure.errorCode,
                       failure.errorName, failure.errorMessage);
}

}  // namespace

// Reports inside the call itself, so the caller must return afterwards without sending. In Plain
// style the log reads "label: message; nothing sent", in the others "label fail: message; nothing
// sent".
void ReadingClientApi::RefuseArgument(const std::string& label, const std::string& message,
                                      const RequestErrorCallback& fail) const {
    engine::log::Error("{} {}{}{}; nothing sent", kBackendLogTag, label, FailSeparator(style_), message);
    if (!fail) return;
    RequestError error;
    error.Name = "InvalidArgument";
    error.Message = message;
    fail(error);
}

bool ReadingClientApi::CheckAnswer(LogStyle style, const std::string& label,
                                   const platform::backend::ExecuteFunctionResult& result,
                                   const RequestErrorCallback& fail) {
    // This choice affects only the log. The verdict below comes from GetError, and false means
    // `fail` has already been served, so the caller must stop without calling it again.
    if (result.Error) {
        engine::log::Error("{} {}{}script error {}: {}", kBackendLogTag, label, FailSeparator(style),
                           result.Error->Error, result.Error->Message);
    } else {
        LogAnswer(fmt::format("{} {}{}", kBackendLogTag, label, SuccessSeparator(style)), result);
    }
    if (auto error = GetError(result)) {
        if (fail) fail(*error);
        return false;
    }
    return true;
}

void ReadingClientApi::ReportReadError(const std::string& label, const std::string& message,
                                       const RequestErrorCallback& fail) {
    engine::log::Error("{} {}: the answer could not be read: {}", kBackendLogTag, label, message);
    if (!fail) return;
    RequestError error;
    // The code and name let a caller tell an unreadable answer from a refused argument, which sets
    // no ServerError.
    error.ServerError = kUnreadableAnswerCode;
    error.Name = "InvalidResponse";
    error.Message = message;
    fail(error);
}

RequestFailureCallback ReadingClientApi::OnTransportFailure(LogStyle style, std::string label,
                                                            RequestErrorCallback fail, std::weak_ptr<char> alive) {
    // The handler owns its label and callback and captures no `this`, so it can outlive the
    // client; the expired token then makes it do nothing.
    return [style, alive = std::move(alive), label = std::move(label),
            fail = std::move(fail)](const platform::backend::BackendFailure& failure) {
        if (alive.expired()) return;
        // This style logs just the status and code. The callback gets the converted error in every
        // style.
        if (style == LogStyle::SuccessFailStatus) {
            engine::log::Error("{} {} fail: {} - {}", kBackendLogTag, label, failure.httpStatus, failure.errorCode);
        } else {
            engine::log::Error("{} {}{}{}", kBackendLogTag, label, FailSeparator(style), ErrorReport(failure));
        }
        if (fail) fail(BackendErrorExtensions::GetRequestError(failure));
    };
}

}  // namespace ClientApi
