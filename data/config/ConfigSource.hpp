#pragma once
// Where the configuration loader takes the design files from: the text assets labelled
// "Configs", as (asset name, text) pairs. The asset name is the file name without ".json".

#include "engine/assets/SharedFiles.hpp"
#include "engine/tasks/Task.hpp"

#include <tl/expected.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ConfigsData {

struct ConfigAsset {
    std::string name;  // "MapData"
    // The file's bytes, shared with the other readers of the file (the embedded backend's design).
    std::shared_ptr<const std::string> bytes;
    const std::string& Text() const { return engine::files::TextOf(bytes); }
};

using ConfigAssetsResult = tl::expected<std::vector<ConfigAsset>, std::string>;

class IConfigSource {
public:
    virtual ~IConfigSource() = default;
    // All text assets of the label in one request; an error text when the request failed.
    virtual engine::Task<ConfigAssetsResult> LoadConfigAssets() = 0;
};

// Every "*.json" file of one folder, in file-name order; finishes at once.
class FolderConfigSource final : public IConfigSource {
public:
    explicit FolderConfigSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
    engine::Task<ConfigAssetsResult> LoadConfigAssets() override;
    // The same, without a task.
    ConfigAssetsResult ReadAll() const;

private:
    std::filesystem::path folder_;
};

}  // namespace ConfigsData
