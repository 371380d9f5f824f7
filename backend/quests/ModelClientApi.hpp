#pragma once
// A client base for server functions whose answer holds one model member: the answer is read
// with the JSON mapping layer (Data::Json) into its response class, and the success callback gets
// that member. The quests and daily-tasks clients use it.
//
// Outcomes, exactly one per call (either callback may be empty, which drops that outcome):
//   - a failed function or an "error" member in the result: `fail` with that error;
//   - a result that cannot be read as the response class: `fail` with a RequestError whose only
//     member is Message, the reader's text naming the function and the member path
//     ("getQuests: questModel.characterQuests.activeQuests[0]: expected a string");
//   - a transport failure: `fail` with the converted error;
//   - otherwise `success` with the model member.
// Nothing is handed on before the whole answer was read, so a caller never sees half a model.
//
// An argument a client refuses (an empty id, a negative index) is logged, sends nothing and
// calls `fail` at once, inside the call, with Name "InvalidArgument".

#include "backend/ClientApi.hpp"
#include "data/json/JsonReader.hpp"

#include "engine/core/Log.hpp"

#include <functional>
#include <string>
#include <utility>

namespace ClientApi {

class ModelClientApi : public ClientApi {
public:
    using ClientApi::ClientApi;

protected:
    template <typename Response, typename Model>
    void CallForModel(std::string label, platform::backend::ExecuteFunctionRequest request, Model Response::*member,
                      std::function<void(const Model&)> success, RequestErrorCallback fail) {
        std::string document = request.FunctionName;
        RequestFailureCallback onFailure = FailureHandler(label, fail, AliveToken());
        ApiRequestQueue().ExecuteCloudScript(
            std::move(request),
            [alive = AliveToken(), label = std::move(label), document = std::move(document), member,
             success = std::move(success),
             fail = std::move(fail)](const platform::backend::ExecuteFunctionResult& result) {
                if (alive.expired()) return;
                const nlohmann::json* answer = nullptr;
                if (!CheckResult(label, result, fail, answer)) return;
                auto read = Data::Json::ReadJson<Response>(*answer, document);
                if (!read) {
                    ReportReadError(label, read.error(), fail);
                    return;
                }
                if (success) success((*read).*member);
            },
            std::move(onFailure));
    }

    static void RefuseArgument(const std::string& label, const std::string& message, const RequestErrorCallback& fail) {
        engine::log::Error("{} Error: {}; nothing sent", label, message);
        if (!fail) return;
        RequestError error;
        error.Name = "InvalidArgument";
        error.Message = message;
        fail(error);
    }

    // Logs the reading error and gives `fail` a RequestError carrying only its message.
    static void ReportReadError(const std::string& label, const std::string& message, const RequestErrorCallback& fail) {
        engine::log::Error("{} Error: the answer could not be read: {}", label, message);
        if (!fail) return;
        RequestError error;
        error.Message = message;
        fail(error);
    }
};

}  // namespace ClientApi
