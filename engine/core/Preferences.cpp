/*
 * Keeps integers and texts in a map in memory, filled once at construction from a JSON file or its
 * backup copy; the getters read that map alone. A set or a delete changes the map and then has
 * Save rewrite the files whole, the main one before the backup. Load fixes state_, and Holds
 * consults it to decide whether a set may skip its write. Nothing here takes a lock, so use from
 * several threads needs ordering by the caller.
 */
#include "engine/core/Preferences.hpp"

#include "engine/assets/SharedFiles.hpp"
#include "engine/core/FastJson.hpp"
#include "engine/core/Log.hpp"

#include <nlohmann/json.hpp>

#include <fstream>

namespace engine {

FilePreferences::FilePreferences(std::filesystem::path file, std::string essentialKey)
    : file_(std::move(file)), essentialKey_(std::move(essentialKey)) {
    Load();
}

namespace {

enum class ReadResult { Missing, Unreadable, Read };

// `document` may be overwritten even when the result is Unreadable, so callers use it only after
// Read.
ReadResult ReadDocument(const std::filesystem::path& file, nlohmann::json& document) {
    files::ReadFailure failure{};
    const auto text = files::ReadRegularFile(file, FilePreferences::kMaxFileBytes, &failure);
    if (!text) {
        // An absent file is normal on a first start, so it is the one read failure not logged
        // here.
        if (failure == files::ReadFailure::Absent) return ReadResult::Missing;
        log::Error("Preferences: {} is {}", file.string(), files::Describe(failure));
        return ReadResult::Unreadable;
    }
    document = engine::json::ParseOrDiscarded(*text);
    // Valid JSON that is not an object, such as [1, 2], is refused too: Load needs key-value
    // pairs.
    if (document.is_discarded() || !document.is_object()) return ReadResult::Unreadable;
    return ReadResult::Read;
}

// True when the document holds a non-empty text under `key` (any document, for no key).
bool HoldsEssential(const nlohmann::json& document, const std::string& key) {
    if (key.empty()) return true;
    const auto it = document.find(key);
    // The type test must come before get_ref, which throws when the value is not a text.
    return it != document.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

}  // namespace

std::filesystem::path FilePreferences::BackupFile() const { return std::filesystem::path(file_.string() + ".bak"); }

void FilePreferences::Load() {
    nlohmann::json document;
    ReadResult main = ReadDocument(file_, document);
    if (main == ReadResult::Read && !HoldsEssential(document, essentialKey_)) {
        // Whole, but without the essential key: the backup copy's is taken when it has one.
        nlohmann::json backup;
        // Read into its own document, so that when the backup cannot help, the main file's other
        // values are still loaded and state_ stays Read.
        if (ReadDocument(BackupFile(), backup) == ReadResult::Read && HoldsEssential(backup, essentialKey_)) {
            log::Error("Preferences: {} holds no usable \"{}\"; read its backup copy {}", file_.string(), essentialKey_,
                       BackupFile().string());
            // The backup replaces the main document whole; the two are not merged, so values found
            // only in the main file are not loaded.
            document = std::move(backup);
            state_ = State::FromBackup;
        }
    } else if (main != ReadResult::Read) {
        const ReadResult backup = ReadDocument(BackupFile(), document);
        if (backup == ReadResult::Read) {
            log::Error("Preferences: {} is {}; read its backup copy {}", file_.string(),
                       main == ReadResult::Missing ? "missing" : "unreadable", BackupFile().string());
            state_ = State::FromBackup;
        } else if (main == ReadResult::Unreadable || backup == ReadResult::Unreadable) {
            log::Error("Preferences: neither {} nor its backup copy can be read; starting with no preferences "
                       "(a new login id, so a new account)",
                       file_.string());
            state_ = State::Unreadable;
            return;
        } else {
            return;  // a first start
        }
    }
    for (const auto& [key, value] : document.items()) {
        if (value.is_number_integer()) {
            values_[key] = value.get<int>();
        } else if (value.is_string()) {
            values_[key] = value.get<std::string>();
        } else {
            // A skipped key never enters values_, so the next Save writes the files without it.
            log::Error("Preferences: key \"{}\" holds neither an integer nor a text; ignored", key);
        }
    }
}

namespace {

// Writes through a temporary file renamed over the target: the target is whole before and after.
bool WriteAtomically(const std::filesystem::path& target, const std::string& text) {
    std::error_code ec;
    // The temporary file lies beside its target, since a rename replaces a file in one step only
    // within one file system.
    const auto temporary = std::filesystem::path(target.string() + ".tmp");
    {
        // A failed open, write or flush leaves the stream in a failed state, so the single test
        // below covers all three. The block closes the file before it is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            log::Error("Preferences: cannot write {}", temporary.string());
            return false;
        }
    }
    // The preferences hold the login id: readable by this user only.
    std::filesystem::permissions(temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, ec);
    ec.clear();
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        log::Error("Preferences: cannot replace {}: {}", target.string(), ec.message());
        return false;
    }
    return true;
}

}  // namespace

void FilePreferences::Save(bool dropEssential) {
    nlohmann::json document = nlohmann::json::object();
    for (const auto& entry : values_) {
        std::visit([&](const auto& v) { document[entry.first] = v; }, entry.second);
    }
    // The error is not examined here: if the folder could not be made, opening the temporary file
    // fails and is logged there.
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    const std::string text = document.dump(2);
    // The main file first, then its backup copy: at every moment at least one of them is whole
    // and holds the login id.
    if (!WriteAtomically(file_, text)) return;
    if (!dropEssential && !HoldsEssential(document, essentialKey_)) {
        nlohmann::json backup;
        if (ReadDocument(BackupFile(), backup) == ReadResult::Read && HoldsEssential(backup, essentialKey_)) {
            log::Warning("Preferences: the values lack \"{}\"; the backup copy that holds it is kept", essentialKey_);
            return;
        }
    }
    WriteAtomically(BackupFile(), text);
}

bool FilePreferences::Holds(const std::string& key, const std::variant<int, std::string>& value) const {
    // Read from the backup copy: the main file is rewritten by the next set, whatever its value.
    if (state_ == State::FromBackup) return false;
    const auto it = values_.find(key);
    // Variants are equal only when they hold the same type, so the integer 1 and the text "1"
    // differ, and setting one over the other is written.
    return it != values_.end() && it->second == value;
}

bool FilePreferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

int FilePreferences::GetInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // A key stored as a text gives the default; nothing is converted.
    if (const int* value = std::get_if<int>(&it->second)) return *value;
    return defaultValue;
}

void FilePreferences::SetInt(const std::string& key, int value) {
    if (Holds(key, value)) return;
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
    if (Holds(key, value)) return;
    values_[key] = value;
    Save();
}

void FilePreferences::DeleteKey(const std::string& key) {
    // Deleting the essential key this way takes it out of the main file, but a backup that holds
    // it is kept, so the next Load reads that backup and the key returns.
    if (values_.erase(key) != 0) Save();
}

void FilePreferences::DeleteAll() {
    values_.clear();
    // Without `true`, Save would keep a backup that still holds the essential key, and the next
    // start would bring the old values back.
    Save(true);
}

}  // namespace engine
