/*
 * Turns the design files into typed configuration objects and answers lookups on them. A load
 * takes the assets from the source, refreshes their copies in the data folder, then parses, checks
 * and maps each one into a staged set that replaces the current one when all files were sound. The
 * parsed documents are kept beside the objects, so a configuration can be found again from its
 * document. Lookups by item id hand out pointers that share ownership of the configuration they
 * point into, so a later load does not invalidate them.
 */
#include "data/config/ConfigurationProvider.hpp"

#include "data/config/MapConfigs.hpp"
#include "data/config/PresentationConfigs.hpp"
#include "data/titledata/TitleDataProvider.hpp"
#include "engine/assets/SharedFiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/tasks/Awaitables.hpp"
#include "app/helpers/GridCoordinatesConverter.hpp"
#include "server/DesignRules.hpp"

#include <sys/stat.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string_view>
#include <system_error>

namespace ConfigsData {

namespace {

// A text asset's name must be a plain file name: it becomes a path in the data folder.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // A separator or drive colon would lead to another folder. A NUL would end the path early in C
    // calls such as the stat in Seen, which would then look at a different file from the one
    // named.
    return name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

// The result points at the record but shares ownership of the whole configuration, so the record
// outlives a reload that replaces the configuration. The null check matters: an aliasing pointer
// built on a null record would hold the configuration while pointing at nothing.
template <typename Config, typename Record>
std::shared_ptr<const BaseFieldObjectData> Alias(const std::shared_ptr<const Config>& config, const Record* record) {
    if (!config || record == nullptr) return nullptr;
    return std::shared_ptr<const BaseFieldObjectData>(config, record);
}

// Lookup is a pointer to a member function of the configuration class, called with the id. A class
// that is not loaded counts as a miss, the same as an unknown id.
template <typename Config, typename Lookup>
std::shared_ptr<const BaseFieldObjectData> Try(const std::shared_ptr<const Config>& config, Lookup lookup,
                                               std::string_view id) {
    if (!config) return nullptr;
    return Alias(config, ((*config).*lookup)(id));
}

// Collects the addresses of the records for TryToGenerate. The loop variable must stay a
// reference, since a copy would leave pointers to dead objects. The list itself must live until
// the call returns.
template <typename List>
bool TryToGenerateIn(const List& records, std::string_view itemId, std::string& dataId) {
    std::vector<const IItemsGenerator*> generators;
    generators.reserve(records.size());
    for (const auto& record : records) generators.push_back(&record);
    return ConfigurationProvider::TryToGenerate(generators, itemId, dataId);
}

// What the value rules found: a refusal refuses the file, a mend is logged.
tl::expected<void, std::string> Accept(const std::vector<server::DesignProblem>& problems) {
    for (const server::DesignProblem& problem : problems) {
        // The first refusal ends the walk. With a mend, a refusal and another mend in that order,
        // the first is logged, the text of the second is returned and the third is not reported.
        if (!problem.mended) return tl::unexpected(problem.text);
        engine::log::Error("ConfigurationProvider: {}", problem.text);
    }
    return {};
}

// The record mapping of a document the value rules have been applied to.
tl::expected<std::shared_ptr<BaseConfig>, std::string> MapDocument(const nlohmann::json& doc, const ConfigFileRow& row) {
    const std::string& fileName = row.fileName;
    if (!doc.is_object()) return tl::unexpected(fileName + ": expected an object");
    // The mapping fills a new object, so when reading fails halfway the partly filled object is
    // dropped and no stored configuration is touched.
    std::shared_ptr<BaseConfig> config = row.make();
    auto read = Data::Json::ReadInto(doc, fileName, *config);
    if (!read) return tl::unexpected(std::move(read.error()));
    return config;
}

}  // namespace

ConfigurationProvider::ConfigurationProvider(IConfigSource& source, std::filesystem::path persistentDataFolder,
                                             const TitleData::TitleDataProvider* titleData, double copyDelaySeconds)
    : source_(source),
      configsRuntimePath_(std::move(persistentDataFolder)),
      titleDataProvider_(titleData),
      copyDelaySeconds_(copyDelaySeconds) {}

ConfigurationProvider::~ConfigurationProvider() {
    // The start point is static state shared by the whole program. It is reset when it still
    // equals the value this provider set, so a different one set since then is left in place.
    if (startPointSet_ && Helpers::GridCoordinatesConverter::FieldStartPoint() == *startPointSet_)
        Helpers::GridCoordinatesConverter::SetFieldSize({0, 0});
}

// Returns false so that a caller can log, record and leave in one statement. The message is logged
// before it is moved into lastError_.
bool ConfigurationProvider::Fail(std::string message) {
    engine::log::Error("ConfigurationProvider: {}", message);
    lastError_ = std::move(message);
    return false;
}

// The order is request, copy, optional wait, parse. The assets live in the coroutine frame, so
// their bytes survive the wait and are parsed from memory. The provider and its source must
// outlive the task, because both are used after it has started and possibly suspended.
engine::Task<bool> ConfigurationProvider::LoadConfigs() {
    lastError_.clear();
    auto request = source_.LoadConfigAssets();
    ConfigAssetsResult assets = co_await request;
    if (!assets) co_return Fail("loading the \"Configs\" assets failed: " + assets.error());
    if (!CopyToDataFolder(*assets)) co_return false;
    // A delay of zero or less skips the wait, and parsing follows the copying directly.
    if (copyDelaySeconds_ > 0.0) {
        auto wait = engine::Delay(copyDelaySeconds_);
        co_await wait;
    }
    co_return DeserializeAll(*assets);
}


namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The next word of a line, blanks before it skipped; empty at the line's end.
std::string_view NextWord(std::string_view& line) {
    // For "  ab 12" this returns "ab" and leaves " 12" in line, so repeated calls walk through the
    // words. The word is a view into the caller's text and owns nothing.
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    const std::string_view word = line.substr(start, end - start);
    line.remove_prefix(end);
    return word;
}

// A whole word as a number of the given base; a signed number may start with '-'.
template <typename Number>
bool ReadNumber(std::string_view word, Number& value, int base = 10) {
    if (word.empty()) return false;
    // from_chars accepts no leading blank, plus sign or "0x" prefix, and reports a value too large
    // for the type. The check on end refuses trailing characters: "12x" stores 12 in value but
    // returns false, so value counts only when the result is true.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    return error == std::errc() && end == word.data() + word.size();
}

}  // namespace

