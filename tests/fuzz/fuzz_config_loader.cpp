// The configuration loader: the first byte picks a file of the table, the rest is its text. The
// text is read as the game reads a design file (depth limit, value rules, record mapping,
// initialization); it loads or is refused with a message naming the file, and never crashes.
#include "data/config/ConfigFileTable.hpp"
#include "data/config/ConfigurationProvider.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& table = ConfigsData::ConfigFileTable();
    const ConfigsData::ConfigFileRow& row = table[data[0] % table.size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto config = ConfigsData::ConfigurationProvider::ReadConfigText(text, row);
    if (config) {
        (*config)->Initialize();
    } else if (config.error().rfind(row.fileName, 0) != 0) {
        __builtin_trap();  // every refusal names the file first
    }
    return 0;
}
