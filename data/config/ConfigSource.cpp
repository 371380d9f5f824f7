/*
 * Reads the JSON files of one folder into memory as pairs of asset name and bytes. The work is
 * done synchronously in one pass, and the task form merely wraps it without suspending. The result
 * is all or nothing: one file that cannot be opened fails the whole request.
 */
#include "data/config/ConfigSource.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ConfigsData {

ConfigAssetsResult FolderConfigSource::ReadAll() const {
    std::error_code error;
    if (!std::filesystem::is_directory(folder_, error))
        return tl::unexpected("the configuration folder " + folder_.string() + " does not exist");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (error) return tl::unexpected("cannot list " + folder_.string() + ": " + error.message());
    // Directory iteration has no specified order; sorting gives the same asset order on each run.
    std::sort(files.begin(), files.end());
    std::vector<ConfigAsset> assets;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return tl::unexpected("cannot read " + file.string());
        std::ostringstream text;
        text << in.rdbuf();
        assets.push_back({file.stem().string(), std::make_shared<const std::string>(text.str())});
    }
    return assets;
}

engine::Task<ConfigAssetsResult> FolderConfigSource::LoadConfigAssets() { co_return ReadAll(); }

}  // namespace ConfigsData
