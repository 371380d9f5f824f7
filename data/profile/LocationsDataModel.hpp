/*
 * Keeps location ids behind an interface that can only read and append; ids leave only through
 * Reset or Initialize on the concrete model.
 */
#pragma once
// The bought locations, in the order they were bought.

#include "data/profile/IDataModel.hpp"

#include <string>
#include <vector>

namespace Models {

class ILocationsDataModel {
public:
    virtual ~ILocationsDataModel() = default;
    virtual const std::vector<std::string>& GetPurchasedLocations() const = 0;
    // Appends; no test for duplicates.
    virtual void AddLocation(std::string locationId) = 0;
};

class LocationsDataModel final : public ILocationsDataModel, public IDataModel<LocationsDataModel> {
public:
    // Refers to the live list, so a later AddLocation may reallocate it and invalidate iterators
    // held by callers.
    const std::vector<std::string>& GetPurchasedLocations() const override { return locations_; }
    void AddLocation(std::string locationId) override { locations_.push_back(std::move(locationId)); }

    // Replaces instead of merging: ids added earlier but absent from other are dropped.
    void Initialize(const LocationsDataModel& other) override { locations_ = other.locations_; }
    void Reset() override { locations_.clear(); }

private:
    std::vector<std::string> locations_;
};

}  // namespace Models
