#pragma once
// Key-value preferences kept in one JSON file of the persistent data folder ("prefs.json"):
// integers and texts by key. Changes are written at once, through a temporary file renamed over
// the old one, so a crash never leaves half a file; the file is readable by its owner only. Each
// write then goes the same way to a backup copy ("prefs.json.bak"); when the main file is missing
// or unreadable the backup copy is read instead. When neither can be read, that is logged and the
// preferences start empty (LoadState() tells, for the state dump).
//
// Both files are read only when they are regular files of at most kMaxFileBytes (a pipe or a
// device there is refused, not waited on or read without end). A key may be named essential (the
// login id): a file whose essential key is missing, empty or not a text counts as unreadable when
// the other copy holds it, and a backup copy that holds it is never overwritten by values that
// lack it. DeleteAll() alone lets it go (both files are rewritten empty).

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class IPreferences {
public:
    virtual ~IPreferences() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = {}) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Every key, as on a fresh install.
    virtual void DeleteAll() = 0;
};

class FilePreferences final : public IPreferences {
public:
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    explicit FilePreferences(std::filesystem::path file, std::string essentialKey = {});

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;

    const std::filesystem::path& File() const { return file_; }
    std::filesystem::path BackupFile() const;

    enum class State { Read, FromBackup, Unreadable };
    // How the preferences were read at start: from the file (or none there yet), from the backup
    // copy, or from neither (both damaged).
    State LoadState() const { return state_; }

private:
    void Load();
    // `dropEssential`: the essential key was let go on purpose, so the backup copy may lose it too.
    void Save(bool dropEssential = false);

    std::filesystem::path file_;
    std::string essentialKey_;
    // True when `key` holds `value` already, as stored: setting it again writes nothing.
    bool Holds(const std::string& key, const std::variant<int, std::string>& value) const;

    std::map<std::string, std::variant<int, std::string>> values_;
    State state_ = State::Read;
};

}  // namespace engine
