/*
 * Appends named events as JSON lines to one file, and only once initialized.
 */
#include "platform/analytics/AnalyticsSdk.hpp"

namespace platform::analytics {

// name_ is declared before file_, so it is already set when the path is built from it.
AnalyticsSdk::AnalyticsSdk(const std::filesystem::path& dataDir, std::string name, std::uintmax_t maxBytes)
    : name_(std::move(name)), file_(Folder(dataDir) / (name_ + ".jsonl"), maxBytes) {}

bool AnalyticsSdk::LogEvent(const std::string& eventName, nlohmann::ordered_json parameters) {
    if (!initialized_) return false;
    nlohmann::ordered_json line;
    line["event"] = eventName;
    line["params"] = std::move(parameters);
    return file_.Append(line);
}

}  // namespace platform::analytics
