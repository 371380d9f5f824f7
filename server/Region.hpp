#pragma once
// The consent region lookup of the local backend: GET /v1/region answers the player's country,
// the minimum age and the consent dialog type from a setting (nothing is looked up). The default
// answers that no dialog is needed.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace server {

struct RegionSetting {
    std::string country = "none";
    int minAge = 16;
    std::string dialogType = "none";

    // "none" answers no dialog; any other country code answers the "gdpr" dialog for it.
    static RegionSetting ForCountry(const std::string& country);
    nlohmann::json Answer() const;
};

}  // namespace server
