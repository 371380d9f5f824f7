#pragma once
// A saved item whose design record is gone from the configuration. It keeps its saved design id,
// kind, state and cells so that the rest of the field loads and the save writes it back
// unchanged, but it takes part in nothing: it cannot move, merge or be selected and pays nothing.

#include "field/MapItems/BaseMapItemModel.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace Game::Map::MapItems {

class PlaceholderItemModel final : public BaseMapItemModel {
public:
    // `savedKind` names the saved list the item came from ("buildings", "obstacles", ...);
    // `savedState` is its saved record as it was read.
    PlaceholderItemModel(engine::SignalBus* signalBus, const Core::Services::ITimeProvider* timeProvider,
                         std::string designId, engine::Vector2Int size, std::string savedKind, nlohmann::json savedState)
        : BaseMapItemModel(signalBus, timeProvider),
          designId_(std::move(designId)),
          size_(size),
          savedKind_(std::move(savedKind)),
          savedState_(std::move(savedState)) {}

    int MergeXp() const override { return 0; }
    const std::string& DesignId() const override { return designId_; }
    engine::Vector2Int Size() const override { return size_; }
    bool MergeAvailable() const override { return false; }
    bool MoveAvailable() const override { return false; }
    bool SelectAvailable() const override { return false; }
    const ConfigsData::BaseFieldObjectData* BaseObjectData() const override { return nullptr; }

    const std::string& SavedKind() const { return savedKind_; }
    const nlohmann::json& SavedState() const { return savedState_; }
    // The footprint follows the saved cells once the grid is built.
    void SetSize(engine::Vector2Int size) { size_ = size; }

private:
    std::string designId_;
    engine::Vector2Int size_;
    std::string savedKind_;
    nlohmann::json savedState_;
};

}  // namespace Game::Map::MapItems
