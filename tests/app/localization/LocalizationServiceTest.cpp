/*
 * Tests LocalizationService as a layer over a real LocalizationPackage, with its other inputs
 * replaced by lambdas: the configuration source, the recorder for the chosen language and the
 * device language. Those lambdas read fixture members when called, so a test steers the service by
 * assigning `config` or `device` and inspects `recorded` and `configReads` afterwards. Choosing a
 * default language, switching texts and saving a choice are tested as separate operations. A final
 * test covers the mapping from locale strings to language names.
 */
#include "app/localization/DeviceLanguage.hpp"
#include "app/localization/LocalizationService.hpp"

#include "app/signals/AppSignals.hpp"
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using engine::log::Level;
using Models::Languages::LanguageData;
using Models::Languages::LanguagesConfiguration;
using Services::Localization::LocalizationPackage;
using Services::Localization::LocalizationService;
using Signals::Localization::LocalizationChangedSignal;

// Wraps a list as the shared, read-only configuration the service expects. An entry holds the
// code, the name shown to users, the name matched against the device language, and the default
// flag.
std::shared_ptr<const LanguagesConfiguration> Languages(std::vector<LanguageData> languages) {
    auto config = std::make_shared<LanguagesConfiguration>();
    config->Languages = std::move(languages);
    return config;
}

class LocalizationServiceTest : public ::testing::Test {
protected:
    LocalizationServiceTest() {
        files["Localization/en.json"] = R"({"TXT_ON": "On"})";
        files["Localization/de.json"] = R"({"TXT_ON": "An"})";
        files["Localization/pt.json"] = R"({"TXT_ON": "Ligado"})";
        // SaveLanguageAsCurrent announces its choice through this signal, so it is declared before
        // the service receives the bus.
        bus.DeclareSignal<LocalizationChangedSignal>().OptionalSubscriber();
        package = std::make_shared<LocalizationPackage>([this](const std::string& address) -> std::optional<std::string> {
            const auto it = files.find(address);
            if (it == files.end()) return std::nullopt;
            return it->second;
        });
        config = Languages({{"en", "English", "English", true}, {"de", "Deutsch", "German", false}});
        service = std::make_unique<LocalizationService>(
            package,
            [this] {
                // Counts calls to the source, which lets a test tell a kept configuration from one
                // fetched again.
                ++configReads;
                return config;
            },
            [this](const std::string& language) { recorded.push_back(language); }, bus,
            [this] { return device; });
        // Connects the service to the package's localize event; ChangeLocalize relays switches
        // from here until Dispose.
        service->Initialize();
    }

    std::map<std::string, std::string> files;
    engine::SignalBus bus;
    std::shared_ptr<LocalizationPackage> package;
    std::shared_ptr<const LanguagesConfiguration> config;
    int configReads = 0;
    std::vector<std::string> recorded;
    std::string device = "English";
    // Declared last so that it is destroyed first, while the bus, the package and the members its
    // lambdas read still exist.
    std::unique_ptr<LocalizationService> service;
};

