// Mutants of the shipped design data, each run through the checker (`merge-game --check-data`)
// and through what reads the data in play: the backend's start (`merge-backend`, which reads and
// checks every file, Server/ included), the game's own readers in this process (its
// configuration load and its reading of the title data the backend answers with), and, for one
// mutant of each kind, the headless game itself with its embedded backend, from the start through
// the tutorial's first two merges. The checker refuses every mutant naming its file and member,
// and whatever the backend or the game refuses (a failed run, an error in its log), the checker
// refuses as well.

#include "e2e/GameRuns.hpp"
#include "e2e/Process.hpp"

#include "app/checker/DataCheck.hpp"
#include "data/config/ConfigurationProvider.hpp"
#include "data/titledata/TitleDataModel.hpp"
#include "server/DesignData.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sstream>

namespace {

using nlohmann::json;

// What a mutant's run of the headless game shows.
enum class Play {
    // Default for a mutant: the checker, the backend and the readers in this process still see it,
    // but no headless game is started, so its play result stays false.
    NotRun,
    Run,    // the game runs on it; whatever it refuses, the checker refuses
    Trips,  // ... and it does refuse it: the run fails or logs an error
};

// One row of the table below. A row gives the edit as a function over the parsed document, so it
// can reach any depth, and leaves out the last member when the game need not be run.
struct Mutant {
    const char* what;
    const char* file;  // relative to the assets folder
    // Edits the document in place. On a mutable json, operator[] creates a missing key and fills
    // an array up to an index past its end, so a row that no longer fits the shipped data may
    // quietly add something instead of changing it; the text in reported is what reveals that.
    std::function<void(json&)> change;
    // Looked for as a plain substring of the checker's output, so a row may drop the folder:
    // "Offers.json: Offers[1].duration" also matches a line that begins with
    // "Server/TitleOnly/Offers.json".
    const char* reported;  // the file and member the checker names
    Play play = Play::NotRun;  // one mutant of each kind runs the game
};

// A copy of the shipped assets folder.
std::filesystem::path CopyShippedData(const testsupport::TempDir& temp) {
    const auto assets = temp.Path() / "assets";
    // Without an overwrite option the copy throws on a file that already exists, so call this once
    // per temporary folder. Tests edit the copy and leave the source tree as it is.
    std::filesystem::copy(testsupport::SourceDir() / "assets", assets, std::filesystem::copy_options::recursive);
    return assets;
}

// The error lines of a run's log.
std::vector<std::string> ErrorLines(const std::string& output) {
    // Matches the level tag together with the bracket before it, so a message that merely contains
    // the word error is not counted.
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.find("] [error] ") != std::string::npos) lines.push_back(line);
    return lines;
}

struct PlayRun {
    // Either sign is enough: a game that logs an error, carries on and exits with 0 still counts
    // as having refused the data.
    bool refused = false;  // it failed, or logged an error
    std::string output;
};

// The headless game from its start to the map, where a finger follows the tutorial's hand
// through its first two merges; a run still going after a minute is killed.
PlayRun PlayTheStart(const std::filesystem::path& assets, const testsupport::TempDir& temp) {
    const auto script = temp.Path() / "start.txt";
    // One follow per merge. The wait after the last one keeps the game running for a moment, so
    // that an error the second merge causes still gets into the log.
    testsupport::WriteFile(script, "wait-map\nwait 1.5\ntutorial follow\nwait 2\ntutorial follow\nwait 1.5\n");
    // The text to wait for is one the game does not print, so the signal does not cut a normal run
    // short: the script's end finishes it, and the 60 second limit catches a hang.
    const auto run = e2e::RunAndSignal("merge-game",
                                       {"--headless", "--script", script.string(), "--data-dir",
                                        (temp.Path() / "play").string(), "--assets", assets.string()},
                                       "\x01 never printed", 0.0, SIGKILL, 60.0);
    return {run.exitCode != 0 || !ErrorLines(run.output).empty(), run.output};
}

// The flags start as false, so a reader that was not run looks the same as one that accepted the
// data. Look at play only when the game was asked for.
struct Readers {
    bool checker = false, backend = false, game = false, play = false;  // each refused the data
    std::string output, playOutput;
};

