#pragma once
// The map ("MapData.json": cells, grid origin, lock panels) and the locations ("Locations.json").

#include "data/config/BaseConfig.hpp"
#include "data/config/IdIndex.hpp"

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace ConfigsData {

// A cell in grid coordinates.
struct FieldCellCoordinates {
    int X = 0;
    int Y = 0;

    FieldCellCoordinates() = default;
    FieldCellCoordinates(int x, int y) : X(x), Y(y) {}

    bool Equals(const FieldCellCoordinates& other) const { return X == other.X && Y == other.Y; }
    friend bool operator==(const FieldCellCoordinates& a, const FieldCellCoordinates& b) { return a.Equals(b); }
    int GetHashCode() const { return (X * 397) ^ Y; }
    std::string ToString() const;  // "X; Y"

    void Describe(Data::Json::JsonReader& r);
};

struct FieldCellCoordinatesHash {
    std::size_t operator()(const FieldCellCoordinates& c) const { return static_cast<std::size_t>(c.GetHashCode()); }
};

// One cell of the map; JSON "crd", "lid", "p".
class CellInfo {
public:
    CellInfo() = default;
    CellInfo(FieldCellCoordinates cellCoordinates, std::string locationId, bool playable)
        : CellCoordinates(cellCoordinates), LocationId(std::move(locationId)), Playable(playable) {}

    FieldCellCoordinates CellCoordinates;
    std::string LocationId;
    bool Playable = false;

    void Describe(Data::Json::JsonReader& r);
};

class MapData : public BaseConfig {
public:
    int MinX = 0;
    int MinY = 0;
    std::vector<CellInfo> Cells;
    std::map<std::string, FieldCellCoordinates> LockIconsPositions;

    void Describe(Data::Json::JsonReader& r) override;
};

class LocationData {
public:
    std::string ID;
    int UnlockLevel = 0;
    std::string RequiredObjectToUnlock;
    int UnlockPrice = 0;

    void Describe(Data::Json::JsonReader& r);
};

class LocationsConfig : public BaseConfig {
public:
    std::vector<LocationData> Locations;
    std::string LocationCurrencyId;

    // Location id -> record, built when the list has been read (later duplicates win).
    const std::unordered_map<std::string, LocationData>& LocationDataIdMapping() const { return mapping_; }
    const LocationData* GetLocationData(std::string_view id) const;

    void Describe(Data::Json::JsonReader& r) override;

private:
    std::unordered_map<std::string, LocationData> mapping_;
};

}  // namespace ConfigsData
