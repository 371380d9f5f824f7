#include "backend/TitleDataClientApi.hpp"

namespace ClientApi {
namespace {

// The answer as it came: the title data provider reads the document itself. It is the largest
// answer of the start, so it is lent, not copied: it lives until the success handler returns.
struct TitleDataAnswer : BackendResponse {
    const nlohmann::json* Document = nullptr;
};

void from_json(const nlohmann::json& answer, TitleDataAnswer& response) { response.Document = &answer; }

}  // namespace

void TitleDataClientApi::GetTitleDataModel(std::function<void(const nlohmann::json& result)> success,
                                           std::function<void(const std::string& message)> fail) {
    CallFunction<TitleDataAnswer>(
        "GetTitleDataModel", MakeRequest("getTitleDataModel"),
        [success = std::move(success)](TitleDataAnswer& answer) {
            if (success) success(*answer.Document);
        },
        [fail](const RequestError& error) {
            if (fail) fail(error.Message.empty() ? error.Name : error.Message);
        },
        // A request the queue dropped is a failure too, so the title data update never hangs.
        [fail] {
            if (fail) fail("the request was dropped");
        });
}

}  // namespace ClientApi
