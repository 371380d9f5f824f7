#pragma once
// The file table: the only place where a design file is tied to its configuration class.

#include "data/config/BaseConfig.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace ConfigsData {

struct ConfigFileRow {
    std::string fileName;   // "MapData.json"
    std::string className;  // "MapData"
    std::type_index type;
    std::shared_ptr<BaseConfig> (*make)();
};

// The 39 rows, in the order the table is built.
const std::vector<ConfigFileRow>& ConfigFileTable();
// The row of a file name (with extension); null when the table lacks it.
const ConfigFileRow* FindConfigFile(std::string_view fileName);

}  // namespace ConfigsData
