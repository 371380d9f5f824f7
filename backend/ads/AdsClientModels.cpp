/*
 * Maps the JSON members of the ad answers to fields, marking those an answer cannot do without.
 */
#include "backend/ads/AdsClientModels.hpp"

namespace ClientApi::Models {

void AdsPlacementClientModel::Describe(Data::Json::JsonReader& r) {
    r.Member("totalCount", TotalCount);
    r.Required("nextAvailable", NextAvailable);
}

void GetAdsPlacementResponse::Describe(Data::Json::JsonReader& r) { r.Required("placement", Placement); }

void WatchAdResponse::Describe(Data::Json::JsonReader& r) { r.Required("nextAvailable", NextAvailable); }

void GetAdsFirefliesRewardResponse::Describe(Data::Json::JsonReader& r) {
    r.Required("rewards", Rewards);
    // An empty list passes, but an empty id in it is reported with its index: for ["a", ""] the
    // path ends in [1].
    for (std::size_t i = 0; i < Rewards.size(); ++i)
        if (Rewards[i].empty()) r.Fail(r.MemberPath("rewards") + "[" + std::to_string(i) + "]", "an empty reward id");
}

}  // namespace ClientApi::Models
