#pragma once
// The single holder of the design configuration. LoadConfigs takes the "Configs" text assets from
// the config source, copies each into the persistent data folder as <name>.json, and reads each
// from there into the class the file table names; every service then reads through
// GetConfiguration<T>() and the cross-family id lookups.
//
// Failures: a failed asset request, a file that cannot be written, an asset whose name the table
// lacks, a file that is not valid JSON or does not match its class (wrong member type, unknown
// "$type", missing required list) end LoadConfigs as a failure with an error naming the file and
// the member. Files are read into a staging store that replaces the stored configurations only
// when every file was sound, so a failed load leaves the previous load's configurations (or none)
// in force and the grid start point unchanged. A table file that the source lacks is a null
// configuration with one error line.

#include "data/config/BaseConfig.hpp"
#include "data/config/ConfigFileTable.hpp"
#include "data/config/ConfigSource.hpp"
#include "data/config/FieldObjectData.hpp"
#include "data/config/ItemsGenerationRules.hpp"
#include "engine/core/TypeName.hpp"
#include "engine/tasks/Task.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace TitleData {
class TitleDataProvider;
}

namespace ConfigsData {

// What the data folder's list of copies (".copies") says of one copy: the size and content hash
// of the asset it was written from, and the copy's modification time just after. A copy still
// as listed, of an asset with the listed hash, is not read again to be compared.
struct CopyRecord {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    std::int64_t modified = 0;  // nanoseconds since the epoch
    bool operator==(const CopyRecord&) const = default;
};

// The list's lines, "<name> <size> <hash in hex> <modified>"; a line that does not read so is
// left out (its copy is then compared again).
std::map<std::string, CopyRecord> ParseCopyList(std::string_view text);

class ConfigurationProvider {
public:
    // `persistentDataFolder` is where the files are copied to (ConfigsRuntimePath); `titleData`
    // may be null (no title data). `copyDelaySeconds` is the wait between copying and reading.
    ConfigurationProvider(IConfigSource& source, std::filesystem::path persistentDataFolder,
                          const TitleData::TitleDataProvider* titleData, double copyDelaySeconds = 0.2);
    // The field's start point this configuration set goes with it: a later configuration (another
    // run of the game in the same process) starts from none, as the first one did.
    ~ConfigurationProvider();
    ConfigurationProvider(const ConfigurationProvider&) = delete;
    ConfigurationProvider& operator=(const ConfigurationProvider&) = delete;

    // True when every file was copied and read.
    engine::Task<bool> LoadConfigs();

    // The loader's steps, also usable without a task.
    bool CopyToDataFolder(const std::vector<ConfigAsset>& assets);
    bool DeserializeAll(const std::vector<ConfigAsset>& assets);
    // Reads, initializes and stores one configuration from the data folder.
    bool DeserializeConfigFromPersistentData(const std::string& configName);
    // Reads one file into the class `type` of the table (not stored, not initialized).
    tl::expected<std::shared_ptr<BaseConfig>, std::string> LoadConfiguration(const std::filesystem::path& configPath,
                                                                           std::type_index type) const;
    // Reads a file's text into the class of its table row (not stored, not initialized): the
    // depth limit, the value rules (server/DesignRules.hpp), then the record mapping.
    static tl::expected<std::shared_ptr<BaseConfig>, std::string> ReadConfigText(std::string_view text,
                                                                                 const ConfigFileRow& row);
    template <typename T>
    tl::expected<std::shared_ptr<T>, std::string> LoadConfiguration(const std::filesystem::path& configPath) const {
        auto config = LoadConfiguration(configPath, std::type_index(typeid(T)));
        if (!config) return tl::unexpected(std::move(config.error()));
        return std::static_pointer_cast<T>(*config);
    }

    // The stored configuration of table class T; null when none was loaded.
    template <typename T>
    std::shared_ptr<T> GetConfiguration() const {
        const auto it = configurations_.find(std::type_index(typeid(T)));
        return it == configurations_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }

    // The design record of any map item, title data first for buildings, obstacles, quest
    // elements, chests, characters and mines; null (with an error line) when no family has it.
    std::shared_ptr<const BaseFieldObjectData> GetObjectDataById(std::string_view itemId) const;
    // The generation rules of an item in a state; null when there are none.
    std::shared_ptr<const ItemsGenerationRules> GetGenerationRulesById(std::string_view itemDesignId, int stateIndex) const;
    // The first local record that can generate the item; none when none can.
    std::optional<std::string> GetGeneratorDesignId(std::string_view itemDesignId, bool buildingsOnly) const;
    // The merge chain holding the design id (error line and false when none).
    bool TryGetItemProgression(std::string_view itemDesignId, std::vector<std::string>& result) const;
    // The first generator whose CanGenerateItem holds; dataId is its Id, or empty when none.
    static bool TryToGenerate(const std::vector<const IItemsGenerator*>& generators, std::string_view itemId,
                              std::string& dataId);

    // The stored configuration read from exactly `doc` (that document, not an equal one), or null.
    // In this process the title data's members are the very documents the design files were
    // parsed into (the embedded backend shares them): it takes these instead of reading them again.
    std::shared_ptr<BaseConfig> ConfigReadFrom(const nlohmann::json& doc) const;

    const std::filesystem::path& ConfigsRuntimePath() const { return configsRuntimePath_; }
    // The error that ended the last failed load; empty after a successful one.
    const std::string& LastError() const { return lastError_; }

private:
    bool Fail(std::string message);
    // From the data folder's copy, or from `bytes` (the bytes just copied there) when given.
    // `readFrom`, when given, receives the shared document the configuration was read from.
    tl::expected<std::shared_ptr<BaseConfig>, std::string> ReadConfig(
        const std::string& configName, const std::shared_ptr<const std::string>* bytes = nullptr,
        std::shared_ptr<const nlohmann::json>* readFrom = nullptr) const;
    tl::expected<std::shared_ptr<BaseConfig>, std::string> ParseConfiguration(
        const std::shared_ptr<const std::string>& bytes, const std::string& fileName, std::type_index type,
        std::shared_ptr<const nlohmann::json>* readFrom = nullptr) const;
    // Keeps which document `config` (stored under its class) was read from; null: none shared.
    void RememberReadFrom(const std::shared_ptr<BaseConfig>& config, std::shared_ptr<const nlohmann::json> doc);

    IConfigSource& source_;
    std::filesystem::path configsRuntimePath_;
    const TitleData::TitleDataProvider* titleDataProvider_;
    double copyDelaySeconds_;
    std::unordered_map<std::type_index, std::shared_ptr<BaseConfig>, engine::TypeIndexHash> configurations_;
    // The stored configurations read from shared documents, by document (each kept alive here).
    struct ReadFrom {
        std::shared_ptr<const nlohmann::json> doc;
        std::shared_ptr<BaseConfig> config;
    };
    std::unordered_map<const nlohmann::json*, ReadFrom> readFrom_;
    std::optional<engine::Vector2Int> startPointSet_;  // the field start point this one set
    std::string lastError_;
};

}  // namespace ConfigsData
