/*
 * Holds the steps that the backend clients share around a queued call: building the request,
 * logging the answer, sorting results into usable and failed, and writing user-data documents. A
 * result passes through CheckResult, which logs it, asks GetError for a reported failure and then
 * insists on a JSON object. The callbacks built here carry a weak token of the client instead of a
 * pointer to it, and do nothing once the token has expired.
 */
#include "backend/ClientApi.hpp"

#include "engine/core/Log.hpp"

namespace ClientApi {

std::optional<RequestError> ClientApi::GetError(const platform::backend::ExecuteFunctionResult& result) {
    // A script error takes precedence; the function result is then not looked at.
    if (result.Error) return BackendErrorExtensions::GetRequestError(*result.Error);
    if (result.FunctionResult) {
        BackendResponse response;
        ReadBackendResponse(*result.FunctionResult, response);
        if (response.HasError()) return BackendErrorExtensions::GetRequestError(*response.Error);
    }
    return std::nullopt;
}

platform::backend::ExecuteFunctionRequest ClientApi::MakeRequest(std::string functionName, nlohmann::json args,
                                                                 std::optional<bool> generateEvent) {
    platform::backend::ExecuteFunctionRequest request;
    request.FunctionName = std::move(functionName);
    request.FunctionParameter = std::move(args);
    request.GeneratePlayStreamEvent = generateEvent;
    return request;
}

void ClientApi::LogAnswer(const std::string& prefix, const platform::backend::ExecuteFunctionResult& result) {
    // The level is tested first so that the whole answer is turned into text only when that text
    // will be logged.
    if (engine::log::Enabled(engine::log::Level::Debug)) {
        engine::log::Debug("{}{}", prefix, result.FunctionResult ? result.FunctionResult->dump() : "null");
    } else if (!result.FunctionResult) {
        engine::log::Info("{}answered without a result", prefix);
    } else {
        engine::log::Info("{}answered ({} members)", prefix, result.FunctionResult->size());
    }
}

bool ClientApi::CheckResult(const std::string& label, const platform::backend::ExecuteFunctionResult& result,
                            const RequestErrorCallback& fail, const nlohmann::json*& answer) {
    if (result.Error) {
        engine::log::Info("{}: script error {}: {}", label, result.Error->Error, result.Error->Message);
    } else {
        LogAnswer(label + ": ", result);
    }
    if (auto error = GetError(result)) {
        if (fail) fail(*error);
        return false;
    }
    // GetError finds nothing wrong with an answer such as null or [1, 2], because
    // ReadBackendResponse ignores non-objects, so those are turned away here.
    if (!result.FunctionResult || !result.FunctionResult->is_object()) {
        ReportUnreadable(label, "the answer is not a JSON object", fail);
        return false;
    }
    // Points into `result` without copying, so the caller may use it only while `result` lives.
    answer = &*result.FunctionResult;
    return true;
}

void ClientApi::ReportUnreadable(const std::string& label, const std::string& reason,
                                 const RequestErrorCallback& fail) {
    // The detailed reason goes to the log only; the caller receives a fixed message.
    engine::log::Error("{} Error: the answer could not be read: {}", label, reason);
    if (fail) fail(RequestError{0, {}, kUnreadableAnswerCode, "InvalidResponse", "The answer could not be read"});
}

RequestFailureCallback ClientApi::FailureHandler(std::string label, RequestErrorCallback fail,
                                                 std::weak_ptr<char> alive) {
    return [alive = std::move(alive), label = std::move(label),
            fail = std::move(fail)](const platform::backend::BackendFailure& failure) {
        if (alive.expired()) return;
        engine::log::Error("{} Error: {} {} ({}): {}", label, failure.httpCode, failure.httpStatus,
                           failure.errorName, failure.errorMessage);
        if (fail) fail(BackendErrorExtensions::GetRequestError(failure));
    };
}

void ClientApi::UpdateUserDocument(std::string label, const std::string& key, const nlohmann::json& document,
                                   std::function<void()> success, RequestErrorCallback fail, bool ignoreQueue,
                                   RequestDroppedCallback dropped) {
    platform::backend::UpdateUserDataRequest request;
    // The document settings drop null and default members, so {"a": 0, "b": null, "c": 5} is
    // stored as {"c":5}. Whoever reads the document back must treat a missing member as its
    // default.
    request.Data[key] = ToJsonText(document, kJsonSerializerSettings);
    // `label` is copied here because the success callback below needs it as well.
    RequestFailureCallback onFailure = FailureHandler(label, fail, alive_);
    auto onSuccess = [alive = AliveToken(), label, success = std::move(success)] {
        if (alive.expired()) return;
        engine::log::Info("{}: saved", label);
        if (success) success();
    };
    // `dropped` is handed over only on the queued path; a write beside the queue never calls it.
    if (ignoreQueue) {
        queue_.UpdateUserDataIgnoreQueue(std::move(request), std::move(onSuccess), std::move(onFailure));
    } else {
        queue_.UpdateUserData(std::move(request), std::move(onSuccess), std::move(onFailure), {}, {},
                              std::move(dropped));
    }
}

}  // namespace ClientApi
