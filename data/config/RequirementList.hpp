#pragma once
// A list of feature-gating requirements as design and title data carry it. An entry without
// "type", or whose "type" names no kind, does not stop the reading of the document it is in:
// it is logged and stands in the list as an UnreadableRequirementData, which stands for no
// condition and makes the list count as never satisfied (a gate that cannot be read stays shut).

#include "data/config/RequirementData.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace ConfigsData::Requirements {

class UnreadableRequirementData : public RequirementData {
public:
    std::string_view Type() const override { return "Unreadable"; }
    void Describe(Data::Json::JsonReader&) override {}
};

using RequirementList = std::vector<std::shared_ptr<RequirementData>>;

// Reads the member `name` of `r` into `list` when present (as JsonReader::Member does).
void ReadRequirementList(Data::Json::JsonReader& r, std::string_view name, RequirementList& list);

}  // namespace ConfigsData::Requirements
