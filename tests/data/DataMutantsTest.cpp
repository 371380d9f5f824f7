// Mutants of the shipped design data, each run through the checker and through what reads the
// data in play: the backend's start (it reads and checks every file, Server/ included) and the
// game's own readers (its configuration load, and its reading of the title data the backend
// answers with). The checker refuses every mutant naming its file and member, and whatever the
// backend or the game refuses, the checker refuses as well.

#include "ConfigTestSupport.hpp"

#include "app/checker/DataCheck.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/titledata/TitleDataModel.hpp"
#include "server/DesignData.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

using nlohmann::json;

// One change to one shipped file. The text in what labels failures and also becomes the test name,
// so two mutants must still differ once their punctuation and spaces have turned into underscores.
struct Mutant {
    const char* what;
    const char* file;  // relative to the assets folder
    // Receives the whole parsed document and alters it in place.
    std::function<void(json&)> change;
    const char* reported;  // the file and member the checker names
};

// A copy of the shipped Configs/, Server/ and Localization/ folders.
std::filesystem::path CopyShippedData(const testsupport::TempDir& temp) {
    // The returned path lies inside temp, so the TempDir has to outlive every use of it.
    const auto assets = temp.Path() / "assets";
    // The copy below creates only the last directory of its target, so the parent must be there
    // already.
    std::filesystem::create_directories(assets);
    // Without the recursive option only the files directly inside each folder would be copied, and
    // Server/TitleOnly, which several mutants edit, would be left out.
    for (const char* folder : {"Configs", "Server", "Localization"})
        std::filesystem::copy(testsupport::SourceDir() / "assets" / folder, assets / folder, std::filesystem::copy_options::recursive);
    return assets;
}

// A flag set to true means that reader refused the data; false means it accepted it. The output is
// the checker's report alone.
struct Readers {
    bool checker = false, backend = false, game = false;  // each refused the data
    std::string output;
};

// Runs the three readers one after another on the same folder. A refusal by one does not stop the
// next, so the caller can compare their verdicts. The exception is the title data, which the game
// can read only if the backend managed to produce it.
Readers ReadWithEach(const std::filesystem::path& assets, const testsupport::TempDir& temp) {
    Readers r;
    std::ostringstream out;
    r.checker = App::Checker::RunDataCheck(assets, out) != 0;
    r.output = out.str();
    // Declared outside the try block so that the answer outlives the design object. It stays null
    // when loading throws.
    std::shared_ptr<const json> titleAnswer;
    // The backend signals a refusal by throwing, so any standard exception here counts as its
    // verdict and does not end the test.
    try {
        const server::DesignData design = server::LoadDesignData(assets);
        titleAnswer = design.titleData.Answer();
    } catch (const std::exception&) {
        r.backend = true;
    }
    ConfigsData::FolderConfigSource folder(assets / "Configs");
    auto files = folder.ReadAll();
    // The later steps need the files that were read, so a failed read is already the game's final
    // verdict.
    if (!files) {
        r.game = true;
        return r;
    }
    // The game's data folder sits beside the assets copy, not inside it, so the files written by
    // the load do not mix with the data under test.
    ConfigsData::ConfigurationProvider configs(folder, temp.Path() / "game-data", nullptr, 0.0);
    // The copy comes first, and if it fails the deserialising is not attempted. Failure of either
    // one counts as a refusal.
    r.game = !configs.CopyToDataFolder(*files) || !configs.DeserializeAll(*files);
    // This can only turn the flag on, so a refusal found by the configuration load is kept. When
    // the backend refused, there is no answer to read and the step is skipped.
    if (titleAnswer && !TitleData::ReadTitleDataAnswer(*titleAnswer)) r.game = true;
    return r;
}

// The baseline for the mutants: the unchanged copy must pass all three readers, otherwise a
// refusal below could not be put down to the mutation.
TEST(DataMutants, TheShippedDataPassesEveryReader) {
    testsupport::TempDir temp;
    const Readers r = ReadWithEach(CopyShippedData(temp), temp);
    EXPECT_FALSE(r.checker) << r.output;
    EXPECT_FALSE(r.backend);
    EXPECT_FALSE(r.game);
}

class DataMutantsRefused : public ::testing::TestWithParam<Mutant> {};

// Every mutant starts from its own copy, so the source assets stay unchanged and the files not
// named by the mutant are as shipped.
TEST_P(DataMutantsRefused, ByTheCheckerWheneverAnyReaderRefusesIt) {
    testsupport::TempDir temp;
    const auto assets = CopyShippedData(temp);
    const auto file = assets / GetParam().file;
    json doc = json::parse(testsupport::ReadFile(file));
    GetParam().change(doc);
    // Written before any reader runs, because all of them load from disk.
    testsupport::WriteFile(file, doc.dump());

    const Readers r = ReadWithEach(assets, temp);
    // The expectations do not stop the test, so a mutant that slips through shows the missing
    // verdict and the full report together.
    EXPECT_TRUE(r.checker) << GetParam().what << ": the checker passes it";
    EXPECT_NE(r.output.find(GetParam().reported), std::string::npos) << GetParam().what << ":\n" << r.output;
    // The verdict is the same as the one required above; the extra message tells the maintainer
    // that the mutant would also have failed in play.
    if (r.backend || r.game) EXPECT_TRUE(r.checker) << GetParam().what << ": refused in play but not by the checker";
}

const json kNoType = {{"levelRequired", 3}};

