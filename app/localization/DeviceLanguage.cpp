/*
 * Turns a locale text into an English language name in two steps: the text is cut down to its
 * lower-case language code, and that code is looked up in a fixed table. The system language takes
 * the same path, fed from the first locale variable that holds any text.
 */
#include "app/localization/DeviceLanguage.hpp"

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace Services::Localization {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 32> kLanguageNames{{
    {"ar", "Arabic"},     {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},      {"en", "English"},    {"es", "Spanish"},    {"fi", "Finnish"},
    {"fr", "French"},     {"he", "Hebrew"},     {"hi", "Hindi"},      {"hu", "Hungarian"},
    {"id", "Indonesian"}, {"it", "Italian"},    {"ja", "Japanese"},   {"ko", "Korean"},
    {"nb", "Norwegian"},  {"nl", "Dutch"},      {"no", "Norwegian"},  {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},    {"sk", "Slovak"},
    {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"}, {"zh", "Chinese"},    {"bg", "Bulgarian"},  {"ca", "Catalan"},
}};

}  // namespace

std::string LanguageNameOfLocale(std::string_view locale) {
    std::string code;
    // Keeps what stands before the country, encoding or modifier, so "pt_BR.UTF-8" gives "pt". The
    // plain "C" locale becomes "c", which the table lacks, and ends as "Unknown", as does an empty
    // text.
    for (const char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    for (const auto& [iso, name] : kLanguageNames) {
        if (iso == code) return std::string(name);
    }
    return "Unknown";
}

std::string SystemLanguageName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first non-empty variable decides alone: with LC_ALL=C and LANG=de_DE the answer is
        // "Unknown".
        if (value != nullptr && *value != '\0') return LanguageNameOfLocale(value);
    }
    return "Unknown";
}

}  // namespace Services::Localization
