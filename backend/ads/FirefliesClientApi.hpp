#pragma once
// The fireflies' backend client: the report of every caught firefly ("collectFireflies", whose
// answer is examined only for an error) and the rewards offered by the ad firefly
// ("getAdsFirefliesReward"). The counters themselves live in Models::FirefliesDataModel, which
// the fireflies service raises without waiting for the server; this client keeps no state.

#include "backend/ads/AdsClientModels.hpp"
#include "backend/store/ReadingClientApi.hpp"

#include <functional>
#include <string>
#include <vector>

namespace ClientApi {

class FirefliesClientApi final : public ReadingClientApi {
public:
    explicit FirefliesClientApi(::ClientApi::ApiRequestQueue& queue)
        : ReadingClientApi(queue, LogStyle::SuccessFailReport) {}

    // "collectFireflies"; a failed report is not sent again.
    void CollectFireflies(std::function<void()> success = {}, RequestErrorCallback fail = {});
    // "getAdsFirefliesReward": the "rewards" list.
    void GetAdsFirefliesRewards(std::function<void(const std::vector<std::string>&)> success,
                                RequestErrorCallback fail);
};

}  // namespace ClientApi
