#pragma once
// Our stand-in for an analytics or attribution SDK: it records each event it is given as one
// JSON Lines entry {"event": name, "params": {...}} in "Analytics/<name>.jsonl" under the data
// folder. It never sends anything. `Initialize` brings it up at once; until then `LogEvent`
// refuses (the game's destinations hold their events meanwhile, as with a real SDK that starts
// asynchronously).

#include "platform/analytics/JsonLinesFile.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace platform::analytics {

class AnalyticsSdk {
public:
    AnalyticsSdk(const std::filesystem::path& dataDir, std::string name,
                 std::uintmax_t maxBytes = JsonLinesFile::kDefaultMaxBytes);

    void Initialize() { initialized_ = true; }
    bool IsInitialized() const { return initialized_; }
    // False when not initialized or the line could not be written.
    bool LogEvent(const std::string& eventName, nlohmann::ordered_json parameters);

    const std::string& Name() const { return name_; }
    const JsonLinesFile& File() const { return file_; }

    // The folder the stand-ins write to.
    static std::filesystem::path Folder(const std::filesystem::path& dataDir) { return dataDir / "Analytics"; }

private:
    std::string name_;
    JsonLinesFile file_;
    bool initialized_ = false;
};

}  // namespace platform::analytics
