#pragma once
// A localization that answers every key with the key itself and records the languages set.

#include "app/localization/LocalizationService.hpp"

#include <string>
#include <vector>

namespace test {

class FakeLocalization final : public Services::Localization::ILocalizationService {
public:
    engine::Event<>& ChangeLocalize() override { return changed_; }
    std::string GetTranslation(const std::string& key) override { return key; }
    std::string GetDefaultLanguageKey() override { return "EN"; }
    std::string GetLanguageNameByCode(const std::string&) override { return {}; }
    void SetLanguage(const std::string& code, bool remember, bool force) override {
        set.push_back(code + (remember ? ":remember" : "") + (force ? ":force" : ""));
    }
    void SaveLanguageAsCurrent(const std::string&) override {}
    std::vector<std::string> GetAvailableLanguages() override { return {"EN", "DE"}; }
    std::vector<std::string> set;

private:
    engine::Event<> changed_;
};

}  // namespace test
