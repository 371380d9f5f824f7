/*
 * Reads the map's cells and the locations from JSON, and finds a location by its id. The id
 * mapping is rebuilt at the end of each read of the locations, so lookups need no further step.
 */
#include "data/config/MapConfigs.hpp"

#include <fmt/format.h>

namespace ConfigsData {

std::string FieldCellCoordinates::ToString() const { return fmt::format("{}; {}", X, Y); }

void FieldCellCoordinates::Describe(Data::Json::JsonReader& r) {
    r.Member("X", X);
    r.Member("Y", Y);
}

void CellInfo::Describe(Data::Json::JsonReader& r) {
    r.Member("crd", CellCoordinates);
    r.Member("lid", LocationId);
    r.Member("p", Playable);
}

void MapData::Describe(Data::Json::JsonReader& r) {
    r.Member("MinX", MinX);
    r.Member("MinY", MinY);
    r.Required("Cells", Cells);
    r.Member("LockIconsPositions", LockIconsPositions);
}

void LocationData::Describe(Data::Json::JsonReader& r) {
    r.Member("ID", ID);
    r.Member("UnlockLevel", UnlockLevel);
    r.Member("RequiredObjectToUnlock", RequiredObjectToUnlock);
    r.Member("UnlockPrice", UnlockPrice);
}

const LocationData* LocationsConfig::GetLocationData(std::string_view id) const {
    const auto it = mapping_.find(std::string(id));
    return it == mapping_.end() ? nullptr : &it->second;
}

void LocationsConfig::Describe(Data::Json::JsonReader& r) {
    r.Required("Locations", Locations);
    r.Member("LocationCurrencyId", LocationCurrencyId);
    // Without the clear, a second read would keep ids that the new list no longer has. The mapping
    // holds copies: a later edit to Locations doesn't reach GetLocationData, and pointers it gave
    // out earlier don't survive this line.
    mapping_.clear();
    for (const LocationData& location : Locations) mapping_.insert_or_assign(location.ID, location);
}

}  // namespace ConfigsData