std::map<std::string, CopyRecord> ParseCopyList(std::string_view text) {
    std::map<std::string, CopyRecord> records;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; find then gives npos and the rest of the text is
        // consumed, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::string_view name = NextWord(line);
        CopyRecord record;
        // The words are read from left to right: name, size, hash in base 16, modification time.
        // "MapData 120 ff 5" gives size 120, hash 255 and time 5. A missing, malformed or extra
        // word drops this line alone, and the copy it described is then compared by its bytes.
        if (name.empty() || !ReadNumber(NextWord(line), record.size) || !ReadNumber(NextWord(line), record.hash, 16) ||
            !ReadNumber(NextWord(line), record.modified) || !NextWord(line).empty()) {
            continue;
        }
        // When a name is listed twice, the later line wins.
        records[std::string(name)] = record;
    }
    return records;
}

namespace {

// Lies in the same folder as the copies. Their names end in ".json", so no asset can overwrite it.
constexpr const char* kCopyListFile = ".copies";

// The standard promises equal results from std::hash just within one run of a program. A listed
// hash that no longer matches costs a byte comparison, after which the new hash is recorded.
std::uint64_t ContentHash(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

// The copy's size and modification time as the file system has them; none when it is no file.
std::optional<std::pair<std::uint64_t, std::int64_t>> Seen(const std::filesystem::path& path) {
    struct ::stat seen {};
    if (::stat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode)) return std::nullopt;
    // Seconds and nanoseconds are joined into one count of nanoseconds: 2 s and 5 ns give
    // 2000000005. The cast to 64 bits comes before the multiplication so that the product is
    // computed in that width.
    return std::pair{static_cast<std::uint64_t>(seen.st_size),
                     static_cast<std::int64_t>(seen.st_mtim.tv_sec) * 1000000000 + seen.st_mtim.tv_nsec};
}

// Without a readable list the map is empty, so each existing copy of the right size is compared
// with its asset.
std::map<std::string, CopyRecord> ReadCopyList(const std::filesystem::path& file) {
    const auto text = engine::files::ReadSharedFile(file);
    return text ? ParseCopyList(*text) : std::map<std::string, CopyRecord>{};
}

}  // namespace

