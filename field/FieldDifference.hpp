#pragma once
// The saved field's difference and the operations of the field save: the saved field of the live
// state, the difference that turns one saved field into another, applying a difference to a copy
// and the consistency test of a saved field.
//
// A difference of one list holds in "set" the entries of the new list whose key is new or whose
// state changed (in new-list order) and in "rem" the old entries whose key is gone (in old-list
// order). Keys: (x, y) for cells, the runtime id for items. It is computed with hash indexes, in
// time proportional to the lists' lengths.

#include "field/FieldClientModel.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Models {
class IItemsCollectionDataModel;
}
namespace Game::Map {
class FieldDataModel;
}

namespace ClientApi::Models {

template <typename T>
struct Difference {
    std::vector<T> Remove;  // "rem"
    std::vector<T> Set;     // "set"
    bool IsEmpty() const { return Remove.empty() && Set.empty(); }
};

struct FieldClientModelDifference {
    struct FieldDifference {
        Difference<FieldClientModel::CellInfo> Cells;
        bool IsEmpty() const { return Cells.IsEmpty(); }
    };
    struct ItemDifference {
        Difference<FieldClientModel::BuildingInfo> Buildings;
        Difference<FieldClientModel::ItemInfo> Characters;
        Difference<FieldClientModel::GeneratorItemInfo> Chests;
        Difference<FieldClientModel::ItemInfo> Collectables;
        Difference<FieldClientModel::ObstacleInfo> Obstacles;
        Difference<FieldClientModel::ItemInfo> QuestElements;
        Difference<FieldClientModel::ItemInfo> SpecialWorkers;
        Difference<FieldClientModel::ItemInfo> BoostersMirror;
        Difference<FieldClientModel::MineInfo> Mines;
        Difference<FieldClientModel::HouseInfo> Houses;
        bool IsEmpty() const;
    };
    FieldDifference FieldDiff;  // "fieldDiff"
    ItemDifference ItemDiff;    // "itemDiff"
    bool IsEmpty() const { return FieldDiff.IsEmpty() && ItemDiff.IsEmpty(); }
};

// Every member present, defaults written.
void to_json(nlohmann::json& j, const FieldClientModelDifference& d);

}  // namespace ClientApi::Models

namespace Game::Map::FieldExtensions {

using ClientApi::Models::FieldClientModel;
using ClientApi::Models::FieldClientModelDifference;

// The saved field of the live state: the occupied cells in array order (x outer, y inner) and the
// registry's models by kind. A placeholder of a lost design is written back as it was read.
FieldClientModel Convert(const FieldDataModel& field, const ::Models::IItemsCollectionDataModel& items);

FieldClientModelDifference CalculateDifference(const FieldClientModel& model, const FieldClientModel& updatedModel);

// Cells first ("rem" removes the first cell at the same x, y; "set" replaces it or appends), then
// the ten kinds in order, "rem" then "set" by runtime id. A "rem" naming nothing is logged and
// skipped.
void ApplyDifference(FieldClientModel& model, const FieldClientModelDifference& diff);

// No runtime id twice among the item lists, and the cells and the items name the same runtime
// ids. Each failure is logged.
bool VerifyField(const FieldClientModel& model);

}  // namespace Game::Map::FieldExtensions
