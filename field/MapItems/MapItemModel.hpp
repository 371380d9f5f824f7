#pragma once
// The base of every item kind: a model bound to its kind's design record T. Binding copies the
// design id and the footprint from the record; a model without a record answers the empty id, a
// zero size and no permissions.

#include "data/config/FieldObjectData.hpp"
#include "engine/core/Log.hpp"
#include "field/MapItems/BaseMapItemModel.hpp"

#include <memory>

namespace Game::Map::MapItems {

template <typename T>
class MapItemModel : public BaseMapItemModel {
public:
    using DataType = T;
    using BaseMapItemModel::BaseMapItemModel;

    const std::string& DesignId() const override { return designId_; }
    engine::Vector2Int Size() const override { return size_; }
    const ConfigsData::BaseFieldObjectData* BaseObjectData() const override { return objectData_.get(); }

    const std::shared_ptr<const T>& ObjectData() const { return objectData_; }

    // Binds the record; without one it logs an error and changes nothing (returns false).
    bool SetObjectData(std::shared_ptr<const T> objectData) {
        if (!objectData) {
            engine::log::Error("MapItemModel: no design record to bind for item {}", RuntimeId());
            return false;
        }
        objectData_ = std::move(objectData);
        designId_ = objectData_->ID;
        size_ = {objectData_->ObjectSize.X, objectData_->ObjectSize.Y};
        OnSetObjectData(*objectData_);
        return true;
    }

protected:
    virtual void OnSetObjectData(const T&) {}

    // The record's merge result id is set.
    bool HasMergeResult() const { return objectData_ && !objectData_->MergeResultId.empty(); }
    bool MergeableFlag() const { return objectData_ && objectData_->Mergeable; }
    bool MovableFlag() const { return objectData_ && objectData_->Movable; }

private:
    std::shared_ptr<const T> objectData_;
    std::string designId_;
    engine::Vector2Int size_{0, 0};
};

}  // namespace Game::Map::MapItems
