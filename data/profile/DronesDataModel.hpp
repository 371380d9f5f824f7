#pragma once
// The drones on the field with the rewards they carry.

#include "data/profile/IDataModel.hpp"
#include "engine/core/Vector.hpp"

#include <string>
#include <vector>

namespace Models {

struct DroneRewardItem {
    std::string MapItemId;
    int Amount = 0;
    friend bool operator==(const DroneRewardItem&, const DroneRewardItem&) = default;
};

// One drone's saved state.
struct DroneModel {
    std::vector<DroneRewardItem> RewardList;
    engine::Vector2 Position;
    friend bool operator==(const DroneModel&, const DroneModel&) = default;
};

class DronesDataModel final : public IDataModel<DronesDataModel> {
public:
    std::vector<DroneModel> FieldDrones;

    void Initialize(const DronesDataModel& other) override { FieldDrones = other.FieldDrones; }
    void Reset() override { FieldDrones.clear(); }
};

}  // namespace Models
