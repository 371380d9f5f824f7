/*
 * Converts the saved field between its JSON document and FieldClientModel. Reading goes from
 * from_json through ReadList to the ReadEntry overload of the entry's type; writing goes from
 * to_json through List to the matching EntryToJson. Each overload handles its base part first and
 * then adds its own members. The short member names must stay the same on both sides, or saved
 * state is lost on the next load.
 */
#include "field/FieldClientModel.hpp"

#include "data/json/JsonMembers.hpp"

#include <stdexcept>

namespace ClientApi::Models {

using nlohmann::json;

namespace {

using Data::Json::Members::Find;
using Data::Json::Members::Read;
using Data::Json::Members::ReadDate;

void ReadEntry(const json& j, FieldClientModel::ItemInfo& e) {
    Read(j, "d", e.DesignId);
    Read(j, "r", e.RuntimeId);
}
void ReadEntry(const json& j, FieldClientModel::BuildingInfo& e) {
    // The cast picks the base overload; without it the call would choose this same function and
    // recurse without end.
    ReadEntry(j, static_cast<FieldClientModel::ItemInfo&>(e));
    ReadDate(j, "lgt", e.LastGenerationTime);
    Read(j, "cmt", e.Complete);
}
void ReadEntry(const json& j, FieldClientModel::GeneratorItemInfo& e) {
    ReadEntry(j, static_cast<FieldClientModel::ItemInfo&>(e));
    Read(j, "il", e.ItemsLeftForGeneration);
    Read(j, "gs", e.GenerationSeed);
}
void ReadEntry(const json& j, FieldClientModel::ObstacleInfo& e) {
    ReadEntry(j, static_cast<FieldClientModel::GeneratorItemInfo&>(e));
    Read(j, "s", e.CurrentStateIndex);
}
void ReadEntry(const json& j, FieldClientModel::MineInfo& e) {
    ReadEntry(j, static_cast<FieldClientModel::GeneratorItemInfo&>(e));
    Read(j, "s", e.CurrentStateIndex);
}
void ReadEntry(const json& j, FieldClientModel::HouseInfo& e) {
    ReadEntry(j, static_cast<FieldClientModel::GeneratorItemInfo&>(e));
    Read(j, "rsi", e.RestoreStateIndex);
    Read(j, "gsi", e.GenerationStateIndex);
    ReadDate(j, "ngt", e.NextGenerationTime);
    Read(j, "pg", e.PrepareGeneration);
}

template <typename Entry>
void ReadList(const json& items, const char* name, std::vector<Entry>& list) {
    // A missing list leaves the vector empty, while a member of another type is an error, so a
    // damaged document is not taken for an empty field.
    const json* member = Find(items, name);
    if (!member) return;
    if (!member->is_array()) throw std::runtime_error(std::string("\"") + name + "\" is not a list");
    for (const json& entry : *member) {
        // A fresh entry for each element makes absent members fall back to their defaults instead
        // of keeping the values of the entry before.
        Entry e;
        ReadEntry(entry, e);
        list.push_back(std::move(e));
    }
}


}  // namespace

// Pairs whose first element is a string make nlohmann build an object here, not an array of
// arrays.
json EntryToJson(const FieldClientModel::ItemInfo& e) { return {{"d", e.DesignId}, {"r", e.RuntimeId}}; }
json EntryToJson(const FieldClientModel::BuildingInfo& e) {
    json j = EntryToJson(static_cast<const FieldClientModel::ItemInfo&>(e));
    // The date is written even when unset, as the text of the minimum date.
    j["lgt"] = e.LastGenerationTime.ToIsoString();
    j["cmt"] = e.Complete;
    return j;
}
json EntryToJson(const FieldClientModel::GeneratorItemInfo& e) {
    json j = EntryToJson(static_cast<const FieldClientModel::ItemInfo&>(e));
    j["il"] = e.ItemsLeftForGeneration;
    j["gs"] = e.GenerationSeed;
    return j;
}
json EntryToJson(const FieldClientModel::ObstacleInfo& e) {
    json j = EntryToJson(static_cast<const FieldClientModel::GeneratorItemInfo&>(e));
    j["s"] = e.CurrentStateIndex;
    return j;
}
json EntryToJson(const FieldClientModel::MineInfo& e) {
    json j = EntryToJson(static_cast<const FieldClientModel::GeneratorItemInfo&>(e));
    j["s"] = e.CurrentStateIndex;
    return j;
}
json EntryToJson(const FieldClientModel::HouseInfo& e) {
    // A house gets d and r from the item part, il and gs from the generator part and four members
    // here, eight in all.
    json j = EntryToJson(static_cast<const FieldClientModel::GeneratorItemInfo&>(e));
    j["rsi"] = e.RestoreStateIndex;
    j["gsi"] = e.GenerationStateIndex;
    j["ngt"] = e.NextGenerationTime.ToIsoString();
    j["pg"] = e.PrepareGeneration;
    return j;
}

namespace {
template <typename E>
json List(const std::vector<E>& list) {
    // Starting from an explicit array makes an empty list come out as [], where a default json
    // value would be null.
    json out = json::array();
    for (const E& e : list) out.push_back(EntryToJson(e));
    return out;
}
}  // namespace

void from_json(const json& j, FieldClientModel& m) {
    // The lists below are only appended to, so a reused model must be emptied first or old cells
    // and items would stay. If a later step throws, the model is left partly filled and must not
    // be used.
    m = {};
    // Without a "field" member the four bounds stay 0 and there are no cells; the items are still
    // read.
    if (const json* field = Find(j, "field")) {
        Read(*field, "left", m.Field.MinX);
        Read(*field, "right", m.Field.MaxX);
        Read(*field, "bottom", m.Field.MinY);
        Read(*field, "top", m.Field.MaxY);
        if (const json* cells = Find(*field, "cells")) {
            if (!cells->is_array()) throw std::runtime_error("\"cells\" is not a list");
            for (const json& cell : *cells) {
                FieldClientModel::CellInfo info;
                Read(cell, "x", info.X);
                Read(cell, "y", info.Y);
                Read(cell, "r", info.RuntimeId);
                m.Field.Cells.push_back(std::move(info));
            }
        }
    }
    if (const json* items = Find(j, "items")) {
        auto& i = m.ItemsModel;
        ReadList(*items, "buildings", i.Buildings);
        ReadList(*items, "characters", i.Characters);
        ReadList(*items, "chests", i.Chests);
        ReadList(*items, "collectables", i.Collectables);
        ReadList(*items, "obstacles", i.Obstacles);
        // The JSON name differs from the field's name here; to_json writes the same "elements".
        ReadList(*items, "elements", i.QuestElements);
        ReadList(*items, "specialWorkers", i.SpecialWorkers);
        ReadList(*items, "boostersMirror", i.BoostersMirror);
        ReadList(*items, "mines", i.Mines);
        ReadList(*items, "houses", i.Houses);
    }
}

void to_json(json& j, const FieldClientModel& m) {
    json cells = json::array();
    // A cell at 4, 7 holding item "ab" becomes an object with x 4, y 7 and r "ab".
    for (const auto& c : m.Field.Cells) cells.push_back({{"x", c.X}, {"y", c.Y}, {"r", c.RuntimeId}});
    const auto& i = m.ItemsModel;
    // Both sections and all ten lists are written even when empty, so the document has the same
    // shape for each field.
    j = {{"field",
          {{"left", m.Field.MinX},
           {"right", m.Field.MaxX},
           {"bottom", m.Field.MinY},
           {"top", m.Field.MaxY},
           {"cells", std::move(cells)}}},
         {"items",
          {{"buildings", List(i.Buildings)},
           {"characters", List(i.Characters)},
           {"chests", List(i.Chests)},
           {"collectables", List(i.Collectables)},
           {"obstacles", List(i.Obstacles)},
           {"elements", List(i.QuestElements)},
           {"specialWorkers", List(i.SpecialWorkers)},
           {"boostersMirror", List(i.BoostersMirror)},
           {"mines", List(i.Mines)},
           {"houses", List(i.Houses)}}}};
}

}  // namespace ClientApi::Models
