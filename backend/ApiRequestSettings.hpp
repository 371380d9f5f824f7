#pragma once
// The revision settings sent with every server-function call. `Instance` is the process-wide
// setting in force; it starts as `Default` (neither member set) and is replaced by each session
// start ("startPlayerSession" answers with optional "apiSettings").

#include "platform/backend/IBackendClient.hpp"

#include <nlohmann/json.hpp>

#include <optional>

namespace ClientApi {

class ApiRequestSettings {
public:
    std::optional<::platform::backend::RevisionSelection> RevisionSelection;  // JSON "RevisionSelection"
    std::optional<int> SpecificRevision;                                        // JSON "SpecificRevision"

    static const ApiRequestSettings Default;
    // The settings in force (main thread only).
    static ApiRequestSettings& Instance();
    // Makes `settings` the Instance; none restores Default.
    static void UpdateSettings(const std::optional<ApiRequestSettings>& settings);

    friend bool operator==(const ApiRequestSettings&, const ApiRequestSettings&) = default;
};

// Reads {"RevisionSelection": 0..2, "SpecificRevision": int}; a member of the wrong kind or out of
// range is logged and left unset.
ApiRequestSettings ReadApiRequestSettings(const nlohmann::json& json);

}  // namespace ClientApi