// Runs the readers one after another on the same assets folder, each with a data folder of its own
// under temp, so that nothing one of them saves can affect the next. A refusal is recorded and the
// remaining readers still run, except where the config files cannot be read at all.
Readers ReadWithEach(const std::filesystem::path& assets, const testsupport::TempDir& temp, bool play) {
    Readers r;
    const auto check = e2e::RunProgram("merge-game", {"--check-data", "--assets", assets.string()});
    r.checker = check.exitCode != 0;
    r.output = check.output;

    // The backend runs until it is stopped, so success is seen from its output: once it prints
    // "listening" it has accepted the design data and is sent SIGTERM. It has 30 seconds to get
    // that far.
    const auto backend =
        e2e::RunAndSignal("merge-backend", {"--port", "0", "--data-dir", (temp.Path() / "backend").string(), "--design-dir",
                                            assets.string()},
                          "listening", 0.0, SIGTERM, 30.0);
    // No signal sent means the ready text did not come, because the backend gave up on the data or
    // did not start in time. The exit code is not consulted.
    r.backend = !backend.signalled;
    // Declared outside the try so that the answer outlives the design data it comes from. It stays
    // null when loading throws, and the title data check further down is then skipped.
    std::shared_ptr<const json> titleAnswer;
    try {
        // Loads the same folder once more inside this process, because the title data answer is
        // needed as an object to hand to the game's reader. A throw here counts as a refusal by
        // the backend, even if the program above started.
        const server::DesignData design = server::LoadDesignData(assets);
        titleAnswer = design.titleData.Answer();
    } catch (const std::exception&) {
        r.backend = true;
    }
    // Must come before the config reading below, whose early return would otherwise lose the
    // result of the played run.
    if (play) {
        const PlayRun run = PlayTheStart(assets, temp);
        r.play = run.refused;
        r.playOutput = run.output;
    }
    ConfigsData::FolderConfigSource folder(assets / "Configs");
    // An empty result means the folder could not be read as a whole. There is then nothing to copy
    // or deserialize, so the game is marked as refusing and the function ends here.
    auto files = folder.ReadAll();
    if (!files) {
        r.game = true;
        return r;
    }
    // The provider gets a data folder under temp, which keeps its copies of the configs away from
    // the assets under test.
    ConfigsData::ConfigurationProvider configs(folder, temp.Path() / "game-data", nullptr, 0.0);
    // The files are deserialized only if the copy succeeded; a failure of either step is a
    // refusal.
    r.game = !configs.CopyToDataFolder(*files) || !configs.DeserializeAll(*files);
    // Can only add a refusal, so a failure found in the configs above is kept even when the title
    // data reads well.
    if (titleAnswer && !TitleData::ReadTitleDataAnswer(*titleAnswer)) r.game = true;
    return r;
}

// The control for the mutants: if a reader refused the untouched data, a refusal of a mutant would
// prove nothing about its edit. The game is run here too, since the mutants that must trip it rely
// on a clean log without them.
TEST(DataMutants, TheShippedDataPassesEveryReader) {
    testsupport::TempDir temp;
    const Readers r = ReadWithEach(CopyShippedData(temp), temp, true);
    EXPECT_FALSE(r.checker) << r.output;
    EXPECT_FALSE(r.backend);
    EXPECT_FALSE(r.game);
    EXPECT_FALSE(r.play) << r.playOutput;
}

// Holds no state; each mutant's test makes its own temporary folder and a fresh copy of the
// assets, so edits cannot pile up.
class DataMutantsRefused : public ::testing::TestWithParam<Mutant> {};

TEST_P(DataMutantsRefused, ByTheCheckerWheneverAnyReaderRefusesIt) {
    testsupport::TempDir temp;
    const auto assets = CopyShippedData(temp);
    const auto file = assets / GetParam().file;
    // Parsing throws if the shipped file is not valid JSON, which fails the test before any reader
    // is run.
    json doc = json::parse(testsupport::ReadFile(file));
    GetParam().change(doc);
    // Writes the document back on one line with its keys sorted. The original layout is lost, so
    // the expected messages locate a fault by member path, not by line.
    testsupport::WriteFile(file, doc.dump());

    const Readers r = ReadWithEach(assets, temp, GetParam().play != Play::NotRun);
    EXPECT_TRUE(r.checker) << GetParam().what << ": the checker passes it";
    // A refusal alone is not enough: the checker must name this edit, so a mutant refused for some
    // unrelated reason fails here.
    EXPECT_NE(r.output.find(GetParam().reported), std::string::npos) << GetParam().what << ":\n" << r.output;
    // States the rule the suite is named for, and adds the game's log to the message when it is
    // broken.
    if (r.backend || r.game || r.play)
        EXPECT_TRUE(r.checker) << GetParam().what << ": refused in play but not by the checker\n" << r.playOutput;
    // Only Trips demands that the game itself refuses. For Run either outcome is accepted, as long
    // as the checker refuses the data.
    if (GetParam().play == Play::Trips) EXPECT_TRUE(r.play) << GetParam().what << ": the game shows no refusal\n" << r.playOutput;
}

