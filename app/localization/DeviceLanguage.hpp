#pragma once
// The device's system language, as an English language name ("English", "German", "Russian"),
// the form the languages configuration's DeviceName uses. Read from the locale environment
// (LC_ALL, LC_MESSAGES, LANG, in this order); "Unknown" when none names a known language.

#include <string>
#include <string_view>

namespace Services::Localization {

std::string SystemLanguageName();

// The English name of an ISO 639-1 code or a locale text ("de", "de_DE.UTF-8"); "Unknown" when
// the code is not known.
std::string LanguageNameOfLocale(std::string_view locale);

}  // namespace Services::Localization
