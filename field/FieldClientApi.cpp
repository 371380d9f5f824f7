/*
 * Sends a field difference to the backend. The difference is turned into text once, so the logged
 * text and size are those of the request.
 */
#include "field/FieldClientApi.hpp"

#include "backend/JsonTextSettings.hpp"
#include "engine/core/Log.hpp"

namespace ClientApi {

std::string FieldClientApi::DifferenceText(const Models::FieldClientModelDifference& diff) {
    return ToJsonText(nlohmann::json(diff), kSerializerSettings);
}

void FieldClientApi::UpdateFieldPartially(const Models::FieldClientModelDifference& diff, std::function<void()> success,
                                          RequestErrorCallback fail, RequestDroppedCallback dropped) {
    // The text is moved into the request below, so both log lines must come before it.
    std::string text = DifferenceText(diff);
    engine::log::Debug("Field update diff:\n{}", text);
    engine::log::Info("Field update diff: {} bytes", text.size());
    CallFunction<BackendResponse>(
        "Update Field Partially", MakeRequest("updateFieldPartially", nlohmann::json{{"fieldDiff", std::move(text)}}),
        [success = std::move(success)](BackendResponse&) {
            // The success callback may be empty; calling an empty std::function would throw.
            if (success) success();
        },
        std::move(fail), std::move(dropped));
}

}  // namespace ClientApi
