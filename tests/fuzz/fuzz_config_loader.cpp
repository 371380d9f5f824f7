// The configuration loader: the first byte picks a file of the table, the rest is its text. The
// text is read as the game reads a design file (depth limit, value rules, record mapping,
// initialization); it loads or is refused with a message naming the file, and never crashes.
#include "data/config/ConfigFileTable.hpp"
#include "data/config/ConfigurationProvider.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class NoConfigs final : public ConfigsData::IConfigSource {
public:
    engine::Task<ConfigsData::ConfigAssetsResult> LoadConfigAssets() override {
        co_return std::vector<ConfigsData::ConfigAsset>{};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NoConfigs source;
    static const std::filesystem::path folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("merge-fuzz-config-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    static ConfigsData::ConfigurationProvider provider(source, folder, nullptr, 0.0);
    if (size == 0) return 0;
    const auto& table = ConfigsData::ConfigFileTable();
    const ConfigsData::ConfigFileRow& row = table[data[0] % table.size()];
    const auto path = folder / row.fileName;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    auto config = provider.LoadConfiguration(path, row.type);
    if (config) {
        (*config)->Initialize();
    } else if (config.error().rfind(row.fileName, 0) != 0) {
        __builtin_trap();  // every refusal names the file first
    }
    return 0;
}
