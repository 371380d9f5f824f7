/*
 * Checks the placement id, sends one request and passes a single member of the answer to the
 * success callback. Both calls follow this path and differ in function name, response type and the
 * member they hand on.
 */
#include "backend/ads/AdsClientApi.hpp"

namespace ClientApi {

using nlohmann::json;

// Plain ASCII ranges keep the result independent of the locale. The length counts bytes: "shop_2"
// passes, while "shop 2" fails at the space.
bool AdsClientApi::IsValidPlacementId(std::string_view placementId) {
    if (placementId.empty() || placementId.size() > 64) return false;
    for (const char c : placementId) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                             c == '-';
        if (!allowed) return false;
    }
    return true;
}

// On false the refusal has already gone to `fail`, so the caller just returns. `fail` is taken by
// reference because the caller still moves it into Call when the id is good.
bool AdsClientApi::CheckPlacement(const std::string& label, const std::string& placementId,
                                  const RequestErrorCallback& fail) {
    if (IsValidPlacementId(placementId)) return true;
    RefuseArgument(label, "invalid placement id '" + placementId + "'", fail);
    return false;
}

void AdsClientApi::GetAdsPlacement(const std::string& placementId,
                                   std::function<void(const Models::AdsPlacementClientModel&)> success,
                                   RequestErrorCallback fail) {
    const std::string label = "Get ads placement";
    if (!CheckPlacement(label, placementId, fail)) return;
    Call<Models::GetAdsPlacementResponse>(
        label, MakeRequest("getAdsPlacement", json{{"placement", placementId}}),
        [success = std::move(success)](const Models::GetAdsPlacementResponse& response) {
            if (success) success(response.Placement);
        },
        std::move(fail));
}

// Sends a report on each call, without asking whether the placement is available; the limits are
// the server's.
void AdsClientApi::WatchAds(const std::string& placementId, std::function<void(const Core::DateTime&)> success,
                            RequestErrorCallback fail) {
    const std::string label = "Watch ads";
    if (!CheckPlacement(label, placementId, fail)) return;
    Call<Models::WatchAdResponse>(
        label, MakeRequest("watchAd", json{{"placement", placementId}}),
        [success = std::move(success)](const Models::WatchAdResponse& response) {
            if (success) success(response.NextAvailable);
        },
        std::move(fail));
}

}  // namespace ClientApi
