#pragma once
// A collectable is picked up with a tap: its reward is granted (and flies to the counters) and the
// item leaves the field. A record whose Collectable flag is off stays on the field.

#include "items/components/BaseComponentPresenter.hpp"

namespace Game::Items::Components {

class CollectableComponentPresenter final : public BaseComponentPresenter {
public:
    using BaseComponentPresenter::BaseComponentPresenter;
    const char* Name() const override { return "collectable"; }
    nlohmann::ordered_json State() const override;

protected:
    bool Accepts(const Map::MapItems::BaseMapItemModel& model) const override;
    void OnSelectionChanged(bool selected) override;
};

}  // namespace Game::Items::Components
