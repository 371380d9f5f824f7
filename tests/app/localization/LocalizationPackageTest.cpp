/*
 * Checks how LocalizationPackage loads, switches and remembers languages, how JSON tables are
 * parsed, and whether the shipped tables agree with each other. The fixture gives the package a
 * loader that looks addresses up in the `files` map, so editing the map changes what the next load
 * finds. Persistence is tested separately against real files in a temporary directory, with a
 * second preferences object reading back what the first package stored. The last test reads the
 * repository's own assets, so it can fail after a change to data alone.
 */
#include "app/localization/LocalizationPackage.hpp"

#include "engine/assets/AssetLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"
#include "support/TestSupport.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace {

using engine::log::Level;
using Services::Localization::LocalizationPackage;

class LocalizationPackageTest : public ::testing::Test {
protected:
    // The loader reaches `files` through `this`, so `files` has to stay declared above `package`:
    // members are built in declaration order and destroyed in reverse. An address without an entry
    // yields nullopt, which stands for a missing table.
    LocalizationPackageTest()
        : package([this](const std::string& address) -> std::optional<std::string> {
              const auto it = files.find(address);
              if (it == files.end()) return std::nullopt;
              return it->second;
          }) {
        files["Localization/en.json"] = R"({"TXT_ON": "On", "TXT_DAY": "Day {0}"})";
        files["Localization/de.json"] = R"({"TXT_ON": "An", "TXT_DAY": "Tag {0}"})";
        localizeSubscription = package.OnLocalizeEvent().Subscribe([this] { ++localized; });
    }

    std::map<std::string, std::string> files;
    LocalizationPackage package;
    engine::Event<>::Id localizeSubscription = 0;
    // Raised by the subscription above, so it tells a switch that re-localized from one that
    // merely returned true.
    int localized = 0;
};

// In these calls the third argument asks for the code to be remembered and the fourth forces a
// re-read of a language that is already active.
TEST_F(LocalizationPackageTest, TranslatesInTheActiveLanguageAndRaisesLocalizeOnEachSwitch) {
    ASSERT_TRUE(package.SetLanguageAndCode("EN", "en", false, false));
    EXPECT_EQ(package.GetTranslation("TXT_ON"), "On");
    EXPECT_EQ(package.GetTranslation("TXT_DAY"), "Day {0}");  // placeholders are left to callers
    ASSERT_TRUE(package.SetLanguageAndCode("DE", "de", false, false));
    EXPECT_EQ(package.GetTranslation("TXT_ON"), "An");
    EXPECT_EQ(package.CurrentLanguage(), "DE");
    EXPECT_EQ(package.CurrentLanguageCode(), "de");
    EXPECT_EQ(localized, 2);

    // The active language again: nothing to re-localize unless forced.
    EXPECT_TRUE(package.SetLanguageAndCode("DE", "de", false, false));
    EXPECT_EQ(localized, 2);
    // The new text becomes visible through the forced call alone. The count going from 2 to 3
    // shows that a forced re-read raises the event even though the language stays the same.
    files["Localization/de.json"] = R"({"TXT_ON": "Ein"})";
    EXPECT_TRUE(package.SetLanguageAndCode("DE", "de", false, true));
    EXPECT_EQ(localized, 3);
    EXPECT_EQ(package.GetTranslation("TXT_ON"), "Ein");
}

TEST_F(LocalizationPackageTest, MissingKeyShowsTheKeyAndLogsOncePerLanguage) {
    engine::log::LogCapture capture;
    EXPECT_EQ(package.GetTranslation("TXT_ON"), "TXT_ON");  // before any language
    ASSERT_TRUE(package.SetLanguageAndCode("EN", "en", false, false));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(package.GetTranslation("TXT_NOPE"), "TXT_NOPE");
    // Three lookups of the same key give one warning. The earlier lookup of TXT_ON does not
    // disturb the count, since the searched text names TXT_NOPE and "en".
    EXPECT_EQ(capture.Count(Level::Warning, "no text for \"TXT_NOPE\" in en"), 1);
    ASSERT_TRUE(package.SetLanguageAndCode("DE", "de", false, false));
    EXPECT_EQ(package.GetTranslation("TXT_NOPE"), "TXT_NOPE");
    // This search leaves the language out, so it adds the warning from "en" to the new one from
    // "de": switching language lets the same key be reported again.
    EXPECT_EQ(capture.Count(Level::Warning, "TXT_NOPE"), 2);
}

