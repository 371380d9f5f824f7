#pragma once
// The values of Server/TitleOnly/*.json checked by the rules the game reads its title data with
// (kinds, 32-bit whole numbers, requirement kinds and their members). A file the game could not
// read would keep it on its loading screen; one with a requirement it cannot read would close a
// feature for good. Each problem names file and member:
// "Server/TitleOnly/Offers.json: Offers[1].requirements[0]: the requirement has no "type"".

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace server {

// `file` gives a design file's document by its relative path, or null when it is absent.
std::vector<std::string> CheckTitleOnlyFiles(const std::function<const nlohmann::json*(const std::string&)>& file);

}  // namespace server
