// The backend's check of the title-only files against the game's reader of the same title data:
// any bytes are checked as each of the four files, and a document the check passes is one the
// game reads (so the backend never starts with title data that keeps the game on loading).
#include "data/titledata/TitleDataModel.hpp"
#include "server/TitleOnlyCheck.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return 0;
    static const std::pair<const char*, const char*> kFiles[] = {
        {"Server/TitleOnly/AppConfig.json", "appConfiguration"},
        {"Server/TitleOnly/Offers.json", "offersDataConfiguration"},
        {"Server/TitleOnly/ExtraWorkers.json", "extraWorkersConfiguration"},
        {"Server/TitleOnly/FeatureAvailability.json", "featureAvailabilityConfiguration"},
    };
    for (const auto& [file, member] : kFiles) {
        const std::string name = file;
        const auto problems =
            server::CheckTitleOnlyFiles([&](const std::string& relative) { return relative == name ? &doc : nullptr; });
        for (const auto& problem : problems)
            if (problem.rfind(name + ": ", 0) != 0) __builtin_trap();  // every problem names its file
        const nlohmann::json answer = {{"titleDataModel", {{member, doc}}}};
        if (problems.empty() && !TitleData::ReadTitleDataAnswer(answer)) __builtin_trap();
    }
    return 0;
}
