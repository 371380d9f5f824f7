#pragma once
// The ad placements' backend client: when a rewarded-ad placement may next show an ad
// ("getAdsPlacement") and the report of a watched ad ("watchAd"), which answers the placement's
// next availability. The server keeps the limits; this client keeps no state.
//
// A placement id is what the backend accepts: 1 to 64 characters of [A-Za-z0-9_-]. Any other id is
// refused (logged, nothing sent, `fail` at once with Name "InvalidArgument").

#include "backend/ads/AdsClientModels.hpp"
#include "backend/store/ReadingClientApi.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace ClientApi {

class AdsClientApi final : public ReadingClientApi {
public:
    explicit AdsClientApi(::ClientApi::ApiRequestQueue& queue) : ReadingClientApi(queue, LogStyle::SuccessFailStatus) {}

    // "getAdsPlacement" {"placement"}: the "placement" member.
    void GetAdsPlacement(const std::string& placementId,
                         std::function<void(const Models::AdsPlacementClientModel&)> success,
                         RequestErrorCallback fail);
    // "watchAd" {"placement"}: the "nextAvailable" date-time.
    void WatchAds(const std::string& placementId, std::function<void(const Core::DateTime&)> success,
                  RequestErrorCallback fail);

    static bool IsValidPlacementId(std::string_view placementId);

private:
    bool CheckPlacement(const std::string& label, const std::string& placementId, const RequestErrorCallback& fail);
};

}  // namespace ClientApi