TEST_F(LocalizationPackageTest, BrokenOrMissingTableIsRefusedAndThePreviousTextsStay) {
    ASSERT_TRUE(package.SetLanguageAndCode("EN", "en", false, false));
    // Pairs a table text with a part of the error it must produce: a truncated object, an array, a
    // non-string value and an empty file.
    const std::pair<const char*, const char*> broken[] = {
        {R"({"TXT_ON": "An",)", "not valid JSON"},
        {R"(["TXT_ON", "An"])", "not a JSON object"},
        {R"({"TXT_ON": 5})", "\"TXT_ON\" is not a string"},
        {"", "not valid JSON"},
    };
    for (const auto& [text, reason] : broken) {
        SCOPED_TRACE(text);
        files["Localization/de.json"] = text;
        // A capture per round keeps the counts apart. The first and last cases share the reason
        // "not valid JSON", so one capture for the whole loop would see 2 at the end instead of 1.
        engine::log::LogCapture capture;
        EXPECT_FALSE(package.SetLanguageAndCode("DE", "de", true, false));
        EXPECT_EQ(capture.Count(Level::Error, reason), 1);
        EXPECT_EQ(package.CurrentLanguageCode(), "en");
        EXPECT_EQ(package.GetTranslation("TXT_ON"), "On");
    }
    // A broken re-read of the active table keeps its texts too.
    files["Localization/en.json"] = "{";
    // Force is needed here: "en" is already active, and an unforced call would succeed without
    // reading the broken table.
    EXPECT_FALSE(package.SetLanguageAndCode("EN", "en", false, true));
    EXPECT_EQ(package.GetTranslation("TXT_ON"), "On");

    engine::log::LogCapture capture;
    EXPECT_FALSE(package.SetLanguageAndCode("FR", "fr", false, false));
    // A code containing path parts fails just like an unknown or an empty one, and the three calls
    // together log three errors.
    EXPECT_FALSE(package.SetLanguageAndCode("X", "../Configs/MapData", false, false));
    EXPECT_FALSE(package.SetLanguageAndCode("", "", false, false));
    EXPECT_EQ(capture.Count(Level::Error), 3);
    EXPECT_EQ(package.CurrentLanguageCode(), "en");
    // The single event comes from the first switch to "en"; none of the refused loads or the
    // failed re-read raised another.
    EXPECT_EQ(localized, 1);
}

// Runs two package lifetimes over one preferences file: the first stores a code, the second
// restores it.
TEST(LocalizationPackageRemember, KeepsTheCodeOnlyWhenAskedAndRestoresIt) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.Path() / "Localization" / "de.json", R"({"TXT_ON": "An"})");
    testsupport::WriteFile(dir.Path() / "Localization" / "en.json", R"({"TXT_ON": "On"})");
    engine::FilePreferences prefs(dir.Path() / "prefs.json");
    auto assets = std::make_shared<engine::AssetLoader>(dir.Path());
    {
        LocalizationPackage package(LocalizationPackage::FromAssets(assets), &prefs);
        // Nothing has been stored yet, so there is no language to restore and the call reports
        // false.
        EXPECT_FALSE(package.ActivateRememberedLanguage());
        ASSERT_TRUE(package.SetLanguageAndCode("EN", "en", false, false));
        // Switching with the remember flag off leaves the preferences without a code, although the
        // switch itself succeeded.
        EXPECT_FALSE(package.RememberedLanguageCode().has_value());
        ASSERT_TRUE(package.SetLanguageAndCode("DE", "de", true, false));
    }
    // Opens the same path while `prefs` is still alive, so the code must already have reached the
    // file and cannot depend on the destructor of `prefs`.
    engine::FilePreferences reread(dir.Path() / "prefs.json");
    LocalizationPackage package(LocalizationPackage::FromAssets(assets), &reread);
    EXPECT_EQ(package.RememberedLanguageCode(), "de");
    ASSERT_TRUE(package.ActivateRememberedLanguage());
    // The remembered value is the lower-case code "de", yet the restored language name is upper
    // case, as it was in the original switch.
    EXPECT_EQ(package.CurrentLanguage(), "DE");
    EXPECT_EQ(package.GetTranslation("TXT_ON"), "An");
}