const json kNoType = {{"levelRequired", 3}};

INSTANTIATE_TEST_SUITE_P(
    Shipped, DataMutantsRefused,
    ::testing::Values(
        Mutant{"a worker requirement without type", "Server/TitleOnly/FeatureAvailability.json",
               [](json& j) { j["buyExtraWorkerRequirements"][0].erase("type"); },
               "Server/TitleOnly/FeatureAvailability.json: buyExtraWorkerRequirements[0]: the requirement has no \"type\"", Play::Trips},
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
               "ExtraWorkers.json: extraWorkersCount: expected a number", Play::Trips},
        Mutant{"a worker lifetime as a fraction", "Server/TitleOnly/ExtraWorkers.json",
               [](json& j) { j["extraWorkersLifetime"] = 0.5; }, "ExtraWorkers.json: extraWorkersLifetime: expected a whole number"},
        Mutant{"a refresh delay as text", "Server/TitleOnly/AppConfig.json", [](json& j) { j["DelayBeforeRefreshOnRefocus"] = "30"; },
               "AppConfig.json: DelayBeforeRefreshOnRefocus: expected a number"},
        Mutant{"a start field seed beyond 32 bits", "Server/StartField.json",
               [](json& j) {
                   // Every entry of every kind gets the value 2^40, which does not fit in 32 bits.
                   // The expected text stops at "field: item", so it does not matter which entry
                   // is reported first.
                   for (auto& [kind, list] : j["items"].items())
                       for (auto& entry : list) entry["gs"] = 1099511627776LL;
               },
               "Server/StartField.json: field: item", Play::Trips},
        Mutant{"a location listed twice", "Configs/Locations.json", [](json& j) { j["Locations"].push_back(j["Locations"][1]); },
               "Locations.json: location \"2\" is listed twice", Play::Run},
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
               "MidasTouchData.json: ConversionsData[0]: the conversion of \"50004\" pays a reward the backend cannot pay", Play::Run},
        Mutant{"an ad pack without a placement", "Configs/StoreData.json",
               [](json& j) {
                   // Strips the placement from each ad pack. A pack without a "$type" reads as an
                   // empty string and is left alone. The missing member shows up as the empty
                   // placement name in the expected message.
                   for (auto& pack : j["Packs"])
                       if (pack.value("$type", "").find("AdPurchasePack") != std::string::npos) pack.erase("Placement");
               },
               "StoreData.json: pack \"10105\" (ConfigsData.Store.Packs.AdPurchasePack): ad placement \"\" is not in AdPlacements.json", Play::Run},
        Mutant{"a soft tutorial without an unlock condition", "Configs/SoftTutorials.json",
               [](json& j) { j["SoftTutorials"][0].erase("UnlockCondition"); },
               "SoftTutorials.json: tutorial \"building_tap\" UnlockCondition: names no condition kind the game knows"},
        Mutant{"a language without its table", "Configs/LanguagesConfiguration.json",
               [](json& j) {
                   // Appended after the two shipped languages, hence index 2 in the expected
                   // message. The entry itself is complete; only the table Localization/fr.json is
                   // absent.
                   j["Languages"].push_back({{"Code", "fr"}, {"Name", "Francais"}, {"DeviceName", "French"}, {"Default", false}});
               },
               "LanguagesConfiguration.json: Languages[2] Code: language \"fr\" has no table Localization/fr.json", Play::Run},
        Mutant{"an ad firefly card with no reward", "Server/Ads.json", [](json& j) { j["firefliesRewards"].push_back("Firefly_99"); },
               "Server/Ads.json: the fireflies' ad rewards names reward \"Firefly_99\"", Play::Trips},
        Mutant{"a soft tutorial condition of a kind the reader lacks", "Configs/SoftTutorials.json",
               [](json& j) { j["SoftTutorials"][0]["UnlockCondition"]["$type"] = "ConfigsData.Tutorial.FirstItemApearance"; },
               "SoftTutorials.json: SoftTutorials[0].UnlockCondition.$type: \"ConfigsData.Tutorial.FirstItemApearance\" is not a kind of",
               Play::Trips},
        Mutant{"a soft tutorial step condition of a kind the reader lacks", "Configs/SoftTutorials.json",
               [](json& j) { j["SoftTutorials"][1]["TutorialSteps"][0]["StepCompleteCondition"]["$type"] = "ClickOnMapItem"; },
               "SoftTutorials.json: SoftTutorials[1].TutorialSteps[0].StepCompleteCondition.$type: \"ClickOnMapItem\" is not a kind"},
        Mutant{"an effect the game plays without its entry", "Configs/VfxData.json",
               [](json& j) {
                   // Taken by reference, so that the erase below changes the document and not a
                   // copy of the list.
                   auto& list = j["VfxData"];
                   for (auto it = list.begin(); it != list.end(); ++it)
                       if ((*it)["VfxType"] == 9) {
                           // Erasing invalidates the iterator, so the loop has to stop right after
                           // it; only the first entry of type 9 is removed.
                           list.erase(it);
                           break;
                       }
               },
               "VfxData.json: VfxData: effect type \"DefaultMerge\" (9), which the game plays, has no entry", Play::Trips},
        Mutant{"a chain's merge effect without an entry", "Configs/VfxData.json", [](json& j) { j["MergeVfxTypeData"][0]["VfxType"] = 0; },
               "VfxData.json: MergeVfxTypeData[0].VfxType: effect type 0 of chain \"6000\" has no entry in VfxData"},
        Mutant{"an atlas loaded at start that is not shipped", "Configs/AtlasData.json",
               [](json& j) { j["PreloadedAtlases"].push_back("Extras"); },
               "AtlasData.json: PreloadedAtlases[2]: atlas \"Extras\" is not among the shipped atlases", Play::Trips},
        Mutant{"an atlas loaded on demand that is not shipped", "Configs/AtlasData.json",
               [](json& j) { j["LoadedAtlases"][0] = "characters"; },
               "AtlasData.json: LoadedAtlases[0]: atlas \"characters\" is not among the shipped atlases"},
        Mutant{"an item icon in an atlas that is not listed", "Configs/GraphicResourceData.json",
               [](json& j) { j["ItemsIcons"][0]["AtlasName"] = "Itemz"; },
               "GraphicResourceData.json: ItemsIcons[0] (\"60001\") AtlasName: atlas \"Itemz\" is not listed in AtlasData.json"},
        Mutant{"an item icon the atlas lacks", "Configs/GraphicResourceData.json",
               [](json& j) { j["ItemsIcons"][0]["Path"] = "Icon_99999"; },
               "GraphicResourceData.json: ItemsIcons[0] (\"60001\") Path: sprite \"Icon_99999\" is not in atlas \"Items\""},
        Mutant{"a HUD button picture the atlas lacks", "Configs/GraphicResourceData.json",
               [](json& j) { j["UISprites"][9]["Path"] = "Hud_Shopp"; },
               "GraphicResourceData.json: UISprites[9] (\"Shop\") Path: sprite \"Hud_Shopp\" is not in atlas \"UI\"", Play::Trips},
        Mutant{"a HUD button's entry naming another picture", "Configs/GraphicResourceData.json",
               [](json& j) { j["UISprites"][9]["Path"] = "UI_Coins"; },
               "GraphicResourceData.json: UISprites: picture \"Hud_Shop\", which the game's views ask for by path, has no entry",
               Play::Trips},
        Mutant{"a window picture no atlas has", "Configs/UIPrefabsData.json",
               [](json& j) { j["DiscoveriesWindowPrefabsData"][0]["CharacterPhotoPath"] = "Photo_none"; },
               "UIPrefabsData.json: DiscoveriesWindowPrefabsData[0].CharacterPhotoPath: sprite \"Photo_none\" is in none of the atlases"}),
    [](const ::testing::TestParamInfo<Mutant>& info) {
        // GoogleTest accepts only letters, digits and underscores here and needs each name to be
        // unique. "a worker count as text" becomes "a_worker_count_as_text", so two descriptions
        // that differ only in punctuation or spacing would clash.
        std::string name;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace

namespace {

// The game looks a picture up in the atlas its resource entry names when that atlas is preloaded,
// and else in the atlases it loads on demand: a picture found there is sound.
TEST(DataMutants, APictureFoundInAnAtlasLoadedOnDemandPasses) {
    // The counterpart to the mutants: an edit that looks like a mistake but works in play, so the
    // checker must not be stricter than the game.
    testsupport::TempDir temp;
    const auto assets = CopyShippedData(temp);
    // Portrait_30001 is in Characters, which is loaded on demand; Items is preloaded and lacks it.
    e2e::EditJsonFile(assets / "Configs/GraphicResourceData.json",
                      [](json& j) { j["CharactersPortraits"][0]["AtlasName"] = "Items"; });
    // The game is run as well, since its log shows whether the portrait's changed atlas name
    // causes an error. Only the checker's and the game run's results are asserted.
    const Readers r = ReadWithEach(assets, temp, true);
    EXPECT_FALSE(r.checker) << r.output;
    EXPECT_FALSE(r.play) << r.playOutput;
}

}  // namespace
