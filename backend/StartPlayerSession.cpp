/*
 * Builds the session-start request and turns its answer into the settings in force.
 * ApplyStartPlayerSessionAnswer looks for an error first, then for a missing or non-object result,
 * and only then lets from_json read the settings and installs them.
 */
#include "backend/StartPlayerSession.hpp"

#include "backend/ClientApi.hpp"
#include "engine/core/Log.hpp"

namespace ClientApi {

// The reset keeps a reused response from holding earlier settings; a missing "apiSettings", or one
// that is not an object, leaves the optional empty.
void from_json(const nlohmann::json& json, StartPlayerSessionResponse& response) {
    ReadBackendResponse(json, response);
    response.ApiRequestSettings.reset();
    if (!json.is_object()) return;
    if (auto it = json.find("apiSettings"); it != json.end() && it->is_object()) {
        response.ApiRequestSettings = ReadApiRequestSettings(*it);
    }
}

platform::backend::ExecuteFunctionRequest MakeStartPlayerSessionRequest() {
    return ClientApi::MakeRequest("startPlayerSession", nullptr, true);
}

bool ApplyStartPlayerSessionAnswer(const platform::backend::ExecuteFunctionResult& result) {
    if (auto error = ClientApi::GetError(result)) {
        engine::log::Error("StartPlayerSession: {} ({}): {}", error->Name, error->ServerError, error->Message);
        return false;
    }
    if (!result.FunctionResult || result.FunctionResult->is_null()) {
        // No function result carries no settings: those in force stay.
        engine::log::Info("StartPlayerSession: the answer has no function result; revision settings unchanged.");
        return true;
    }
    if (!result.FunctionResult->is_object()) {
        engine::log::Error("StartPlayerSession: the answer is not a JSON object; settings unchanged.");
        return false;
    }
    StartPlayerSessionResponse response;
    from_json(*result.FunctionResult, response);
    // An object without "apiSettings" passes an empty optional on, unlike a null result, which
    // returned above without touching the settings.
    ApiRequestSettings::UpdateSettings(response.ApiRequestSettings);
    return true;
}

}  // namespace ClientApi
