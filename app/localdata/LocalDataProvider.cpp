/*
 * Moves JSON documents between memory and one file per model type, with a second copy to fall back
 * on. The typed calls of IDataProvider end in ReadDocument() and WriteDocument(), which both get
 * their path from FilePath(). Reading tries the main file and then the backup. Writing touches the
 * main file alone; the backup folder is filled by BackupSaves(), so a recovered model is as old as
 * the last backup that copied it. The helpers report a problem as a text, and an empty text means
 * success.
 */
#include "app/localdata/LocalDataProvider.hpp"

#include "engine/assets/SharedFiles.hpp"

#include "engine/core/FastJson.hpp"
#include "engine/core/Log.hpp"

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

namespace Core::Data {
namespace fs = std::filesystem;
namespace {

// These names form the paths on disk, so changing one leaves the files already saved under the old
// name unread.
constexpr std::string_view kSaveFolderName = "UserData";
constexpr std::string_view kBackupFolderName = "Backup";
constexpr std::string_view kExtension = ".ud";


// The text after the last dot, or the whole name when it has no dot. The namespace is lost:
// "A.Settings" and "B.Settings" would both give "Settings" and share one file, so the short names
// of saved types have to differ.
std::string_view ShortName(std::string_view fullTypeName) {
    const std::size_t dot = fullTypeName.find_last_of('.');
    return dot == std::string_view::npos ? fullTypeName : fullTypeName.substr(dot + 1);
}

// Refuses separators, a colon and a zero character, so that the name stays a single file directly
// inside the save folder. A type name ending in a dot gives an empty stem and is refused too.
bool UsableFileStem(std::string_view stem) {
    if (stem.empty() || stem == "..") return false;
    for (const char c : stem) {
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    }
    return true;
}

// The whole file, or none with the reason in `error` (`absent` tells a file that is not there).
std::optional<std::string> ReadWholeFile(const fs::path& path, std::string& error, bool* absent = nullptr) {
    engine::files::ReadFailure failure{};
    auto text = engine::files::ReadRegularFile(path, &failure);
    if (text) return text;
    // Written only when the read fails, so the caller has to start the flag as false. The flag
    // alone tells a missing file from one that is not regular, because both give the same text
    // below.
    if (absent) *absent = failure == engine::files::ReadFailure::Absent;
    switch (failure) {
        case engine::files::ReadFailure::Absent:
        case engine::files::ReadFailure::NotRegular: error = "not a regular file"; break;
        case engine::files::ReadFailure::CannotOpen: error = "cannot open it"; break;
        case engine::files::ReadFailure::CannotRead:
        case engine::files::ReadFailure::TooLarge: error = "cannot read it"; break;
    }
    return std::nullopt;
}

// Writes `content` next to `target` under a temporary name, flushes it to disk and renames it
// over `target`. On failure `target` is untouched, and the reason is returned; empty on success.
std::string WriteFileAtomically(const fs::path& target, std::string_view content) {
    return engine::files::WriteFileDurably(target, content);
}

}  // namespace

// backupFolder_ is built from saveFolder_, which works because the class declares saveFolder_
// first; members are initialised in the order of declaration.
LocalDataProvider::LocalDataProvider(fs::path persistentDataPath)
    : saveFolder_(std::move(persistentDataPath) / kSaveFolderName), backupFolder_(saveFolder_ / kBackupFolderName) {}

// An empty path means refusal, and both ReadDocument() and WriteDocument() test for it before they
// touch the disk.
fs::path LocalDataProvider::FilePath(std::string_view fullTypeName) const {
    const std::string_view stem = ShortName(fullTypeName);
    if (!UsableFileStem(stem)) return {};
    return saveFolder_ / (std::string(stem) + std::string(kExtension));
}

// True only when `read` accepted a document, from the main file or the backup. The reasons for
// failure are gathered along the way, so that one warning can tell the whole story.
bool LocalDataProvider::ReadDocument(std::string_view fullTypeName, const DocumentReader& read) {
    const fs::path path = FilePath(fullTypeName);
    if (path.empty()) {
        engine::log::Error("LocalDataProvider: type name \"{}\" cannot name a save file", fullTypeName);
        return false;
    }
    // Empty when the file made a model, otherwise why it did not; `absent` tells a missing file.
    const auto tryFile = [&read](const fs::path& file, bool* absent = nullptr) -> std::string {
        std::string error;
        const std::optional<std::string> text = ReadWholeFile(file, error, absent);
        if (!text) return error;
        nlohmann::json document = engine::json::ParseOrDiscarded(*text);
        if (document.is_discarded()) return "not valid JSON";
        if (document.is_null()) return "the document is null";
        // An exception from `read` counts as one more reason why this file is unusable, so the
        // backup still gets its turn.
        try {
            return read(document);
        } catch (const std::exception& e) {
            return e.what();
        }
    };

    bool absent = false;
    const std::string mainError = tryFile(path, &absent);
    if (mainError.empty()) return true;
    // The backup is not consulted in this case: deleting a save file resets that model even when a
    // backup copy of it exists.
    if (absent) return false;  // never saved: nothing to recover

    const fs::path backup = backupFolder_ / path.filename();
    std::string outcome;
    bool recovered = false;
    std::error_code ec;
    // A lookup that fails gives false as well, and is then reported as having no backup copy.
    if (!fs::exists(backup, ec)) {
        outcome = "no backup copy";
    } else {
        // The backup passes through the same checks as the main file. The damaged main file is
        // left as it is, until a later save replaces it.
        const std::string backupError = tryFile(backup);
        recovered = backupError.empty();
        outcome = recovered ? "read the backup copy instead" : "the backup copy is unreadable too: " + backupError;
    }
    engine::log::Warning("LocalDataProvider: Error while reading model json {}: {}; {}", path.string(), mainError,
                         outcome);
    return recovered;
}

bool LocalDataProvider::WriteDocument(std::string_view fullTypeName, const nlohmann::ordered_json& document) {
    engine::log::Info("LocalDataProvider: Save user data {}", fullTypeName);
    const fs::path path = FilePath(fullTypeName);
    if (path.empty()) {
        engine::log::Error("LocalDataProvider: type name \"{}\" cannot name a save file", fullTypeName);
        return false;
    }
    std::error_code ec;
    // A folder that already exists is no error, so this can run before each save, and it brings
    // back a folder deleted in the meantime.
    fs::create_directories(saveFolder_, ec);
    if (ec) {
        engine::log::Error("LocalDataProvider: cannot create {}: {}", saveFolder_.string(), ec.message());
        return false;
    }
    // A text that is not valid UTF-8 is saved with replacement characters rather than not at all.
    const std::string text = document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Unchanged since the last save: the file already holds it, flushed.
    if (engine::files::FileHolds(path, text)) return true;
    const std::string error = WriteFileAtomically(path, text);
    if (!error.empty()) {
        engine::log::Error("LocalDataProvider: could not save {}: {}", fullTypeName, error);
        return false;
    }
    return true;
}

// One bad file does not stop the others. With three saves, one unreadable, one holding broken JSON
// and one good and changed, the good one is copied, the old copy of the broken one stays, and the
// result is false because of the unreadable one.
bool LocalDataProvider::BackupSaves() {
    std::error_code ec;
    // Without a save folder there is nothing to copy, which counts as success.
    if (!fs::is_directory(saveFolder_, ec)) {
        engine::log::Info("LocalDataProvider: Saves backup finished");
        return true;
    }
    fs::create_directories(backupFolder_, ec);
    if (ec) {
        engine::log::Error("LocalDataProvider: cannot create {}: {}", backupFolder_.string(), ec.message());
        return false;
    }
    bool allCopied = true;
    fs::directory_iterator it(saveFolder_, ec);
    if (ec) {
        engine::log::Error("LocalDataProvider: cannot list {}: {}", saveFolder_.string(), ec.message());
        return false;
    }
    // increment(ec) makes a listing error end the loop instead of throwing; it is reported after
    // the loop. The listing does not descend into folders, so the copies in the nested backup
    // folder are not visited.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        std::error_code kindError;
        if (name.find(kExtension) == std::string::npos || !entry.is_regular_file(kindError)) continue;
        std::string error;
        const std::optional<std::string> text = ReadWholeFile(entry.path(), error);
        if (!text) {
            engine::log::Error("LocalDataProvider: cannot back up {}: {}", name, error);
            allCopied = false;
            continue;
        }
        // A file that is not a readable document would only replace a good copy with a bad one.
        if (!nlohmann::json::accept(*text)) {
            // allCopied stays as it was, so a save with broken JSON does not by itself make the
            // result false.
            engine::log::Warning("LocalDataProvider: {} is not valid JSON; its backup copy is kept", name);
            continue;
        }
        // The backup already holds this very copy: nothing to write or flush.
        if (engine::files::FileHolds(backupFolder_ / name, *text)) continue;
        error = WriteFileAtomically(backupFolder_ / name, *text);
        if (!error.empty()) {
            engine::log::Error("LocalDataProvider: cannot back up {}: {}", name, error);
            allCopied = false;
        }
    }
    // Copies made before the listing broke off are kept, but the result tells that the set may be
    // incomplete.
    if (ec) {
        engine::log::Error("LocalDataProvider: cannot list {}: {}", saveFolder_.string(), ec.message());
        allCopied = false;
    }
    engine::log::Info("LocalDataProvider: Saves backup finished");
    return allCopied;
}

}  // namespace Core::Data
