/*
 * Loads one language table at a time and answers keys from it. A language change runs from the
 * code check through the text source and the parser, and the members are replaced only once a
 * whole table has been parsed; the preferences are written next and the localize event comes last.
 * Lookups read the active table and fall back to the key, noting each miss so that it is logged
 * once.
 */
#include "app/localization/LocalizationPackage.hpp"

#include "engine/assets/AssetLoader.hpp"
#include "engine/core/FastJson.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace Services::Localization {

namespace {

// A code names a file: letters, digits, '-' and '_' only, so it can never leave the folder.
bool IsValidCode(std::string_view code) {
    // The character test takes unsigned char because isalnum is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    return !code.empty() && code.size() <= 16 && std::all_of(code.begin(), code.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '-' || c == '_';
    });
}

}  // namespace

std::optional<TranslationTable> ParseTranslationTable(std::string_view text, std::string& error) {
    // A well-formed table is read straight into the table; anything else the usual way, which
    // names what is wrong.
    if (auto members = engine::json::ReadStringMembers(text)) {
        // Tables are written in key order: each key then goes after the last without a search.
        // A later duplicate still replaces the earlier.
        TranslationTable table;
        // The end hint makes each insert cheap when keys arrive in order; keys out of order still
        // land in their right place, only with a search.
        for (auto& [key, value] : *members) table.insert_or_assign(table.end(), std::move(key), std::move(value));
        return table;
    }
    // Reached when the fast reader gave no table. This pass finds the reason, or still builds the
    // table if the text proves to be an object of strings.
    const nlohmann::json root = engine::json::ParseOrDiscarded(text);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = "the table is not a JSON object";
        return std::nullopt;
    }
    TranslationTable table;
    for (const auto& [key, value] : root.items()) {
        // One value of another type refuses the whole table: {"TXT_ON": 1} fails with an error
        // that names TXT_ON, and the texts read before it are dropped.
        if (!value.is_string()) {
            error = "the text of \"" + key + "\" is not a string";
            return std::nullopt;
        }
        table.emplace(key, value.get<std::string>());
    }
    return table;
}

LocalizationPackage::LocalizationPackage(TextSource source, engine::IPreferences* preferences)
    : source_(std::move(source)), preferences_(preferences) {}

LocalizationPackage::TextSource LocalizationPackage::FromAssets(std::shared_ptr<engine::AssetLoader> assets) {
    // The closure shares ownership of the loader, so the source works for as long as the package
    // holds it. A null loader and a missing asset both answer none, which the package reports as a
    // missing table.
    return [assets = std::move(assets)](const std::string& address) -> std::optional<std::string> {
        if (!assets) return std::nullopt;
        std::shared_ptr<engine::TextAsset> asset = assets->ReadText(address);
        if (!asset) return std::nullopt;
        return asset->Text();
    };
}

std::string LocalizationPackage::TableAddress(std::string_view languageCode) {
    return "Localization/" + std::string(languageCode) + ".json";
}

bool LocalizationPackage::SetLanguageAndCode(const std::string& languageName, const std::string& languageCode,
                                             bool rememberLanguage, bool force) {
    // This must come before the comparison below: languageCode_ starts empty, so an empty code
    // would otherwise count as already active and return true with no table loaded.
    if (!IsValidCode(languageCode)) {
        engine::log::Error("Localization: \"{}\" is not a language code", languageCode);
        return false;
    }
    // The table is not read and no event is raised here, but the name and the preference are still
    // updated, so a language can be remembered after it was activated. The comparison is
    // case-sensitive: "DE" does not match an active "de".
    if (languageCode == languageCode_ && !force) {
        languageName_ = languageName;
        if (rememberLanguage && preferences_) preferences_->SetString(RememberedLanguageKey, languageCode);
        return true;
    }
    const std::string address = TableAddress(languageCode);
    const std::optional<std::string> text = source_ ? source_(address) : std::nullopt;
    if (!text) {
        engine::log::Error("Localization: no table for language {} at \"{}\"; keeping \"{}\"", languageName,
                           address, languageCode_);
        return false;
    }
    std::string error;
    // Parsed into a local, so a broken table leaves the active texts untouched.
    std::optional<TranslationTable> table = ParseTranslationTable(*text, error);
    if (!table) {
        engine::log::Error("Localization: the table \"{}\" is broken ({}); keeping \"{}\"", address, error,
                           languageCode_);
        return false;
    }
    // Nothing below refuses the change any more. Table, name and code are all set before the event
    // is raised, because listeners fetch their texts from inside it; raised earlier, they would
    // read the old language. The code is remembered only here, so a language that failed to load
    // is never stored by this path.
    table_ = std::move(*table);
    languageName_ = languageName;
    languageCode_ = languageCode;
    if (rememberLanguage && preferences_) preferences_->SetString(RememberedLanguageKey, languageCode);
    engine::log::Info("Localization: language {} ({} texts)", languageName_, table_.size());
    onLocalize_.Raise();
    return true;
}

std::optional<std::string> LocalizationPackage::RememberedLanguageCode() const {
    if (!preferences_ || !preferences_->HasKey(RememberedLanguageKey)) return std::nullopt;
    std::string code = preferences_->GetString(RememberedLanguageKey);
    // A stored empty code counts as nothing remembered.
    if (code.empty()) return std::nullopt;
    return code;
}

bool LocalizationPackage::ActivateRememberedLanguage() {
    const std::optional<std::string> code = RememberedLanguageCode();
    if (!code) return false;
    // Only the code is stored, so the upper-case code stands in for the name: "de" becomes active
    // as "DE". The code came from the preferences, so it is not written back.
    std::string name = *code;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return SetLanguageAndCode(name, *code, false, false);
}

std::string LocalizationPackage::GetTranslation(std::string_view term) const {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    const auto it = table_.find(term);
    if (it != table_.end()) return it->second;
    std::string marker = languageCode_ + "/" + std::string(term);
    // insert reports true only for a new marker, so "de/TXT_ON" is logged on its first miss and
    // stays quiet after that. The markers survive a language change; the same key missing in "fr"
    // gets its own line.
    if (reportedMissing_.insert(std::move(marker)).second) {
        if (languageCode_.empty()) {
            engine::log::Warning("Localization: no language is active; showing the key \"{}\"", term);
        } else {
            engine::log::Warning("Localization: no text for \"{}\" in {}", term, languageCode_);
        }
    }
    return std::string(term);
}

bool LocalizationPackage::HasTerm(std::string_view term) const { return table_.find(term) != table_.end(); }

}  // namespace Services::Localization
