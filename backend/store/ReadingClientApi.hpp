#pragma once
// The client base of the shop's backend clients (store, ads placements, fireflies): the answer
// is read with the JSON mapping layer (Data::Json) into its response class, and the success
// callback is handed what the caller needs of it.
//
// Outcomes, exactly one per call, on the main thread from the queue's completion (an empty
// callback drops that outcome):
//   - a failed server function, or an "error" member in the result: `fail` with that error;
//   - a result that cannot be read as the response class: `fail` with a RequestError (Name
//     "InvalidResponse") whose Message is the reader's text naming the function and the member
//     path ("buyMarketPack: marketStore.specials[0].amount: required member is missing");
//   - a transport failure: `fail` with the converted error;
//   - otherwise `deliver` with the whole response read.
// Nothing is handed on before the whole answer was read, so a caller never sees half a model.
//
// Log lines start with the backend tag "[Backend]", then the operation's label. The store writes
// "<label>: <result JSON>" and "<label>: <error report>"; the ads and fireflies clients write
// "<label> success: <result JSON>" and "<label> fail: " followed by "<HTTP status> - <error code>"
// (ads) or the error report (fireflies). The request's arguments are never logged.
//
// An argument a client refuses (an empty id) is logged, sends nothing and calls `fail` at once,
// inside the call, with Name "InvalidArgument".

#include "backend/ClientApi.hpp"
#include "data/json/JsonReader.hpp"

#include "engine/core/Log.hpp"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace ClientApi {

inline constexpr const char* kBackendLogTag = "[Backend]";

class ReadingClientApi : public ClientApi {
public:
    using ClientApi::ClientApi;

    enum class LogStyle {
        Plain,              // "<label>: ..."
        SuccessFailStatus,  // "<label> success: ...", "<label> fail: <HTTP status> - <error code>"
        SuccessFailReport,  // "<label> success: ...", "<label> fail: <error report>"
    };

    // A response class for answers that are examined only for an error: any result is success.
    struct NoAnswer : BackendResponse {};

protected:
    ReadingClientApi(::ClientApi::ApiRequestQueue& queue, LogStyle style) : ClientApi(queue), style_(style) {}

    template <typename Response>
    void Call(std::string label, platform::backend::ExecuteFunctionRequest request,
              std::function<void(const Response&)> deliver, RequestErrorCallback fail);

    void RefuseArgument(const std::string& label, const std::string& message, const RequestErrorCallback& fail) const;

private:
    // Logs the result; false (and `fail` called) when it carries a failure.
    static bool CheckAnswer(LogStyle style, const std::string& label,
                            const platform::backend::ExecuteFunctionResult& result, const RequestErrorCallback& fail);
    static void ReportReadError(const std::string& label, const std::string& message, const RequestErrorCallback& fail);
    static RequestFailureCallback OnTransportFailure(LogStyle style, std::string label, RequestErrorCallback fail,
                                                     std::weak_ptr<char> alive);

    LogStyle style_ = LogStyle::Plain;
};

template <typename Response>
void ReadingClientApi::Call(std::string label, platform::backend::ExecuteFunctionRequest request,
                            std::function<void(const Response&)> deliver, RequestErrorCallback fail) {
    std::string document = request.FunctionName;
    RequestFailureCallback onFailure = OnTransportFailure(style_, label, fail, AliveToken());
    ApiRequestQueue().ExecuteCloudScript(
        std::move(request),
        [alive = AliveToken(), style = style_, label = std::move(label), document = std::move(document),
         deliver = std::move(deliver),
         fail = std::move(fail)](const platform::backend::ExecuteFunctionResult& result) {
            if (alive.expired()) return;
            if (!CheckAnswer(style, label, result, fail)) return;
            if constexpr (std::is_same_v<Response, NoAnswer>) {
                if (deliver) deliver(NoAnswer{});
            } else {
                if (!result.FunctionResult) {
                    ReportReadError(label, document + ": the answer is empty", fail);
                    return;
                }
                auto read = Data::Json::ReadJson<Response>(*result.FunctionResult, document);
                if (!read) {
                    ReportReadError(label, read.error(), fail);
                    return;
                }
                if (deliver) deliver(*read);
            }
        },
        std::move(onFailure));
}

}  // namespace ClientApi
