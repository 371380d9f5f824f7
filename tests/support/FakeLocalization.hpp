#pragma once
// A localization that answers a key from `texts`, else with the key itself, and records the
// languages set; `changed` is its re-localized event.

#include "app/localization/LocalizationService.hpp"

#include <map>
#include <string>
#include <vector>

namespace test {

class FakeLocalization final : public Services::Localization::ILocalizationService {
public:
    engine::Event<>& ChangeLocalize() override { return changed; }
    std::string GetTranslation(const std::string& key) override {
        const auto found = texts.find(key);
        return found != texts.end() ? found->second : key;
    }
    std::string GetDefaultLanguageKey() override { return "EN"; }
    std::string GetLanguageNameByCode(const std::string&) override { return {}; }
    void SetLanguage(const std::string& code, bool remember, bool force) override {
        set.push_back(code + (remember ? ":remember" : "") + (force ? ":force" : ""));
    }
    void SaveLanguageAsCurrent(const std::string&) override {}
    std::vector<std::string> GetAvailableLanguages() override { return {"EN", "DE"}; }
    std::map<std::string, std::string> texts;
    std::vector<std::string> set;
    engine::Event<> changed;
};

}  // namespace test
