#pragma once
// The discoveries book: per item type, the item designs the player has seen and whether their
// reward was collected. Lists exist only for types that received an entry.

#include "data/ItemType.hpp"
#include "data/profile/IDataModel.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Models {

class DiscoveryInfo {
public:
    explicit DiscoveryInfo(std::string id) : id_(std::move(id)) {}
    const std::string& Id() const { return id_; }
    bool RewardCollected = false;

private:
    std::string id_;
};

class DiscoveriesDataModel final : public IDataModel<DiscoveriesDataModel> {
public:
    using ItemType = Locations::ItemType;
    using DiscoveryMap = std::map<ItemType, std::vector<std::shared_ptr<DiscoveryInfo>>>;

    // Appends a new entry (no test for an existing one) and returns it.
    DiscoveryInfo& AddItem(ItemType type, std::string id);
    // The first entry with that id (types in the map's order, each list from the front), or null.
    DiscoveryInfo* GetInfo(std::string_view id) const;
    const DiscoveryMap& GetData() const { return data_; }

    void Initialize(const DiscoveriesDataModel& other) override { data_ = other.data_; }
    void Reset() override { data_.clear(); }

private:
    DiscoveryMap data_;
};

}  // namespace Models
