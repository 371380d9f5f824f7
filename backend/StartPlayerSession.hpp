#pragma once
// The session start ("startPlayerSession"): no arguments of its own (the queue adds the
// identification members) and the record-an-event flag set. Its answer may carry "apiSettings",
// which become the revision settings of every later call; an answer without them restores the
// default settings.

#include "backend/ApiRequestSettings.hpp"
#include "backend/BackendErrors.hpp"

#include <optional>

namespace ClientApi {

struct StartPlayerSessionResponse : BackendResponse {
    std::optional<::ClientApi::ApiRequestSettings> ApiRequestSettings;  // JSON "apiSettings"
};

void from_json(const nlohmann::json& json, StartPlayerSessionResponse& response);

platform::backend::ExecuteFunctionRequest MakeStartPlayerSessionRequest();

// Reads the answer (an absent function result counts as one without "apiSettings") and
// installs its settings. False, with the settings left as they were, when the answer carries an
// error or cannot be read.
bool ApplyStartPlayerSessionAnswer(const platform::backend::ExecuteFunctionResult& result);

}  // namespace ClientApi