// Returns false just for an asset name that is not a plain file name, which stops the load.
// Trouble with the disk is logged and still returns true.
bool ConfigurationProvider::CopyToDataFolder(const std::vector<ConfigAsset>& assets) {
    // The copies are a cache of the assets that nothing reads back at start: a copy that cannot be
    // written is logged and skipped, and the load goes on from the assets in memory.
    std::error_code error;
    std::filesystem::create_directories(configsRuntimePath_, error);
    if (error) {
        engine::log::Error("ConfigurationProvider: cannot create {}: {}; the design files are not copied",
                           configsRuntimePath_.string(), error.message());
        return true;
    }
    // A returning player's copies are normally the same: they are left alone, and their disk
    // blocks too. A copy still as it was left (its size and time as listed) of an asset with the
    // listed hash is not even read; any other is compared byte for byte and written if it differs.
    const std::filesystem::path listFile = configsRuntimePath_ / kCopyListFile;
    const std::map<std::string, CopyRecord> listed = ReadCopyList(listFile);
    std::map<std::string, CopyRecord> records;
    for (const ConfigAsset& asset : assets) {
        if (!IsPlainFileName(asset.name)) return Fail("\"" + asset.name + "\" is not a plain file name");
        const std::filesystem::path path = configsRuntimePath_ / (asset.name + ".json");
        const std::string& text = asset.Text();
        const std::uint64_t hash = ContentHash(text);
        const auto seen = Seen(path);
        if (seen) {
            // Joins the size and time of the copy on disk with the hash of the asset in memory. It
            // equals the listed record when neither the copy nor the asset has changed since. If
            // the asset's hash was h1 and is now h2, the records differ and the bytes decide.
            const CopyRecord now{seen->first, hash, seen->second};
            const auto it = listed.find(asset.name);
            // The size is tested first because it costs no reading. The list comes next, and
            // FileHolds, which needs the file's contents, runs last.
            if (seen->first == text.size() &&
                ((it != listed.end() && it->second == now) || engine::files::FileHolds(path, text))) {
                records[asset.name] = now;
                continue;
            }
        }
        // Removing first makes the stream create a new file, so a link at this path is replaced
        // and not written through. The error is not examined, since a missing copy is normal and
        // the open below truncates a file that is still there.
        std::filesystem::remove(path, error);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffered bytes, so a late write error shows in the stream state
        // tested next, and the size and time read afterwards are those of the finished file.
        out.close();
        if (!out) {
            engine::log::Error("ConfigurationProvider: cannot write {}; that copy is skipped", path.string());
            continue;
        }
        if (const auto written = Seen(path)) records[asset.name] = CopyRecord{written->first, hash, written->second};
    }
    // The records cover the assets of this load alone, so entries of assets that are gone drop out
    // of the list. An unchanged list is not written again.
    if (records != listed) {
        // Best effort: without the list the next load compares the copies again.
        std::ofstream out(listFile, std::ios::binary | std::ios::trunc);
        for (const auto& [name, record] : records)
            out << name << ' ' << record.size << ' ' << std::hex << record.hash << std::dec << ' ' << record.modified << '\n';
    }
    return true;
}

bool ConfigurationProvider::DeserializeAll(const std::vector<ConfigAsset>& assets) {
    lastError_.clear();
    // Read everything first and store only when every file was sound, so a failed load leaves
    // the configuration of the previous load in force as a whole.
    std::unordered_map<std::type_index, std::shared_ptr<BaseConfig>, engine::TypeIndexHash> staged;
    std::vector<std::pair<std::shared_ptr<BaseConfig>, std::shared_ptr<const nlohmann::json>>> docs;
    for (const ConfigAsset& asset : assets) {
        // The bytes in memory are the ones just written to the data folder: no need to read them back.
        std::shared_ptr<const nlohmann::json> doc;
        auto config = ReadConfig(asset.name, &asset.bytes, &doc);
        if (!config) return Fail(std::move(config.error()));
        // The list takes its own share of the configuration here, because the next line moves the
        // pointer out.
        docs.emplace_back(*config, std::move(doc));
        // typeid of the object gives its real class, as BaseConfig is polymorphic, and that class
        // is the key. The move is a mere cast until insert_or_assign takes the pointer, so the key
        // can still be computed from it.
        staged.insert_or_assign(std::type_index(typeid(**config)), std::move(*config));
    }
    // A missing file is logged but does not fail the load; the new set simply has no object of
    // that class.
    for (const ConfigFileRow& row : ConfigFileTable())
        if (staged.count(row.type) == 0)
            engine::log::Error("ConfigurationProvider: {} is missing; there is no {}", row.fileName, row.className);
    configurations_ = std::move(staged);
    // The old documents belong to the configurations just replaced, so they are forgotten before
    // the new pairs are entered.
    readFrom_.clear();
    for (auto& [config, doc] : docs) RememberReadFrom(config, std::move(doc));
    // The map's lowest corner becomes the start point of the shared grid converter. It is
    // remembered so that the destructor can tell its own value from another. Without map data the
    // earlier start point stays.
    if (const auto map = GetConfiguration<MapData>()) {
        startPointSet_ = engine::Vector2Int{map->MinX, map->MinY};
        Helpers::GridCoordinatesConverter::SetFieldSize(*startPointSet_);
    }
    return true;
}

