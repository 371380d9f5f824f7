/*
 * Builds the region answer from a configured country code; an empty code becomes "none", and both
 * get dialog type "none".
 */
#include "server/Region.hpp"

namespace server {

RegionSetting RegionSetting::ForCountry(const std::string& country) {
    RegionSetting setting;
    setting.country = country.empty() ? "none" : country;
    setting.dialogType = setting.country == "none" ? "none" : "gdpr";
    return setting;
}

nlohmann::json RegionSetting::Answer() const {
    return {{"country", country}, {"minAge", minAge}, {"dialogType", dialogType}};
}

}  // namespace server
