#pragma once
// A playable one-cell map item of a design, with its runtime id, for tests that need items but
// no field: `Free` makes it mergeable and movable.

#include "field/MapItems/BaseMapItemModel.hpp"

#include <string>
#include <utility>

namespace fieldtest {

template <bool Free>
class OneCellItem final : public Game::Map::MapItems::BaseMapItemModel {
public:
    OneCellItem(std::string designId, std::string runtimeId) : BaseMapItemModel(nullptr, nullptr), designId_(std::move(designId)) {
        SetPlayable(true);
        SetRuntimeId(std::move(runtimeId));
    }
    int MergeXp() const override { return 0; }
    const std::string& DesignId() const override { return designId_; }
    engine::Vector2Int Size() const override { return {1, 1}; }
    bool MergeAvailable() const override { return Free; }
    bool MoveAvailable() const override { return Free; }
    const ConfigsData::BaseFieldObjectData* BaseObjectData() const override { return nullptr; }

private:
    std::string designId_;
};

}  // namespace fieldtest
