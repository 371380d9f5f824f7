// The checker's reading of the soft tutorials' condition kinds against the game's reader of the
// same file: any bytes are read as SoftTutorials.json; every condition kind the reader refuses is
// one the checker names, in the same words, and every problem the checker names is one of that
// file.
#include "app/checker/DataCheck.hpp"
#include "data/config/SoftTutorialConfig.hpp"
#include "data/json/JsonReader.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    std::vector<std::string> problems;
    App::Checker::SoftTutorialConditionKinds(doc, problems);
    for (const auto& problem : problems)
        if (problem.rfind("SoftTutorials.json: SoftTutorials[", 0) != 0) __builtin_trap();
    ConfigsData::Tutorial::SoftTutorialConfig config;
    const auto read = Data::Json::ReadInto(doc, "SoftTutorials.json", config);
    if (!read && read.error().find("is not a kind of") != std::string::npos &&
        std::find(problems.begin(), problems.end(), read.error()) == problems.end())
        __builtin_trap();
    return 0;
}