tl::expected<std::shared_ptr<BaseConfig>, std::string> ConfigurationProvider::ReadConfig(
    const std::string& configName, const std::shared_ptr<const std::string>* bytes,
    std::shared_ptr<const nlohmann::json>* readFrom) const {
    engine::log::Info("Deserializing config: {} ", configName);
    const std::string fileName = configName + ".json";
    const ConfigFileRow* row = FindConfigFile(fileName);
    // A name without a row is an error, and DeserializeAll gives up at the first error, so a
    // single extra .json file among the assets stops the whole load.
    if (row == nullptr) return tl::unexpected(fileName + ": the file table has no row for this file");
    // Given bytes are parsed directly; without them the copy in the data folder is read. The
    // document is handed back on the first path alone. Initialize runs after either one has
    // succeeded, before the caller stores the object.
    auto config = bytes ? ParseConfiguration(*bytes, fileName, row->type, readFrom)
                       : LoadConfiguration(configsRuntimePath_ / fileName, row->type);
    if (!config) return config;
    (*config)->Initialize();
    return config;
}

bool ConfigurationProvider::DeserializeConfigFromPersistentData(const std::string& configName) {
    auto config = ReadConfig(configName);
    if (!config) return Fail(std::move(config.error()));
    // The null document erases the entry of the class's earlier configuration, since the new
    // object did not come from that document. The call must precede the next line, which moves the
    // pointer away.
    RememberReadFrom(*config, nullptr);
    configurations_.insert_or_assign(std::type_index(typeid(**config)), std::move(*config));
    return true;
}

void ConfigurationProvider::RememberReadFrom(const std::shared_ptr<BaseConfig>& config,
                                             std::shared_ptr<const nlohmann::json> doc) {
    // A configuration stored anew replaces the one of its class, and what that one was read from.
    const std::type_index type(typeid(*config));
    std::erase_if(readFrom_, [&type](const auto& entry) { return std::type_index(typeid(*entry.second.config)) == type; });
    if (!doc) return;
    // The address is taken before the document is moved into the entry. The entry then keeps the
    // document alive, so its address cannot be reused by another document while it serves as the
    // key.
    const nlohmann::json* key = doc.get();
    readFrom_[key] = ReadFrom{std::move(doc), config};
}

std::shared_ptr<BaseConfig> ConfigurationProvider::ConfigReadFrom(const nlohmann::json& doc) const {
    // A lookup by address answers at once when the caller holds the very document that was parsed
    // here. The loop below compares size and type first to avoid most deep comparisons.
    if (const auto it = readFrom_.find(&doc); it != readFrom_.end()) return it->second.config;
    // The same text may have been parsed into two documents: the backend holds a copy of its own
    // where its answer could not take the one parsed first (another backend's, or the one this
    // configuration parsed before the backend came to it). Equal documents read the same.
    for (const auto& [key, entry] : readFrom_)
        if (entry.doc && entry.doc->size() == doc.size() && entry.doc->type() == doc.type() && *entry.doc == doc)
            return entry.config;
    return nullptr;
}

tl::expected<std::shared_ptr<BaseConfig>, std::string> ConfigurationProvider::LoadConfiguration(
    const std::filesystem::path& configPath, std::type_index type) const {
    const std::string fileName = configPath.filename().string();
    const ConfigFileRow* row = nullptr;
    // The class is picked by type, not by the name of the file, so a file under another name can
    // be read into it. The file name serves for messages and is passed on to the parser.
    for (const ConfigFileRow& candidate : ConfigFileTable())
        if (candidate.type == type) row = &candidate;
    if (row == nullptr) return tl::unexpected(fileName + ": not a configuration class of the file table");
    std::ifstream in(configPath, std::ios::binary);
    if (!in) return tl::unexpected(fileName + ": cannot read " + configPath.string());
    std::ostringstream text;
    text << in.rdbuf();
    return ParseConfiguration(std::make_shared<const std::string>(text.str()), fileName, type);
}

