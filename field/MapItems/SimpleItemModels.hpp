/*
 * Answers merge, move and experience queries for five item kinds straight from their bound
 * records. The classes differ in the record type, in whether a merge pays experience and in which
 * field permits merging. Until a record is bound, permissions are false and amounts are zero.
 */
#pragma once
// The item kinds without state of their own: characters, collectables, quest elements, special
// workers and the mirror booster.

#include "field/MapItems/MapItemModel.hpp"

namespace Game::Map::MapItems {

class CharacterItemModel final : public MapItemModel<ConfigsData::CharacterData> {
public:
    using MapItemModel::MapItemModel;
    // Among these kinds only characters and quest elements take merge experience from the record.
    int MergeXp() const override { return ObjectData() ? ObjectData()->Xp : 0; }
    bool MergeAvailable() const override { return MergeableFlag(); }
    bool MoveAvailable() const override { return MovableFlag(); }
};

class CollectableItemModel final : public MapItemModel<ConfigsData::CollectableData> {
public:
    using MapItemModel::MapItemModel;
    int MergeXp() const override { return 0; }
    bool MergeAvailable() const override { return MergeableFlag(); }
    bool MoveAvailable() const override { return MovableFlag(); }
    bool Collectable() const { return ObjectData() && ObjectData()->Collectable; }
    // Returned by value, since the empty fallback is a temporary that a reference could not
    // outlive.
    std::string RewardId() const { return ObjectData() ? ObjectData()->RewardId : std::string(); }
};

class QuestElementItemModel final : public MapItemModel<ConfigsData::QuestElementData> {
public:
    using MapItemModel::MapItemModel;
    int MergeXp() const override { return ObjectData() ? ObjectData()->Xp : 0; }
    // Needs a merge result id instead of the Mergeable flag the other kinds here read.
    bool MergeAvailable() const override { return HasMergeResult(); }
    bool MoveAvailable() const override { return MovableFlag(); }
};

class SpecialWorkerItemModel final : public MapItemModel<ConfigsData::SpecialWorkersData> {
public:
    using MapItemModel::MapItemModel;
    int MergeXp() const override { return 0; }
    bool MergeAvailable() const override { return MergeableFlag(); }
    bool MoveAvailable() const override { return MovableFlag(); }
};

class BoosterMirrorItemModel final : public MapItemModel<ConfigsData::BoosterMirrorData> {
public:
    using MapItemModel::MapItemModel;
    int MergeXp() const override { return 0; }
    bool MergeAvailable() const override { return MergeableFlag(); }
    bool MoveAvailable() const override { return MovableFlag(); }
};

}  // namespace Game::Map::MapItems
