/*
 * Sends the two firefly requests, neither with arguments, and wraps the success callbacks so that
 * an empty one is skipped.
 */
#include "backend/ads/FirefliesClientApi.hpp"

namespace ClientApi {

void FirefliesClientApi::CollectFireflies(std::function<void()> success, RequestErrorCallback fail) {
    // NoAnswer has nothing to hand on, so the callback learns only that the report succeeded.
    Call<NoAnswer>(
        "Collect fireflies", MakeRequest("collectFireflies"),
        [success = std::move(success)](const NoAnswer&) {
            if (success) success();
        },
        std::move(fail));
}

void FirefliesClientApi::GetAdsFirefliesRewards(std::function<void(const std::vector<std::string>&)> success,
                                                RequestErrorCallback fail) {
    Call<Models::GetAdsFirefliesRewardResponse>(
        "Get ads fireflies reward", MakeRequest("getAdsFirefliesReward"),
        [success = std::move(success)](const Models::GetAdsFirefliesRewardResponse& response) {
            // The list is passed by reference to the response's member; a receiver that keeps it
            // should take a copy.
            if (success) success(response.Rewards);
        },
        std::move(fail));
}

}  // namespace ClientApi
