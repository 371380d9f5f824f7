#pragma once
// The wire models of the ad placements and of the ad firefly's rewards.
//
// Reading (Data::Json rules): "placement" and its "nextAvailable", the "nextAvailable" of a
// watched ad and the "rewards" list are required; an absent "totalCount" reads as 0.

#include "app/time/DateTime.hpp"
#include "backend/BackendErrors.hpp"
#include "data/json/JsonReader.hpp"

#include <string>
#include <vector>

namespace ClientApi::Models {

struct AdsPlacementClientModel {
    int TotalCount = 0;            // "totalCount" (not used by the game)
    Core::DateTime NextAvailable;  // "nextAvailable": earliest time the placement may show an ad again
    void Describe(Data::Json::JsonReader& r);
};

struct GetAdsPlacementResponse : BackendResponse {
    AdsPlacementClientModel Placement;  // "placement"
    void Describe(Data::Json::JsonReader& r);
};

struct WatchAdResponse : BackendResponse {
    Core::DateTime NextAvailable;  // "nextAvailable"
    void Describe(Data::Json::JsonReader& r);
};

struct GetAdsFirefliesRewardResponse : BackendResponse {
    std::vector<std::string> Rewards;  // "rewards": reward ids offered by the ad firefly
    void Describe(Data::Json::JsonReader& r);
};

}  // namespace ClientApi::Models
