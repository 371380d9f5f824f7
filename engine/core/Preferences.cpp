#include "engine/core/Preferences.hpp"

#include "engine/core/Log.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine {

FilePreferences::FilePreferences(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void FilePreferences::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        log::Error("Preferences: {} is unreadable; starting with no preferences", file_.string());
        return;
    }
    for (const auto& [key, value] : document.items()) {
        if (value.is_number_integer()) {
            values_[key] = value.get<int>();
        } else if (value.is_string()) {
            values_[key] = value.get<std::string>();
        } else {
            log::Error("Preferences: key \"{}\" holds neither an integer nor a text; ignored", key);
        }
    }
}

void FilePreferences::Save() const {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& entry : values_) {
        std::visit([&](const auto& v) { document[entry.first] = v; }, entry.second);
    }
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    const auto temporary = std::filesystem::path(file_.string() + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << document.dump(2);
        out.flush();
        if (!out) {
            log::Error("Preferences: cannot write {}", temporary.string());
            return;
        }
    }
    // The preferences hold the login id: readable by this user only.
    std::filesystem::permissions(temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    std::filesystem::rename(temporary, file_, ec);
    if (ec) log::Error("Preferences: cannot replace {}: {}", file_.string(), ec.message());
}

bool FilePreferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

int FilePreferences::GetInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int* value = std::get_if<int>(&it->second)) return *value;
    return defaultValue;
}

void FilePreferences::SetInt(const std::string& key, int value) {
    values_[key] = value;
    Save();
}

std::string FilePreferences::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
    return defaultValue;
}

void FilePreferences::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    Save();
}

void FilePreferences::DeleteKey(const std::string& key) {
    if (values_.erase(key) != 0) Save();
}

}  // namespace engine