// The indexes and ids come from the shipped data, so editing that data may mean updating them. The
// copied offer, for instance, is reported as Offers[3] because three offers precede it. The
// oversized numbers are 1099511627776, which is 2 to the power 40 and so does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Shipped, DataMutantsRefused,
    ::testing::Values(
        Mutant{"a worker requirement without type", "Server/TitleOnly/FeatureAvailability.json",
               [](json& j) { j["buyExtraWorkerRequirements"][0].erase("type"); },
               "Server/TitleOnly/FeatureAvailability.json: buyExtraWorkerRequirements[0]: the requirement has no \"type\""},
        Mutant{"an offer requirement with a misspelt type", "Server/TitleOnly/Offers.json",
               [](json& j) { j["Offers"][0]["requirements"][1]["type"] = "StoryQuestRequirment"; },
               "Server/TitleOnly/Offers.json: Offers[0].requirements[1].type: \"StoryQuestRequirment\" is not a kind"},
        Mutant{"a requirement level as text", "Server/TitleOnly/Offers.json",
               [](json& j) { j["Offers"][2]["requirements"][0]["levelRequired"] = "2"; },
               "Offers.json: Offers[2].requirements[0].levelRequired: expected a number"},
        Mutant{"an offer duration beyond 32 bits", "Server/TitleOnly/Offers.json",
               [](json& j) { j["Offers"][1]["duration"] = 1099511627776LL; }, "Offers.json: Offers[1].duration: must be between"},
        Mutant{"an offer listed twice", "Server/TitleOnly/Offers.json", [](json& j) { j["Offers"].push_back(j["Offers"][0]); },
               "Offers.json: Offers[3].id: offer \"offer_starter\" is listed twice"},
        Mutant{"a worker count as text", "Server/TitleOnly/ExtraWorkers.json", [](json& j) { j["extraWorkersCount"] = "1"; },
               "ExtraWorkers.json: extraWorkersCount: expected a number"},
        Mutant{"a worker lifetime as a fraction", "Server/TitleOnly/ExtraWorkers.json",
               [](json& j) { j["extraWorkersLifetime"] = 0.5; }, "ExtraWorkers.json: extraWorkersLifetime: expected a whole number"},
        Mutant{"a refresh delay as text", "Server/TitleOnly/AppConfig.json", [](json& j) { j["DelayBeforeRefreshOnRefocus"] = "30"; },
               "AppConfig.json: DelayBeforeRefreshOnRefocus: expected a number"},
        Mutant{"a start field seed beyond 32 bits", "Server/StartField.json",
               [](json& j) {
                   // Sets the value on every entry of every list, so the case does not depend on
                   // which kinds the field holds. The expected text stops at "item" for the same
                   // reason: it does not fix which entry is named first.
                   for (auto& [kind, list] : j["items"].items())
                       for (auto& entry : list) entry["gs"] = 1099511627776LL;
               },
               "Server/StartField.json: field: item"},
        Mutant{"a location listed twice", "Configs/Locations.json", [](json& j) { j["Locations"].push_back(j["Locations"][1]); },
               "Locations.json: location \"2\" is listed twice"},
        Mutant{"a reward listed twice", "Configs/GameRewards.json", [](json& j) { j["Rewards"].push_back(j["Rewards"][0]); },
               "GameRewards.json: reward"},
        Mutant{"a soft tutorial listed twice", "Configs/SoftTutorials.json",
               [](json& j) { j["SoftTutorials"].push_back(j["SoftTutorials"][0]); },
               "SoftTutorials.json: soft tutorial \"building_tap\" is listed twice"},
        Mutant{"a Midas conversion listed twice", "Configs/MidasTouchData.json",
               [](json& j) { j["ConversionsData"].push_back(j["ConversionsData"][0]); },
               "MidasTouchData.json: the conversion of \"50004\" is listed twice"},
        Mutant{"a Midas conversion paying more than coins", "Configs/MidasTouchData.json",
               [](json& j) { j["ConversionsData"][0]["RewardId"] = "LevelReward_3"; },
               "MidasTouchData.json: ConversionsData[0]: the conversion of \"50004\" pays a reward the backend cannot pay"},
        Mutant{"an ad pack without a placement", "Configs/StoreData.json",
               [](json& j) {
                   // Packs without a $type give an empty string and are passed over, as are the
                   // other kinds. Each ad pack loses its placement, and the checker then reports
                   // the absent member as the empty name "".
                   for (auto& pack : j["Packs"])
                       if (pack.value("$type", "").find("AdPurchasePack") != std::string::npos) pack.erase("Placement");
               },
               "StoreData.json: pack \"10105\" (ConfigsData.Store.Packs.AdPurchasePack): ad placement \"\" is not in AdPlacements.json"},
        Mutant{"a soft tutorial without an unlock condition", "Configs/SoftTutorials.json",
               [](json& j) { j["SoftTutorials"][0].erase("UnlockCondition"); },
               "SoftTutorials.json: tutorial \"building_tap\" UnlockCondition: names no condition kind the game knows"},
        Mutant{"a language without its table", "Configs/LanguagesConfiguration.json",
               [](json& j) {
                   // Appended after the two shipped languages, hence Languages[2]. The entry
                   // itself is complete, so the only thing wrong is the table file it calls for.
                   // That is why the Localization folder is part of the copy.
                   j["Languages"].push_back({{"Code", "fr"}, {"Name", "Francais"}, {"DeviceName", "French"}, {"Default", false}});
               },
               "LanguagesConfiguration.json: Languages[2] Code: language \"fr\" has no table Localization/fr.json"},
        Mutant{"an ad firefly card with no reward", "Server/Ads.json", [](json& j) { j["firefliesRewards"].push_back("Firefly_99"); },
               "Server/Ads.json: the fireflies' ad rewards names reward \"Firefly_99\""}),
    [](const ::testing::TestParamInfo<Mutant>& info) {
        // GoogleTest allows only letters, digits and underscores in a parameterised test's name,
        // so "an offer listed twice" becomes "an_offer_listed_twice".
        std::string name;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
