#pragma once
// The base of every backend client. A client's operation returns at once; later exactly one of
// its two callbacks runs on the main thread: success with the answer's typed model, or failure
// with a RequestError. A server-function answer that carries an "error" member, reports a failed
// server function, or cannot be read as the operation's response class goes to the failure
// callback. Every answer and failure is logged under the operation's label (never the request's
// arguments, which hold the session ticket).
//
//   CallFunction<GetUserProfileResponse>("Get user profile", MakeRequest("getUserProfile"),
//       [success](GetUserProfileResponse& r) { if (success) success(r.Profile); }, fail);
//
// A response class derives from BackendResponse and is read with nlohmann-json's from_json (an
// exception while reading counts as an unreadable answer).

#include "backend/ApiRequestQueue.hpp"
#include "backend/BackendErrors.hpp"
#include "backend/JsonTextSettings.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ClientApi {

using RequestErrorCallback = std::function<void(const RequestError&)>;

// The marker interface of the backend clients.
class IClientApi {
public:
    virtual ~IClientApi() = default;
};

class ClientApi : public IClientApi {
public:
    // Inside a derived client, "ClientApi::X" names this class: these keep the namespace's types
    // reachable under the same spelling.
    using RequestError = ::ClientApi::RequestError;
    using RequestErrorCallback = ::ClientApi::RequestErrorCallback;
    using RequestDroppedCallback = ::ClientApi::RequestDroppedCallback;
    using BackendResponse = ::ClientApi::BackendResponse;
    using CloudScriptError = ::ClientApi::CloudScriptError;

    explicit ClientApi(::ClientApi::ApiRequestQueue& queue) : queue_(queue) {}

    ::ClientApi::ApiRequestQueue& ApiRequestQueue() { return queue_; }
    const JsonTextSettings& SerializerSettings() const { return kSerializerSettings; }
    const JsonTextSettings& JsonSerializerSettings() const { return kJsonSerializerSettings; }

    // The failure a server-function result carries: a failed function (ServerError 7777), or an
    // "error" member of the function result; none otherwise.
    static std::optional<RequestError> GetError(const platform::backend::ExecuteFunctionResult& result);

    // A request for `functionName`; `args` is an object or null (none).
    static platform::backend::ExecuteFunctionRequest MakeRequest(std::string functionName,
                                                                 nlohmann::json args = nullptr,
                                                                 std::optional<bool> generateEvent = std::nullopt);

protected:
    template <typename Response>
    void CallFunction(std::string label, platform::backend::ExecuteFunctionRequest request,
                      std::function<void(Response&)> success, RequestErrorCallback fail,
                      RequestDroppedCallback dropped = {});

    // Writes one user-data document (whole, as compact JSON with the document settings) through
    // the queue, or beside it when `ignoreQueue`.
    void UpdateUserDocument(std::string label, const std::string& key, const nlohmann::json& document,
                            std::function<void()> success, RequestErrorCallback fail, bool ignoreQueue = false,
                            RequestDroppedCallback dropped = {});

    // The shared halves of CallFunction: false (and `fail` called) when the result is a failure or
    // cannot be read; otherwise `answer` is the function result to read.
    // The answer's line after `prefix` ("Label: "): its size at info level, the whole answer only
    // when debug lines are on (--verbose).
    static void LogAnswer(const std::string& prefix, const platform::backend::ExecuteFunctionResult& result);
    static bool CheckResult(const std::string& label, const platform::backend::ExecuteFunctionResult& result,
                            const RequestErrorCallback& fail, const nlohmann::json*& answer);
    static void ReportUnreadable(const std::string& label, const std::string& reason, const RequestErrorCallback& fail);
    static RequestFailureCallback FailureHandler(std::string label, RequestErrorCallback fail,
                                                 std::weak_ptr<char> alive);

    // Owners of pending callbacks hold this weakly: a client that is gone is never called back.
    std::weak_ptr<char> AliveToken() const { return alive_; }

private:
    ::ClientApi::ApiRequestQueue& queue_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

template <typename Response>
void ClientApi::CallFunction(std::string label, platform::backend::ExecuteFunctionRequest request,
                             std::function<void(Response&)> success, RequestErrorCallback fail,
                             RequestDroppedCallback dropped) {
    RequestFailureCallback onFailure = FailureHandler(label, fail, alive_);
    queue_.ExecuteCloudScript(
        std::move(request),
        [alive = AliveToken(), label, success = std::move(success), fail = std::move(fail)](
            const platform::backend::ExecuteFunctionResult& result) {
            if (alive.expired()) return;
            const nlohmann::json* answer = nullptr;
            if (!CheckResult(label, result, fail, answer)) return;
            Response response;
            try {
                from_json(*answer, response);
            } catch (const std::exception& e) {
                ReportUnreadable(label, e.what(), fail);
                return;
            }
            ReadBackendResponse(*answer, response);
            if (success) success(response);
        },
        std::move(onFailure), {}, {}, std::move(dropped));
}

}  // namespace ClientApi