tl::expected<std::shared_ptr<BaseConfig>, std::string> ConfigurationProvider::ParseConfiguration(
    const std::shared_ptr<const std::string>& bytes, const std::string& fileName, std::type_index type,
    std::shared_ptr<const nlohmann::json>* readFrom) const {
    const ConfigFileRow* row = nullptr;
    for (const ConfigFileRow& candidate : ConfigFileTable())
        if (candidate.type == type) row = &candidate;
    if (row == nullptr) return tl::unexpected(fileName + ": not a configuration class of the file table");
    // The embedded backend reads the same design files: the text is parsed and mended once for both.
    const server::SharedDesign design =
        bytes ? server::SharedDesignDocument(fileName, bytes) : server::SharedDesignDocument(fileName, std::string_view());
    // Refusals are looked at before the parse result, so a refusal is reported in preference to a
    // parse error.
    if (auto accepted = Accept(design.problems); !accepted) return tl::unexpected(std::move(accepted.error()));
    if (!design.doc) return tl::unexpected(fileName + ": " + design.parseError);
    auto config = MapDocument(*design.doc, *row);
    // The document is handed out after a successful mapping; on failure the caller's pointer is
    // left as it was.
    if (config && readFrom) *readFrom = design.doc;
    return config;
}

tl::expected<std::shared_ptr<BaseConfig>, std::string> ConfigurationProvider::ReadConfigText(std::string_view text,
                                                                                           const ConfigFileRow& row) {
    auto doc = Data::Json::ParseJson(text, row.fileName);
    if (!doc) return tl::unexpected(std::move(doc.error()));
    // The rules mend this private document in place. A document that is no object skips them and
    // is refused by MapDocument. Unlike ReadConfig, this path does not call Initialize.
    if (doc->is_object()) {
        if (auto accepted = Accept(server::ApplyDesignRules(row.fileName, *doc)); !accepted)
            return tl::unexpected(std::move(accepted.error()));
    }
    return MapDocument(*doc, row);
}

std::shared_ptr<const BaseFieldObjectData> ConfigurationProvider::GetObjectDataById(std::string_view itemId) const {
    const TitleData::TitleDataProvider* title = titleDataProvider_;
    // The type_identity argument carries the class, because a template argument cannot be written
    // plainly in a call of a lambda.
    auto local = [this]<typename T>(std::type_identity<T>) { return std::shared_ptr<const T>(GetConfiguration<T>()); };

    std::shared_ptr<const BaseFieldObjectData> found;
    // The first hit wins and later attempts do nothing. Where a class has both sources, title data
    // is tried first: a building id present in both gives the title data's record, and one missing
    // there falls back to the local file. For an id used in several classes, the order of the
    // calls below decides.
    auto attempt = [&](auto config, auto lookup) {
        if (!found) found = Try(config, lookup, itemId);
    };
    if (title) attempt(title->GetBuildingsConfig(), &BuildingsConfig::GetBuildingData);
    attempt(local(std::type_identity<BuildingsConfig>{}), &BuildingsConfig::GetBuildingData);
    if (title) attempt(title->GetObstaclesConfig(), &ObstaclesConfig::GetObstacleData);
    attempt(local(std::type_identity<ObstaclesConfig>{}), &ObstaclesConfig::GetObstacleData);
    if (title) attempt(title->GetQuestElementsConfig(), &QuestElementsConfig::GetQuestElementData);
    attempt(local(std::type_identity<QuestElementsConfig>{}), &QuestElementsConfig::GetQuestElementData);
    if (title) attempt(title->GetChestsConfig(), &ChestsConfig::GetChestData);
    attempt(local(std::type_identity<ChestsConfig>{}), &ChestsConfig::GetChestData);
    if (title) attempt(title->GetCharactersConfig(), &CharactersConfig::GetCharacterData);
    attempt(local(std::type_identity<CharactersConfig>{}), &CharactersConfig::GetCharacterData);
    attempt(local(std::type_identity<CollectablesConfig>{}), &CollectablesConfig::GetCollectableData);
    attempt(local(std::type_identity<SpecialWorkersConfig>{}), &SpecialWorkersConfig::GetSpecialWorkersData);
    attempt(local(std::type_identity<BoostersMirrorConfig>{}), &BoostersMirrorConfig::GetBoosterMirrorData);
    if (title) attempt(title->GetMinesConfig(), &MinesConfig::GetMineData);
    attempt(local(std::type_identity<MinesConfig>{}), &MinesConfig::GetMineData);
    // Houses are looked up locally only, although they also arrive as title data.
    attempt(local(std::type_identity<HousesConfig>{}), &HousesConfig::GetHouseData);
    if (!found) engine::log::Error("Object with id {} was not found in configs", itemId);
    return found;
}