// Keys in order, out of order and repeated: each key once, a later text replacing an earlier one.
TEST(LocalizationTables, KeysInAnyOrderAreAllReadAndALaterDuplicateWins) {
    // B goes from "1" to "5" and A from "3" to "7", so seven entries end up as five keys. The
    // repeats are not adjacent, and A's two values both follow larger keys, which covers insertion
    // away from the end.
    std::string error;
    const auto table = Services::Localization::ParseTranslationTable(
        R"({"B":"1","C":"2","A":"3","D":"4","B":"5","E":"6","A":"7"})", error);
    ASSERT_TRUE(table.has_value()) << error;
    const Services::Localization::TranslationTable expected = {{"A", "7"}, {"B", "5"}, {"C", "2"}, {"D", "4"}, {"E", "6"}};
    EXPECT_EQ(*table, expected);
}

// The shipped tables: every language has the same keys, the texts the code and the design data
// ask for, and the same placeholders in each text.
TEST(LocalizationTables, ShippedLanguagesAreCompleteAndAgree) {
    const auto root = testsupport::SourceDir() / "assets";
    const auto languages = nlohmann::json::parse(testsupport::ReadFile(root / "Configs" / "LanguagesConfiguration.json"));
    std::map<std::string, Services::Localization::TranslationTable> tables;
    for (const auto& language : languages["Languages"]) {
        const std::string code = language["Code"];
        std::string error;
        // TableAddress builds the path, so the test opens the files by the same rule as the
        // package's callers and no second copy of the naming scheme is kept here.
        auto table = Services::Localization::ParseTranslationTable(
            testsupport::ReadFile(root / LocalizationPackage::TableAddress(code)), error);
        ASSERT_TRUE(table.has_value()) << code << ": " << error;
        tables[code] = std::move(*table);
    }
    // With "en" alone, the comparison below would match a table against itself and prove nothing.
    ASSERT_GE(tables.size(), 2u);

    std::set<std::string> required = {"UI/TIME_SUFFIX_DAY", "UI/TIME_SUFFIX_HOUR", "UI/TIME_SUFFIX_MINUTE",
                                      "UI/TIME_SUFFIX_SECOND", "TXT_ON", "TXT_OFF", "TXT_UNKNOWN", "TXT_DAY",
                                      "TXT_HINT_NOT_ENOUGH_ENERGY", "TXT_HINT_INSUFFICIENT_LEVEL"};
    // Localization keys named by the design data.
    const std::regex member(R"re("(Name|Description|QuestDescription|QuestReceiveDescription|CharacterPhrase|Text|Header|header|description)"\s*:\s*"([A-Z][A-Za-z0-9]*_[A-Za-z0-9_]+)")re");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Configs")) {
        if (entry.path().extension() != ".json") continue;
        // Needs to be a named local: the regex iterators keep pointing into this string for the
        // whole inner loop.
        const std::string text = testsupport::ReadFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), member), end; it != end; ++it) {
            // Group 2 is the value, which must start with a capital and contain an underscore.
            // "Header": "TXT_ON" adds TXT_ON, while "Header": "Settings" is taken as plain text
            // and skipped.
            required.insert((*it)[2]);
        }
    }
    // Guards against a scan that silently matches nothing, after which the key check would cover
    // just the literals listed above.
    EXPECT_GT(required.size(), 100u);

    const std::regex placeholder(R"(\{\d+\})");
    // Collects into a set, so translations may reorder or repeat placeholders: "{1} of {0}, {0}"
    // and "{0}: {1}" compare equal.
    auto placeholders = [&](const std::string& text) {
        std::set<std::string> found;
        for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) found.insert(it->str());
        return found;
    };
    const auto& english = tables.at("en");
    for (const std::string& key : required) EXPECT_TRUE(english.count(key)) << "en lacks " << key;
    for (const auto& [code, table] : tables) {
        // Equal sizes, together with finding each English key below, mean that the two key sets
        // are identical; the lookup alone would miss extra keys.
        EXPECT_EQ(table.size(), english.size()) << code;
        for (const auto& [key, text] : english) {
            const auto it = table.find(key);
            // Has to be an ASSERT, because the next lines dereference the iterator.
            ASSERT_NE(it, table.end()) << code << " lacks " << key;
            EXPECT_FALSE(it->second.empty()) << code << " " << key;
            EXPECT_EQ(placeholders(it->second), placeholders(text)) << code << " " << key;
        }
    }
    EXPECT_EQ(placeholders(english.at("TXT_HINT_INSUFFICIENT_LEVEL")), std::set<std::string>{"{0}"});
}

}  // namespace