// The order is: a device match ignoring case, then the first entry flagged as default, then "EN"
// with an error. "german" therefore picks "de" over the flagged "en", and with two flags the
// earlier entry wins. The upper-case "EN" marks the fallback, as opposed to a configured "en".
TEST_F(LocalizationServiceTest, DefaultLanguageFollowsTheDeviceThenTheDefaultFlag) {
    struct Case {
        const char* device;
        std::vector<LanguageData> languages;
        const char* expected;
        int errors;
    };
    const Case cases[] = {
        {"german", {{"en", "English", "English", true}, {"de", "Deutsch", "German", false}}, "de", 0},
        {"english", {{"de", "Deutsch", "German", false}, {"en", "English", "English", false}}, "en", 0},
        {"Russian", {{"fr", "Français", "French", false}, {"en", "E", "English", true}, {"de", "D", "German", true}}, "en", 0},
        {"Russian", {{"fr", "Français", "French", false}, {"de", "Deutsch", "German", false}}, "EN", 1},
        {"Russian", {}, "EN", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        config = Languages(c.languages);
        device = c.device;
        // A new service per case is required, since a service keeps the first configuration it
        // gets. The recorder is left empty because no language is saved here.
        LocalizationService fresh(package, [this] { return config; }, {}, bus, [this] { return device; });
        engine::log::LogCapture capture;
        EXPECT_EQ(fresh.GetDefaultLanguageKey(), c.expected);
        EXPECT_EQ(capture.Count(Level::Error, "Default language not found"), c.errors);
    }
}

TEST_F(LocalizationServiceTest, ConfigurationIsReadOnFirstUseAndKept) {
    EXPECT_EQ(service->GetAvailableLanguages(), (std::vector<std::string>{"en", "de"}));
    EXPECT_EQ(service->GetLanguageNameByCode("DE"), "Deutsch");
    EXPECT_EQ(service->GetLanguageNameByCode("fr"), "");
    // Replacing the source after the first read changes nothing: the same list comes back and the
    // read count stays at 1.
    config = Languages({{"fr", "Français", "French", true}});
    EXPECT_EQ(service->GetAvailableLanguages(), (std::vector<std::string>{"en", "de"}));
    EXPECT_EQ(configReads, 1);
}

TEST_F(LocalizationServiceTest, WithoutConfigurationAnswersSafelyAndLooksAgainLater) {
    config = nullptr;
    engine::log::LogCapture capture;
    // A null configuration is not kept, unlike a loaded one, so this same object picks up the real
    // list later in the test.
    LocalizationService early(package, [this] { return config; }, {}, bus, [this] { return device; });
    EXPECT_TRUE(early.GetAvailableLanguages().empty());
    EXPECT_EQ(early.GetLanguageNameByCode("en"), "");
    EXPECT_EQ(early.GetDefaultLanguageKey(), "EN");
    // Uses at least one rather than an exact number, because three calls before it ran without a
    // configuration.
    EXPECT_GE(capture.Count(Level::Error, "languages configuration is not loaded"), 1);
    // The device is still "English", which this list lacks, so "de" is reached through its default
    // flag.
    config = Languages({{"de", "Deutsch", "German", true}});
    EXPECT_EQ(early.GetDefaultLanguageKey(), "de");
}

// "pt" has a table but is absent from the fixture's configuration, so switching does not depend on
// the configured list. Input case does not matter either: "DE" still gives the code "de".
TEST_F(LocalizationServiceTest, SetLanguageGivesThePackageUpperNameAndLowerCode) {
    service->SetLanguage("pt", true, false);
    EXPECT_EQ(package->CurrentLanguage(), "PT");
    EXPECT_EQ(package->CurrentLanguageCode(), "pt");
    EXPECT_EQ(service->GetTranslation("TXT_ON"), "Ligado");
    service->SetLanguage("DE", true, false);
    EXPECT_EQ(package->CurrentLanguageCode(), "de");
    EXPECT_EQ(service->GetTranslation("TXT_ON"), "An");
}

TEST_F(LocalizationServiceTest, SaveLanguageAsCurrentRecordsAndAnnouncesWithoutSwitchingTexts) {
    service->SetLanguage("en", true, false);
    std::vector<std::string> announced;
    // Declared after `announced`, so the connection is released before the vector its callback
    // writes to.
    engine::ScopedConnection connection =
        bus.Connect<LocalizationChangedSignal>([&](const LocalizationChangedSignal& s) { announced.push_back(s.Language); });
    service->SaveLanguageAsCurrent("de");
    EXPECT_EQ(announced, std::vector<std::string>{"de"});
    EXPECT_EQ(recorded, std::vector<std::string>{"de"});
    // Saving leaves the active texts alone; a caller that wants them changed has to call
    // SetLanguage as well.
    EXPECT_EQ(package->CurrentLanguageCode(), "en");
    EXPECT_EQ(service->GetTranslation("TXT_ON"), "On");
}

TEST_F(LocalizationServiceTest, RelaysRelocalizationFromInitializeUntilDispose) {
    int changes = 0;
    const auto id = service->ChangeLocalize().Subscribe([&] { ++changes; });
    service->SetLanguage("de", false, false);
    service->SetLanguage("de", false, false);  // already active
    EXPECT_EQ(changes, 1);
    service->SetLanguage("fr", false, false);  // no table: nothing re-localized
    EXPECT_EQ(changes, 1);
    service->Dispose();
    // A real switch from "de" to "en", which would have raised the count to 2 had Dispose not
    // ended the relay.
    service->SetLanguage("en", false, false);
    EXPECT_EQ(changes, 1);
    service->ChangeLocalize().Unsubscribe(id);
}

// Region, encoding and modifier are ignored, as is letter case: "pt_BR@euro" is read as "pt". The
// "C" locale and an empty text name no language and give "Unknown".
TEST(DeviceLanguage, LocaleTextsNameTheirLanguage) {
    EXPECT_EQ(Services::Localization::LanguageNameOfLocale("de_DE.UTF-8"), "German");
    EXPECT_EQ(Services::Localization::LanguageNameOfLocale("EN-us"), "English");
    EXPECT_EQ(Services::Localization::LanguageNameOfLocale("pt_BR@euro"), "Portuguese");
    EXPECT_EQ(Services::Localization::LanguageNameOfLocale("C"), "Unknown");
    EXPECT_EQ(Services::Localization::LanguageNameOfLocale(""), "Unknown");
}

}  // namespace
