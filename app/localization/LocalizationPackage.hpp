#pragma once
// The translated texts of the game: one table per language, read from the text assets
// "Localization/<code>.json". A table is one JSON object mapping each key to its text
// ({"TXT_ON": "On", ...}); texts may hold {0}-style placeholders that callers fill.
//
// One language is active at a time. Setting a language reads its table; a table that is missing
// or broken is logged and refused, and the language and texts in use stay as they were. After a
// language has been made active (or re-read with `force`), the localize event is raised so views
// can write their texts again. A key that the active table lacks is logged once per language and
// answered with the key itself.
//
// Main thread only.

#include "engine/core/Event.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {
class AssetLoader;
class IPreferences;
}

namespace Services::Localization {

// A parsed table: key -> text.
using TranslationTable = std::map<std::string, std::string, std::less<>>;

// Parses a table's text. On failure `error` says why and nothing is returned.
std::optional<TranslationTable> ParseTranslationTable(std::string_view text, std::string& error);

class LocalizationPackage {
public:
    // Answers the text of an asset address, or none when there is no such asset.
    using TextSource = std::function<std::optional<std::string>(const std::string& address)>;

    // The preference key under which a remembered language code is kept.
    static constexpr const char* RememberedLanguageKey = "Localization.Language";

    // `preferences` may be null: then nothing is remembered.
    explicit LocalizationPackage(TextSource source, engine::IPreferences* preferences = nullptr);

    // The address of a language's table ("Localization/de.json").
    static std::string TableAddress(std::string_view languageCode);

    // Makes a language active. `languageName` is kept for display and logs, `languageCode` names
    // the table. The active language set again without `force` changes nothing; with `force` its
    // table is read again. `rememberLanguage` keeps the code in the preferences. Returns false
    // (logged, state unchanged) when the table is missing or broken.
    bool SetLanguageAndCode(const std::string& languageName, const std::string& languageCode,
                            bool rememberLanguage, bool force);

    // Activates the remembered language, if any. False when none is remembered or it failed.
    bool ActivateRememberedLanguage();
    std::optional<std::string> RememberedLanguageCode() const;

    // The text of a key in the active language; the key itself when the table lacks it.
    std::string GetTranslation(std::string_view term) const;
    bool HasTerm(std::string_view term) const;

    // Empty until a language was made active.
    const std::string& CurrentLanguage() const { return languageName_; }
    const std::string& CurrentLanguageCode() const { return languageCode_; }

    // Raised after the texts were re-localized.
    engine::Event<>& OnLocalizeEvent() { return onLocalize_; }

    // Reads tables from the text assets of a loader (kept alive by the source).
    static TextSource FromAssets(std::shared_ptr<engine::AssetLoader> assets);

private:
    TextSource source_;
    engine::IPreferences* preferences_;
    TranslationTable table_;
    std::string languageName_;
    std::string languageCode_;
    mutable std::set<std::string, std::less<>> reportedMissing_;  // "<code>/<key>"
    engine::Event<> onLocalize_;
};

}  // namespace Services::Localization
