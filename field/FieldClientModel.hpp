#pragma once
// The saved field as the backend keeps it: the occupied cells (one entry per cell, with the
// runtime id of the item standing on it) and one list per item kind with each item's state.
// Members are matched by name; an absent member reads as its default (0, false, the unset date).

#include "app/time/DateTime.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace ClientApi::Models {

struct FieldClientModel {
    struct CellInfo {
        int X = 0;
        int Y = 0;
        std::string RuntimeId;
    };
    struct FieldInfo {
        int MinX = 0;  // "left"
        int MaxX = 0;  // "right", the column after the last
        int MinY = 0;  // "bottom"
        int MaxY = 0;  // "top", the row after the last
        std::vector<CellInfo> Cells;
    };
    struct ItemInfo {
        std::string DesignId;   // "d"
        std::string RuntimeId;  // "r"
    };
    struct BuildingInfo : ItemInfo {
        Core::DateTime LastGenerationTime = Core::DateTime::MinValue();  // "lgt"
        bool Complete = false;                                          // "cmt"
    };
    struct GeneratorItemInfo : ItemInfo {
        int ItemsLeftForGeneration = 0;  // "il"
        int GenerationSeed = 0;          // "gs"
    };
    struct ObstacleInfo : GeneratorItemInfo {
        int CurrentStateIndex = 0;  // "s"
    };
    struct MineInfo : GeneratorItemInfo {
        int CurrentStateIndex = 0;  // "s"
    };
    struct HouseInfo : GeneratorItemInfo {
        int RestoreStateIndex = 0;                                       // "rsi"
        int GenerationStateIndex = 0;                                    // "gsi"
        Core::DateTime NextGenerationTime = Core::DateTime::MinValue();  // "ngt"
        bool PrepareGeneration = false;                                  // "pg"
    };
    struct Items {
        std::vector<BuildingInfo> Buildings;
        std::vector<ItemInfo> Characters;
        std::vector<GeneratorItemInfo> Chests;
        std::vector<ItemInfo> Collectables;
        std::vector<ObstacleInfo> Obstacles;
        std::vector<ItemInfo> QuestElements;   // "elements"
        std::vector<ItemInfo> SpecialWorkers;
        std::vector<ItemInfo> BoostersMirror;
        std::vector<MineInfo> Mines;
        std::vector<HouseInfo> Houses;
    };

    FieldInfo Field;     // "field"
    Items ItemsModel;    // "items"
};

// Throws nlohmann::json::exception (or std::runtime_error for a bad date) on a document that does
// not fit.
void from_json(const nlohmann::json& j, FieldClientModel& m);
void to_json(nlohmann::json& j, const FieldClientModel& m);

// One entry of an item list with every member written (defaults included).
nlohmann::json EntryToJson(const FieldClientModel::ItemInfo& e);
nlohmann::json EntryToJson(const FieldClientModel::BuildingInfo& e);
nlohmann::json EntryToJson(const FieldClientModel::GeneratorItemInfo& e);
nlohmann::json EntryToJson(const FieldClientModel::ObstacleInfo& e);
nlohmann::json EntryToJson(const FieldClientModel::MineInfo& e);
nlohmann::json EntryToJson(const FieldClientModel::HouseInfo& e);

}  // namespace ClientApi::Models