std::shared_ptr<const ItemsGenerationRules> ConfigurationProvider::GetGenerationRulesById(std::string_view itemDesignId,
                                                                                          int stateIndex) const {
    const auto record = GetObjectDataById(itemDesignId);
    if (!record) return nullptr;
    // Points at the optional inside the record, so no rules are copied. It stays null for a class
    // without rules or an index out of range.
    const std::optional<ItemsGenerationRules>* rules = nullptr;
    if (const auto* building = dynamic_cast<const BuildingData*>(record.get())) {
        rules = &building->ItemsGenerationRules;
    } else if (const auto* chest = dynamic_cast<const ChestData*>(record.get())) {
        rules = &chest->ItemsGenerationRules;
    } else if (const auto* obstacle = dynamic_cast<const ObstacleData*>(record.get())) {
        // The index selects a state here and a stage for houses; buildings and chests ignore it.
        // With three states, 0 to 2 are accepted, while -1 and 3 give null. The sign is tested
        // before the cast, which would turn -1 into a huge number.
        if (stateIndex >= 0 && static_cast<std::size_t>(stateIndex) < obstacle->ObstacleStates.size())
            rules = &obstacle->ObstacleStates[static_cast<std::size_t>(stateIndex)].GeneratedItems;
    } else if (const auto* house = dynamic_cast<const HouseData*>(record.get())) {
        if (stateIndex >= 0 && static_cast<std::size_t>(stateIndex) < house->GenerationStages.size())
            rules = &house->GenerationStages[static_cast<std::size_t>(stateIndex)].ItemsGenerationRules;
    }
    if (rules == nullptr || !rules->has_value()) return nullptr;
    // Shares ownership with the record, which in turn holds its configuration, so the rules stay
    // valid for as long as the caller keeps them.
    return std::shared_ptr<const ItemsGenerationRules>(record, &**rules);
}

std::optional<std::string> ConfigurationProvider::GetGeneratorDesignId(std::string_view itemDesignId,
                                                                       bool buildingsOnly) const {
    std::string id;
    // Searches the local configurations and not the title data. Buildings come before chests,
    // obstacles and houses, so an item that several can generate is credited to the first in that
    // order, and within a class to the first record.
    if (const auto buildings = GetConfiguration<BuildingsConfig>(); buildings && TryToGenerateIn(buildings->Buildings, itemDesignId, id))
        return id;
    if (buildingsOnly) return std::nullopt;
    if (const auto chests = GetConfiguration<ChestsConfig>(); chests && TryToGenerateIn(chests->Chests, itemDesignId, id))
        return id;
    if (const auto obstacles = GetConfiguration<ObstaclesConfig>();
        obstacles && TryToGenerateIn(obstacles->Obstacles, itemDesignId, id))
        return id;
    if (const auto houses = GetConfiguration<HousesConfig>(); houses && TryToGenerateIn(houses->Houses, itemDesignId, id))
        return id;
    return std::nullopt;
}

bool ConfigurationProvider::TryGetItemProgression(std::string_view itemDesignId, std::vector<std::string>& result) const {
    const auto itemTypes = GetConfiguration<ItemTypesConfig>();
    const ItemTypesData* chain = itemTypes ? itemTypes->GetObjectProgression(itemDesignId) : nullptr;
    if (chain == nullptr) {
        // A missing configuration and an unknown item end alike: the list is emptied, so the
        // caller does not go on with an earlier result.
        result.clear();
        engine::log::Error("Can't find item's progression! Item's design ID: {}", itemDesignId);
        return false;
    }
    result = chain->ItemIds;
    return true;
}

bool ConfigurationProvider::TryToGenerate(const std::vector<const IItemsGenerator*>& generators, std::string_view itemId,
                                          std::string& dataId) {
    for (const IItemsGenerator* generator : generators) {
        // Null entries are skipped, and the first generator able to make the item supplies the id.
        // On a miss dataId is emptied, so an id from an earlier call does not linger.
        if (generator != nullptr && generator->CanGenerateItem(itemId)) {
            dataId = generator->Id();
            return true;
        }
    }
    dataId.clear();
    return false;
}

}  // namespace ConfigsData
