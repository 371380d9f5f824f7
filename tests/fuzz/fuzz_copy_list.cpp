// The data folder's list of configuration copies: any bytes as the list. Each line is read whole
// or left out, and a name never holds a blank.
#include "data/config/ConfigurationProvider.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto records = ConfigsData::ParseCopyList(text);
    for (const auto& [name, record] : records) {
        if (name.empty() || name.find_first_of(" \t\n") != std::string::npos) __builtin_trap();
        if (text.find(name) == std::string_view::npos) __builtin_trap();
        (void)record;
    }
    return 0;
}
