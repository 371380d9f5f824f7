/*
 * Checks how the backend turns a folder of JSON design documents into the answer of
 * getTitleDataModel, and which broken references between those documents keep it from starting.
 * Tests on the backend fixture fill design_ first and call Reopen after, because the documents are
 * read at the start and not at the call. The others make their own temporary folders and go
 * straight to LoadDesignData, TitleDataDocument or GameServer. A broken design is the whole
 * shipped one with a single document altered through Edit, so a refusal can be traced to that one
 * change. The last test reads the shipped folder in place and holds it to the ids the tutorials
 * need.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "ServerTestSupport.hpp"
#include "engine/assets/SharedFiles.hpp"
#include "server/DesignData.hpp"
#include "server/DesignRules.hpp"
#include "server/TitleData.hpp"

namespace servertest {
namespace {

// Points into the source tree itself, so tests only read from here; whatever is to be altered is
// copied to another folder first.
std::filesystem::path ShippedAssets() { return testsupport::SourceDir() / "assets"; }

// Parses anew on each call and shares nothing with the documents the backend keeps, so comparing
// with its result compares contents, not identity. Text that is not JSON throws and fails the
// calling test.
json ReadJson(const std::filesystem::path& path) { return json::parse(testsupport::ReadFile(path)); }

// A copy of the shipped design folder, for tests that break one file of it.
void CopyShippedAssets(const std::filesystem::path& to) {
    // The target may already hold files: the fixture's design folder comes with a few of its own.
    // Without overwrite_existing the copy would throw at the first of them.
    std::filesystem::copy(ShippedAssets(), to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// Reads, alters and writes back one document, named by its path inside dir. The text is written
// out again with an indent of two, so the bytes can differ even where the values do not, which
// counts for whatever compares fingerprints.
void Edit(const std::filesystem::path& dir, const std::string& file, const std::function<void(json&)>& change) {
    json doc = ReadJson(dir / file);
    change(doc);
    testsupport::WriteFile(dir / file, doc.dump(2));
}

// Returns a reference into the list, so a caller can alter the record in place. The key is a
// parameter because the documents spell it differently, "ID" in some and "Id" in others. An entry
// without the key reads as an empty id and is passed over.
json& FindById(json& list, const char* key, const std::string& id) {
    for (auto& entry : list) {
        if (entry.value(key, std::string()) == id) return entry;
    }
    // Marks the test as failed but does not end it, so something must still be returned.
    ADD_FAILURE() << "no record " << id;
    // Static because the returned reference has to outlive the call. It starts as null, which a
    // caller can test for, but it is shared by all misses: a value written into it by one caller
    // is still there for the next.
    static json none;
    return none;
}

class TitleDataTest : public BackendFixture {};

// Compares each member with its shipped file by value, then spot-checks a few fields that clients
// of the model depend on.
TEST_F(TitleDataTest, ShippedModelCarriesTheEighteenMembersAsTheFilesHoldThem) {
    // The copy has to come before Reopen, or the backend would start on the fixture's own small
    // design folder.
    CopyShippedAssets(design_.Path());
    Reopen(options_);
    LoginOk();
    const json answer = CallOk("getTitleDataModel");
    ASSERT_TRUE(answer.contains("titleDataModel"));
    const json& model = answer["titleDataModel"];
    // The loop below looks only at members named in the table, so this count is what would show an
    // extra one.
    EXPECT_EQ(model.size(), 18u);
    for (const auto& [member, file] : server::kTitleDataMembers) {
        // An assertion, not an expectation: the model is const, and operator[] on a const json
        // must not be given a key that is absent.
        ASSERT_TRUE(model.contains(member)) << member;
        EXPECT_EQ(model[member], ReadJson(ShippedAssets() / file)) << member;
    }
    // Type names travel with the records.
    const json& firstReward = model["rewardsConfiguration"]["Rewards"][0]["RewardsItems"][0];
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test for the type name.
    EXPECT_EQ(firstReward["$type"].get<std::string>().rfind("Services.Rewards.RewardTypes.", 0), 0u);
    EXPECT_EQ(model["extraWorkersConfiguration"]["extraWorkersLifetime"], 86400);
    EXPECT_EQ(model["featureAvailabilityConfiguration"]["buyExtraWorkerRequirements"][0]["type"],
              "PlayerLevelRequirement");
}

TEST_F(TitleDataTest, MissingFilesStillGiveEveryMember) {
    // The fixture design folder holds only the map, levels and energy: the other members are sent
    // empty (logged), the title-only ones with their default terms.
    BackendLogCapture capture;
    // The capture above must exist before this call, since the missing file is logged while the
    // backend starts, not when the model is asked for.
    Reopen(options_);
    EXPECT_EQ(capture.Count(spdlog::level::err, "Configs/Buildings.json is missing"), 1);
    LoginOk();
    const json model = CallOk("getTitleDataModel")["titleDataModel"];
    EXPECT_EQ(model.size(), 18u);
    // The record list is there but empty, not absent, so a reader can go through it without a
    // special case.
    EXPECT_EQ(model["buildingsConfiguration"], json({{"Buildings", json::array()}}));
    EXPECT_EQ(model["questElementsConfiguration"], json({{"questElements", json::array()}}));
    EXPECT_EQ(model["locationsConfiguration"]["Locations"], json::array());
    // A file that is present is still sent unchanged beside the empty members.
    EXPECT_EQ(model["mapDataConfiguration"], ReadJson(design_.Path() / "Configs/MapData.json"));
    EXPECT_EQ(model["appConfiguration"]["DelayBeforeRefreshOnRefocus"], 30);
    EXPECT_EQ(model["extraWorkersConfiguration"]["extraWorkersCount"], 1);
    EXPECT_EQ(model["offersDataConfiguration"]["Offers"], json::array());
}

// The answer is the design documents themselves: each member is the document every other reader
// of its file's bytes gets, and each call answers with the one kept answer, copying nothing.
TEST_F(TitleDataTest, TheAnswerIsTheSharedDesignDocumentsAndNoCallCopiesIt) {
    CopyShippedAssets(design_.Path());
    engine::files::ClearSharedFiles();  // the files are parsed now, by the backend's start
    Reopen(options_);
    LoginOk();
    // Call is used instead of CallOk because the shared pointer inside the result is wanted, not
    // just its JSON value.
    auto first = Call("getTitleDataModel");
    auto second = Call("getTitleDataModel");
    ASSERT_TRUE(first.ok() && second.ok());
    const auto& answer = first.value().functionResult.Shared();
    ASSERT_NE(answer, nullptr);
    // Compares pointers: two equal but separate answers would fail here.
    EXPECT_EQ(second.value().functionResult.Shared(), answer);
    const json& model = answer->at("titleDataModel");
    for (const auto& [member, file] : server::kTitleDataMembers) {
        const auto bytes = engine::files::ReadSharedFile(design_.Path() / file);
        // The document is asked for by file name without its folder, so "Configs/Buildings.json"
        // is passed as "Buildings.json", together with the bytes just read.
        const auto shared = server::SharedDesignDocument(std::filesystem::path(file).filename().string(), bytes).doc;
        // Comparing addresses is stricter than comparing values: a member holding an equal copy of
        // the document would fail.
        EXPECT_EQ(shared.get(), &model.at(member)) << member;
    }
}

// Adopt goes by file path and hands back a shared read-only document; Set goes by member name and
// places such a document in the answer. The test follows one member through both, then replaces it
// while older holders still look at the first document.
TEST(TitleDataDocumentTest, ReplacingATakenMemberLeavesItsSharedDocumentAsItWas) {
    server::TitleDataDocument title;
    const auto taken = title.Adopt("Configs/Buildings.json", json{{"Buildings", json::array({1})}});
    ASSERT_NE(taken, nullptr);
    // A path that belongs to no member is turned down with a null pointer, so callers must check
    // the result before using it.
    EXPECT_EQ(title.Adopt("Configs/Unknown.json", json::object()), nullptr);
    json twice = json::object();
    EXPECT_EQ(title.Adopt("Configs/Buildings.json", std::move(twice)), nullptr) << "a member is taken once";
    title.Set("buildingsConfiguration", taken);
    EXPECT_EQ(&title.Answer()->at("titleDataModel").at("buildingsConfiguration"), taken.get()) << "kept in place";

    // This pointer and the copy below are both taken before the replacement, so each would show it
    // if Set altered a document in place. Afterwards the old answer and the copy still read 1, and
    // only title reads 2.
    const auto before = title.Answer();
    const server::TitleDataDocument copy = title;
    title.Set("buildingsConfiguration", std::make_shared<const json>(json{{"Buildings", json::array({2})}}));
    EXPECT_EQ(*taken, json({{"Buildings", json::array({1})}}));
    EXPECT_EQ(before->at("titleDataModel").at("buildingsConfiguration"), *taken);
    EXPECT_EQ(title.Answer()->at("titleDataModel").at("buildingsConfiguration")["Buildings"], json::array({2}));
    EXPECT_EQ(copy.Answer()->at("titleDataModel").at("buildingsConfiguration")["Buildings"], json::array({1}));
    EXPECT_NE(copy.Answer(), before) << "a copy answers with its own document";
}

// Runs one broken reference at a time through the loader and demands a refusal that tells a
// designer where to look: the message must hold both the file and the offending id or name.
TEST(TitleDataReferences, BrokenReferenceStopsTheStartNamingIt) {
    // One way to break the design: change is applied to the parsed content of file, a path
    // relative to the design folder.
    struct Case {
        const char* what;
        const char* file;
        std::function<void(json&)> change;
        const char* named;  // must appear in the message
    };
    // Most cases put an id that does not exist where a known one stood; others use an existing
    // record of the wrong kind, drop a needed list or remove a record that others count on. Quotes
    // around an id in the expected text make it match as a whole, so "77" cannot be found inside a
    // longer number.
    const std::vector<Case> cases = {
        {"generator makes an unknown item", "Configs/Buildings.json",
         [](json& d) { FindById(d["Buildings"], "ID", "20104")["ItemsGenerationRules"]["GenerationParams"][0]["Id"] = "59999"; },
         "item \"59999\""},
        {"generation rules without a list", "Configs/Chests.json",
         [](json& d) { d["Chests"][0]["ItemsGenerationRules"].erase("CharacterGenerationParams"); },
         "CharacterGenerationParams"},
        {"merge result leaves the chain", "Configs/QuestElements.json",
         [](json& d) { FindById(d["questElements"], "ID", "50002")["MergeResultId"] = "50004"; }, "\"50002\""},
        {"chain lists an unknown item", "Configs/ItemTypesData.json",
         [](json& d) { d["ItemTypes"][0]["ItemIds"].push_back("69999"); }, "item \"69999\""},
        {"level reward missing", "Configs/LevelConfiguration.json",
         [](json& d) { d["LevelInfos"][3]["RewardsId"] = "LevelReward_99"; }, "reward \"LevelReward_99\""},
        {"map item reward of an unknown item", "Configs/GameRewards.json",
         [](json& d) {
             // A new record is appended, so the existing rewards and the references to them stay
             // as they are. The extra pair of braces around the three fields makes RewardsItems a
             // list holding one object; without it the fields would form the object itself.
             d["Rewards"].push_back({{"Id", "Broken"},
                                     {"RewardsItems",
                                      {{{"$type", "Services.Rewards.RewardTypes.MapItemReward, Game"},
                                        {"MapItemId", "nope"},
                                        {"Amount", 1}}}}});
         },
         "item \"nope\""},
        {"reward item of an unknown kind", "Configs/GameRewards.json",
         [](json& d) { d["Rewards"][0]["RewardsItems"][0]["$type"] = "Services.Rewards.RewardTypes.FreeMoney, Game"; },
         "FreeMoney"},
        {"story quest dialog missing", "Configs/StoryQuests.json",
         [](json& d) { d["Quests"][1]["ReceiveDialogId"] = "77"; }, "dialog \"77\""},
        {"unlock names an unknown quest", "Configs/StoryQuests.json",
         [](json& d) { d["Quests"][1]["QuestUnlockCondition"]["RequiredQuestId"] = "19999"; }, "quest \"19999\""},
        {"character quest of a non-character", "Configs/CharactersQuests.json",
         [](json& d) { d["Quests"][0]["CharacterDesignModelId"] = "50001"; }, "character \"50001\""},
        {"dialog speaker not acting", "Configs/DialogsData.json",
         [](json& d) { d["DialogsData"][1]["DialogSequence"][0]["ActorId"] = "30101"; }, "\"30101\""},
        {"daily task reward missing", "Configs/DailyTasks.json",
         [](json& d) { d["DailyTasks"][0]["RewardId"] = "NoSuchReward"; }, "reward \"NoSuchReward\""},
        {"lock icon of an unknown location", "Configs/MapData.json",
         [](json& d) { d["LockIconsPositions"]["9"] = {{"X", 1}, {"Y", 1}}; }, "location \"9\""},
        {"location 1 not configured", "Configs/Locations.json",
         [](json& d) { d["Locations"].erase(d["Locations"].begin()); }, "location \"1\""},
        {"location currency chain missing", "Configs/Locations.json",
         [](json& d) { d["LocationCurrencyId"] = "9999"; }, "chain \"9999\""},
        {"store pack of an unknown kind", "Configs/StoreData.json",
         [](json& d) { d["Packs"][3]["$type"] = "ConfigsData.Store.Packs.FreePack, Game"; }, "FreePack"},
        {"ad pack with an unknown placement", "Configs/StoreData.json",
         [](json& d) { FindById(d["Packs"], "Id", "10105")["Placement"] = "nowhere"; }, "ad placement \"nowhere\""},
        {"server store names a pack of the wrong kind", "Server/Store.json",
         [](json& d) { d["energy"]["energyBonusPack"] = "10101"; }, "pack \"10101\", which is a StorePack"},
        {"server store names a missing pack", "Server/Store.json",
         [](json& d) { d["market"]["buildings"][0]["id"] = "10999"; }, "pack \"10999\""},
        {"start field item of another family", "Server/StartField.json",
         [](json& d) { d["items"]["elements"][0]["d"] = "20104"; }, "one of the buildings"},
        {"offer reward missing", "Server/TitleOnly/Offers.json",
         [](json& d) { d["Offers"][0]["rewardId"] = "Gone"; }, "reward \"Gone\""},
        {"daily track reward missing", "Server/DailyTrack.json", [](json& d) { d["days"][6] = "Gone"; },
         "reward \"Gone\""},
        {"record list absent", "Configs/Houses.json", [](json& d) { d["Houses"] = 3; }, "\"Houses\" is not a list"},
    };
    // Each case gets a fresh copy of the design, otherwise the breaks would add up and a later
    // case could be refused for an earlier one's reason.
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        CopyShippedAssets(dir.Path());
        Edit(dir.Path(), c.file, c.change);
        // Written out instead of EXPECT_THROW because the text of the exception is examined. An
        // exception not derived from runtime_error is not caught here and fails the test.
        try {
            (void)server::LoadDesignData(dir.Path());
            // Reached only if the load returned normally, which means the broken design was taken.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // For the first case the message must contain "Configs/Buildings.json" and, by the
            // next line, item "59999".
            EXPECT_NE(message.find(c.file), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << c.what << ": " << message;
        }
    }
}

// The same refusal seen from outside: the exception leaves the GameServer constructor, so no
// half-started server is left behind.
TEST(TitleDataReferences, ServerDoesNotStartOnABrokenReference) {
    testsupport::TempDir design;
    testsupport::TempDir data;
    CopyShippedAssets(design.Path());
    Edit(design.Path(), "Configs/Collectables.json",
         [](json& d) { d["Collectables"][0]["RewardId"] = "Collect_nothing"; });
    // Set up before the server is constructed, because the error is logged during construction.
    BackendLogCapture capture;
    server::GameServer::Config config;
    config.dataDir = data.Path();
    config.designDir = design.Path();
    try {
        server::GameServer server(std::move(config));
        ADD_FAILURE() << "the backend started";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("reward \"Collect_nothing\""), std::string::npos) << e.what();
    }
    // Exactly one entry: the fault is logged once, not again by each layer the exception passes
    // through.
    EXPECT_EQ(capture.Count(spdlog::level::err, "Collect_nothing"), 1);
}

// A passed check is remembered for the same design bytes only: a design changed after it is
// checked again, and a stamp that does not match is no reason to skip it.
TEST(TitleDataReferences, APassedCheckIsRememberedForTheSameDesignOnly) {
    testsupport::TempDir design;
    testsupport::TempDir data;
    CopyShippedAssets(design.Path());
    // Loading with a data folder as second argument leaves this stamp there once the check has
    // passed; its content is the fingerprint of the design that was checked.
    const auto stamp = data.Path() / server::kDesignCheckedFile;
    (void)server::LoadDesignData(design.Path(), data.Path());
    ASSERT_TRUE(std::filesystem::exists(stamp));
    const std::string sound = testsupport::ReadFile(stamp);
    EXPECT_EQ(sound, server::DesignFingerprint(design.Path()));

    // The altered document changes the fingerprint, so the stamp no longer matches, the check runs
    // again and finds the broken reference.
    Edit(design.Path(), "Configs/Collectables.json", [](json& d) { d["Collectables"][0]["RewardId"] = "Collect_nothing"; });
    EXPECT_NE(server::DesignFingerprint(design.Path()), sound);
    EXPECT_THROW((void)server::LoadDesignData(design.Path(), data.Path()), std::runtime_error);
    EXPECT_EQ(testsupport::ReadFile(stamp), sound);  // a failed check is not remembered
    // A stamp with other content counts as none at all: its mere presence does not skip the check.
    testsupport::WriteFile(stamp, "0123456789abcdef");
    EXPECT_THROW((void)server::LoadDesignData(design.Path(), data.Path()), std::runtime_error);

    // The stamp of exactly these bytes is what lets a start skip the check.
    testsupport::WriteFile(stamp, server::DesignFingerprint(design.Path()));
    // The design is still broken here, so loading without an exception proves that the check was
    // skipped on account of the matching stamp.
    EXPECT_NO_THROW((void)server::LoadDesignData(design.Path(), data.Path()));
    // Without a data folder there is no stamp to go by, so the same design is checked and refused.
    EXPECT_THROW((void)server::LoadDesignData(design.Path()), std::runtime_error);
}

// The shipped sample: consistent, and holding what the scripted start-up tutorial and the
// feature tutorials ask for.
TEST(ShippedSample, IsConsistentAndCarriesTheTutorialIds) {
    // The result is a list of problems, empty when all references hold. Comparing with an empty
    // list makes a failure print them.
    EXPECT_EQ(server::CheckDesignReferences(ShippedAssets()), std::vector<std::string>{});
    const auto configs = ShippedAssets() / "Configs";
    // The iterator does not go into subfolders, and a default-constructed one marks the end. The
    // count is exact, so adding or removing a file in this folder means changing it here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(configs), std::filesystem::directory_iterator()), 39);

    std::map<std::pair<int, int>, std::string> cells;
    const json map = ReadJson(configs / "MapData.json");
    for (const auto& cell : map["Cells"]) {
        // Cells whose "p" is false are left out, so the coordinates below must belong to cells
        // with it set.
        if (cell["p"].get<bool>()) {
            cells[{cell["crd"]["X"].get<int>(), cell["crd"]["Y"].get<int>()}] = cell["lid"].get<std::string>();
        }
    }
    for (auto xy : std::vector<std::pair<int, int>>{{0, 0}, {1, 4}, {2, 4}, {4, 3}, {4, 2}, {0, 2}, {1, 0}, {2, 0}}) {
        // operator[] adds an empty string for a coordinate that was not collected, so a missing
        // cell fails as unequal to "1".
        EXPECT_EQ(cells[xy], "1") << xy.first << "," << xy.second;
    }
    const json locations = ReadJson(configs / "Locations.json")["Locations"];
    EXPECT_GE(locations.size(), 4u);

    const json itemTypes = ReadJson(configs / "ItemTypesData.json")["ItemTypes"];
    // Looks for the ids side by side and in this order within a single chain. In a chain 50001,
    // 50002, 50003, the run 50001, 50003 would not be found.
    auto inOneChain = [&](const std::vector<std::string>& run) {
        for (const auto& chain : itemTypes) {
            const auto ids = chain["ItemIds"].get<std::vector<std::string>>();
            if (std::search(ids.begin(), ids.end(), run.begin(), run.end()) != ids.end()) return true;
        }
        return false;
    };
    EXPECT_TRUE(inOneChain({"50001", "50002", "50003"}));
    EXPECT_TRUE(inOneChain({"20102", "20103", "20104"}));

    // Every long chain's first stage comes out of some generator.
    std::set<std::string> generated;
    // Not const, because FindById below takes a list it may hand out for change.
    json buildings = ReadJson(configs / "Buildings.json")["Buildings"];
    for (const auto& building : buildings) {
        for (const auto& param : building["ItemsGenerationRules"]["GenerationParams"]) {
            generated.insert(param["Id"].get<std::string>());
        }
    }
    EXPECT_TRUE(generated.count("50001"));
    EXPECT_FALSE(FindById(buildings, "ID", "20104")["ItemsGenerationRules"]["GenerationParams"].empty());
    const json elements = ReadJson(configs / "QuestElements.json")["questElements"];
    std::set<std::string> elementIds;
    for (const auto& e : elements) elementIds.insert(e["ID"].get<std::string>());
    int longChains = 0;
    for (const auto& chain : itemTypes) {
        // Chains of up to three ids are skipped; four is the shortest that counts as long.
        if (chain["ItemIds"].size() < 4) continue;
        ++longChains;
        const auto first = chain["ItemIds"][0].get<std::string>();
        // A chain whose first id is not a quest element still counts as long, but no building has
        // to generate that id.
        if (elementIds.count(first)) {
            EXPECT_TRUE(generated.count(first)) << first << " is generated by no building";
        }
    }
    // Keeps the loop above from passing merely because it found few or no long chains to look at.
    EXPECT_GE(longChains, 8);

    json dialogs = ReadJson(configs / "DialogsData.json")["DialogsData"];
    EXPECT_FALSE(FindById(dialogs, "Id", "1").is_null());
    EXPECT_GE(ReadJson(configs / "DailyTasks.json")["DailyTasks"].size(), 3u);
    json packs = ReadJson(configs / "StoreData.json")["Packs"];
    // A record without "$type" gives an empty string, in which nothing is found, so it fails like
    // one of another type.
    EXPECT_NE(FindById(packs, "Id", "10501").value("$type", "").find("EnergyBonusShopPackData"), std::string::npos);
}

}  // namespace
}  // namespace servertest
